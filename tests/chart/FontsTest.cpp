// TTeeFont: its defaults, storage, notification, decorations made on first
// read and copied by Assign, and the library's default font.

#include "chart/TeCanvas/Fonts.h"

#include "chart/TeCanvas/Pens.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <memory>

class TFontsHolder : public TComponent {
    STATION_CLASS(TFontsHolder, TComponent)

public:
    // Changes is declared before FFont, so it is already 0 when the font and its callback are
    // made.
    explicit TFontsHolder(TComponent* AOwner)
        : TComponent(AOwner),
          FFont(std::make_unique<TTeeFont>(TNotifyEvent([this](TObject*) { ++Changes; })))
    {
    }
    static void Publish(TPublisher<TFontsHolder>& p) { STATION_PROPERTY(p, Font); }
    TTeeFont* GetFont() const { return FFont.get(); }
    // Copies into the holder's own font instead of taking the pointer, so the fixture's Font
    // pointer stays valid.
    void SetFont(TTeeFont* Value) { FFont->Assign(Value); }
    Integer Changes = 0;

private:
    std::unique_ptr<TTeeFont> FFont;
};

// Stands in for a decoration class of a later unit (shadow, gradient,
// picture): a persistent object with one value.
class TFontsDecoration : public TPersistent {
    STATION_CLASS(TFontsDecoration, TPersistent)

public:
    // The default of 0 keeps an untouched decoration out of the text; a test needs a nonzero size
    // to see it written.
    static void Publish(TPublisher<TFontsDecoration>& p) { STATION_PROPERTY(p, Size).Default(0); }
    void Assign(TPersistent* Source) override
    {
        if (auto* source = dynamic_cast<TFontsDecoration*>(Source)) {
            FSize = source->FSize;
            return;
        }
        // A source of another class is left to the base class.
        inherited::Assign(Source);
    }
    Integer GetSize() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }

private:
    Integer FSize = 0;
};

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Holder->SetName("Title1");
        Saved = TeeFontDecorationMakers;
    }
    void TearDown() override { TeeFontDecorationMakers = Saved; }
    // Cuts off the header line and the closing "end", searched from the back so that the last one
    // is found. A font with nothing to store gives an empty string.
    String Body()
    {
        const String text = ComponentToText(Holder.get());
        const auto first = text.find('\n') + 1;
        return text.substr(first, text.rfind("end") - first);
    }
    static void InstallTestMakers()
    {
        const TTeeFontDecorationMaker make = [](TTeeFont*) -> TPersistent* {
            return new TFontsDecoration;
        };
        TeeFontDecorationMakers = {make, make, make};
    }

    // Must stay above Font, whose initializer reads the holder.
    std::unique_ptr<TFontsHolder> Holder = std::make_unique<TFontsHolder>(nullptr);
    TTeeFont* Font = Holder->GetFont();
    TTeeFontDecorationMakers Saved;
};

TEST_F(FontsTest, NewFontIsTheLibraryDefaultAndWritesNothing)
{
    EXPECT_EQ(Font->GetColor(), clBlack);
    EXPECT_EQ(Font->GetName(), "Arial");
    EXPECT_EQ(Font->GetSize(), 8);
    EXPECT_EQ(Font->GetCharset(), 1);
    EXPECT_EQ(Font->GetInterCharSize(), 0);
    EXPECT_EQ(Holder->Changes, 0);
    // Writing made the outline (always stored), which writes nothing itself.
    EXPECT_EQ(Body(), "");
    EXPECT_TRUE(Font->HasOutLine());
}

TEST_F(FontsTest, StorageFollowsTheDefaultsTheOwnerSets)
{
    Font->SetColor(0x123456); // no colour name: written as a number
    Font->SetStyle(TFontStyles{fsBold});
    Font->SetSize(10);
    Font->SetName("Courier New");
    Font->SetInterCharSize(2);
    Font->GetOutLine()->Show();
    // The size is stored as a negative pixel height: 10 points at 96 pixels per inch are 10 x 96 /
    // 72 = 13.3, written as -13.
    EXPECT_EQ(Body(), "  Font.Color = 1193046\n"
                      "  Font.Height = -13\n"
                      "  Font.Name = 'Courier New'\n"
                      "  Font.Style = [fsBold]\n"
                      "  Font.InterCharSize = 2\n"
                      "  Font.OutLine.Visible = True\n");

    // A legend title's bold and an owner's red are not written.
    Font->SetDefaultStyle(TFontStyles{fsBold});
    // Moving a default changes what is written, not the font: colour and style now equal their
    // defaults and drop out, as do size, name and outline once set back below. Only the character
    // spacing remains.
    Font->SetDefaultColor(0x123456);
    Font->SetSize(8);
    Font->SetName("Arial");
    Font->GetOutLine()->Hide();
    EXPECT_EQ(Body(), "  Font.InterCharSize = 2\n");
    // And their absence is: the owner's default is bold, this font is not.
    Font->SetStyle(TFontStyles());
    EXPECT_NE(Body().find("Font.Style = []"), String::npos);
}

TEST_F(FontsTest, WrittenFontReadsBackEqual)
{
    Font->SetColor(clBlue);
    Font->SetSize(12);
    Font->SetName("Courier New");
    Font->SetStyle(TFontStyles{fsItalic, fsUnderline});
    Font->SetInterCharSize(-1);
    Font->GetOutLine()->Show();
    Font->GetOutLine()->SetColor(clRed);
    const String text = ComponentToText(Holder.get());

    TFontsHolder copy(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, &copy);
    // Comparing the whole text also covers the component's name in the header line, which the
    // unnamed copy can only have got from the stream.
    EXPECT_EQ(ComponentToText(&copy), text);
    EXPECT_EQ(copy.GetFont()->GetSize(), 12);
    EXPECT_EQ(copy.GetFont()->GetInterCharSize(), -1);
    EXPECT_EQ(copy.GetFont()->GetOutLine()->GetColor(), clRed);
}

TEST_F(FontsTest, InterCharSizeNotifiesOnlyOnChange)
{
    Font->SetInterCharSize(0);
    EXPECT_EQ(Holder->Changes, 0);
    Font->SetInterCharSize(3);
    EXPECT_EQ(Holder->Changes, 1);
    Font->SetInterCharSize(3);
    EXPECT_EQ(Holder->Changes, 1);
}

TEST_F(FontsTest, OutlineIsAHiddenPenMadeOnFirstReadThatNotifiesTheOwner)
{
    EXPECT_FALSE(Font->HasOutLine());
    TChartHiddenPen* outline = Font->GetOutLine();
    // A second read must return the same pen, or settings made through the first pointer would be
    // lost.
    EXPECT_EQ(Font->GetOutLine(), outline);
    EXPECT_FALSE(outline->GetVisible());
    outline->Show();
    // Exactly 1: making the pen on first read did not notify, only showing it did.
    EXPECT_EQ(Holder->Changes, 1);
}

TEST_F(FontsTest, AssignCopiesDecorationsAsTheSourceHoldsThem)
{
    // Must come before the first read of a decoration, since that read calls the maker.
    InstallTestMakers();
    TTeeFont source;
    source.SetInterCharSize(4);
    source.GetOutLine()->Show();
    dynamic_cast<TFontsDecoration*>(source.GetShadowObject())->SetSize(3);

    // The target's decorations that the source never made are freed.
    Font->GetGradientObject();
    Font->GetPictureObject();
    Font->Assign(&source);
    EXPECT_FALSE(Font->HasGradient());
    EXPECT_FALSE(Font->HasPicture());
    ASSERT_TRUE(Font->HasShadow());
    // The copy is an object of its own; a shared pointer would tie the two fonts' shadows
    // together.
    EXPECT_NE(Font->GetShadowField(), source.GetShadowField());
    EXPECT_EQ(dynamic_cast<TFontsDecoration*>(Font->GetShadowField())->GetSize(), 3);
    EXPECT_TRUE(Font->GetOutLine()->GetVisible());
    EXPECT_EQ(Font->GetInterCharSize(), 4);

    // A source whose shadow was never read frees the target's.
    TTeeFont plain;
    Font->Assign(&plain);
    EXPECT_FALSE(Font->HasShadow());
    EXPECT_FALSE(Font->HasOutLine());
}

TEST_F(FontsTest, DecorationsAreNilWithoutTheirUnitAndStreamWhenMade)
{
    // Without a maker the read gives null and records nothing, so the same font can still make its
    // shadow once makers are installed below.
    TeeFontDecorationMakers = {};
    EXPECT_EQ(Font->GetShadowObject(), nullptr);
    EXPECT_FALSE(Font->HasShadow());

    InstallTestMakers();
    dynamic_cast<TFontsDecoration*>(Font->GetShadowObject())->SetSize(5);
    EXPECT_NE(Body().find("  Font.Shadow.Size = 5\n"), String::npos);
}

TEST_F(FontsTest, DefaultFontFollowsTheMessageTableAndJapaneseSystems)
{
    // Size and name are decided separately. On a Japanese system an untranslated "8" or "Arial"
    // gives way to the system font's value, while a translated one is kept: "8" with "Verdana"
    // yields 9 points in Verdana. Text that is no number falls back to 8.
    const struct {
        const char* Name;
        const char* SizeText;
        const char* NameText;
        Integer Language;
        Integer Size;
        const char* FontName;
    } cases[] = {
        {"English", "8", "Arial", 0x09, 8, "Arial"},
        {"Japanese", "8", "Arial", 0x11, 9, "MS UI Gothic"},
        {"Japanese, translated size", "10", "Arial", 0x11, 10, "MS UI Gothic"},
        {"Japanese, translated name", "8", "Verdana", 0x11, 9, "Verdana"},
        {"not a number", "eight", "Arial", 0x09, 8, "Arial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A system font 12 pixels high at 96 pixels per inch is 9 points.
        const TTeeDefaultFont font =
            TeeCalcDefaultFont(c.SizeText, c.NameText, c.Language, -12, "MS UI Gothic", 96);
        EXPECT_EQ(font.Size, c.Size);
        EXPECT_EQ(font.Name, c.FontName);
    }
}
