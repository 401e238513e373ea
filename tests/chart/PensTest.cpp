// Chart pens and brushes: notification, Assign, storage in form
// descriptions, and the device pens TeeSetTeePen makes.

#include "chart/TeCanvas/Pens.h"

#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A component that owns one attribute of each kind, as chart elements do,
// and counts the notifications it receives.
class TPensHolder : public TComponent {
    STATION_CLASS(TPensHolder, TComponent)

public:
    // Each attribute gets its own handler, but all of them raise the same counter, so Changes
    // tells that something changed and not which attribute did.
    explicit TPensHolder(TComponent* AOwner)
        : TComponent(AOwner), FPen(std::make_unique<TChartPen>(Handler())),
          FHidden(std::make_unique<TChartHiddenPen>(Handler())),
          FGrid(std::make_unique<TDottedGrayPen>(Handler())),
          FWhite(std::make_unique<TWhitePen>(Handler())),
          FBrush(std::make_unique<TChartBrush>(Handler()))
    {
    }
    static void Publish(TPublisher<TPensHolder>& p)
    {
        // The names given here become the prefixes in the written text, and the order of these
        // lines is the order in which the attributes are written. The expected texts below depend
        // on both.
        STATION_PROPERTY(p, Pen);
        STATION_PROPERTY(p, Hidden);
        STATION_PROPERTY(p, Grid);
        STATION_PROPERTY(p, White);
        STATION_PROPERTY(p, Brush);
    }

    TChartPen* GetPen() const { return FPen.get(); }
    // The setters copy the values into the owned object and do not take over the pointer, so the
    // caller keeps Value and the address GetPen returns stays the same.
    void SetPen(TChartPen* Value) { FPen->Assign(Value); }
    TChartHiddenPen* GetHidden() const { return FHidden.get(); }
    void SetHidden(TChartHiddenPen* Value) { FHidden->Assign(Value); }
    TDottedGrayPen* GetGrid() const { return FGrid.get(); }
    void SetGrid(TDottedGrayPen* Value) { FGrid->Assign(Value); }
    TWhitePen* GetWhite() const { return FWhite.get(); }
    void SetWhite(TWhitePen* Value) { FWhite->Assign(Value); }
    TChartBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TChartBrush* Value) { FBrush->Assign(Value); }

    // Declared before the attributes, so it is already 0 while they are constructed. A
    // notification sent from one of their constructors would therefore be counted and not
    // overwritten later.
    Integer Changes = 0;

private:
    TNotifyEvent Handler()
    {
        // The handler captures this, so a holder must stay at one address for as long as its
        // attributes live.
        return TNotifyEvent([this](TObject*) { ++Changes; });
    }

    std::unique_ptr<TChartPen> FPen;
    std::unique_ptr<TChartHiddenPen> FHidden;
    std::unique_ptr<TDottedGrayPen> FGrid;
    std::unique_ptr<TWhitePen> FWhite;
    std::unique_ptr<TChartBrush> FBrush;
};

static String PensBodyOf(TPensHolder* Holder)
{
    // Only the lines between "object" and "end".
    String text = ComponentToText(Holder);
    // The text after the first line break starts with the first property. The search for "end"
    // runs from the back to find the closing word; the match is case-sensitive, so "EndStyle" is
    // no obstacle. Indents and the last line break stay in the result.
    const auto first = text.find('\n') + 1;
    const auto last = text.rfind("end");
    return text.substr(first, last - first);
}

static void PensReadInto(const String& Text, TPensHolder* Holder)
{
    TStringStream stream(Text);
    // The values go into the holder the caller has made. Properties missing from the text keep
    // what that holder already had.
    ReadComponentFromStream(&stream, Holder);
}

class PensTest : public ::testing::Test {
protected:
    // The name appears on the object line, which PensBodyOf cuts off, so the expected bodies do
    // not contain it.
    void SetUp() override { Holder->SetName("Holder1"); }
    std::unique_ptr<TPensHolder> Holder = std::make_unique<TPensHolder>(nullptr);
};

// ---- Notification ---------------------------------------------------------------

TEST_F(PensTest, PenSettersNotifyOnceAndOnlyOnChange)
{
    // Each change must give a value that differs from that of a new pen, otherwise the first call
    // would be the equal one and would not notify. A new row has to keep to this.
    const struct {
        const char* Name;
        std::function<void(TChartPen&)> Change;
    } cases[] = {
        {"EndStyle", [](TChartPen& p) { p.SetEndStyle(esFlat); }},
        {"SmallDots", [](TChartPen& p) { p.SetSmallDots(true); }},
        {"SmallSpace", [](TChartPen& p) { p.SetSmallSpace(3); }},
        {"Visible", [](TChartPen& p) { p.SetVisible(false); }},
        {"Hide", [](TChartPen& p) { p.Hide(); }},
        {"Color", [](TChartPen& p) { p.SetColor(clRed); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Integer changes = 0;
        // The handler refers to the pen inside the pen's own initialiser. That is allowed because
        // only its address is used. Each row gets a new pen and a new counter, so rows do not
        // affect each other.
        TChartPen pen(TNotifyEvent([&](TObject* sender) {
            ++changes;
            EXPECT_EQ(sender, &pen);
        }));
        c.Change(pen);
        EXPECT_EQ(changes, 1);
        c.Change(pen);
        EXPECT_EQ(changes, 1) << "an equal value must not notify";
    }
}

TEST_F(PensTest, NewAttributesDoNotNotifyTheirOwner)
{
    // The descendants set their own colours and styles while being made.
    EXPECT_EQ(Holder->Changes, 0);
    EXPECT_FALSE(Holder->GetHidden()->GetVisible());
    EXPECT_EQ(Holder->GetGrid()->GetColor(), clGray);
    EXPECT_EQ(Holder->GetGrid()->GetStyle(), psDot);
    EXPECT_EQ(Holder->GetWhite()->GetColor(), clWhite);
    EXPECT_EQ(Holder->GetBrush()->GetColor(), clDefault);
    EXPECT_EQ(Holder->GetBrush()->GetBackColor(), clNone);
    // This kind is not part of the holder, so it is made here without a handler.
    TDarkGrayPen dark;
    EXPECT_EQ(dark.GetColor(), clGray);
    EXPECT_EQ(dark.GetStyle(), psSolid);
}

TEST_F(PensTest, BrushSettersNotifyOnceAndOnlyOnChange)
{
    TChartBrush* brush = Holder->GetBrush();
    brush->SetBackColor(clRed);
    // Repeats the value just set. The counter runs on through the test, so the two pairs of calls
    // must end at 1 and then at 2.
    brush->SetBackColor(clRed);
    EXPECT_EQ(Holder->Changes, 1);
    brush->SetStyle(bsCross);
    brush->SetStyle(bsCross);
    EXPECT_EQ(Holder->Changes, 2);
    // The picture reports its own changes straight to the owner.
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    // Starts again from 0 so that the last check sees only what the picture reports. At least one
    // notification is asked for, because setting a bitmap may report more than one change.
    Holder->Changes = 0;
    brush->GetImage()->SetBitmap(&bitmap);
    EXPECT_GE(Holder->Changes, 1);
}

// ---- Assign ---------------------------------------------------------------------

TEST_F(PensTest, AssignCopiesPenSettingsButKeepsStorageDefaults)
{
    // The values set below differ from those of a new pen, such as esSquare against esRound, so a
    // setting that Assign skipped would show in the checks.
    TChartPen source;
    source.SetVisible(false);
    source.SetSmallDots(true);
    source.SetSmallSpace(2);
    source.SetEndStyle(esSquare);
    source.SetColor(clBlue);
    source.SetWidth(3);
    source.SetStyle(psDash);
    source.SetMode(pmXor);
    // The two defaults decide what gets written to a form description and belong to the pen that
    // holds them. The target must keep esRound and True although its end style and visibility are
    // replaced.
    source.SetEndStyleDefault(esSquare);
    source.SetVisibleDefault(false);

    TChartPen* target = Holder->GetPen();
    target->Assign(&source);
    EXPECT_FALSE(target->GetVisible());
    EXPECT_TRUE(target->GetSmallDots());
    EXPECT_EQ(target->GetSmallSpace(), 2);
    EXPECT_EQ(target->GetEndStyle(), esSquare);
    EXPECT_EQ(target->GetColor(), clBlue);
    EXPECT_EQ(target->GetWidth(), 3);
    EXPECT_EQ(target->GetStyle(), psDash);
    EXPECT_EQ(target->GetMode(), pmXor);
    EXPECT_EQ(target->GetEndStyleDefault(), esRound);
    EXPECT_TRUE(target->GetVisibleDefault());
}

TEST_F(PensTest, AssignOfOnlyChartFieldsDoesNotNotify)
{
    TChartPen source;
    source.SetVisible(false);
    source.SetSmallSpace(4);
    // The setters of Visible and SmallSpace do notify, as the first test shows, but Assign copies
    // them silently when nothing else differs. Code that must react to such a copy cannot wait for
    // the notification.
    Holder->GetPen()->Assign(&source);
    EXPECT_EQ(Holder->Changes, 0);
    EXPECT_FALSE(Holder->GetPen()->GetVisible());

    TChartBrush brush;
    brush.SetBackColor(clYellow);
    // For the brush only the copied value is checked, not the number of notifications.
    Holder->GetBrush()->Assign(&brush);
    EXPECT_EQ(Holder->GetBrush()->GetBackColor(), clYellow);
}

TEST_F(PensTest, AssigningABrushWithoutPictureFreesTheTargetsPicture)
{
    TChartBrush* target = Holder->GetBrush();
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    target->GetImage()->SetBitmap(&bitmap);
    // GetImageField returns the stored pointer as it is, while GetImage makes the picture when
    // there is none. Checks for a missing picture must use the former, or they would create what
    // they look for.
    ASSERT_NE(target->GetImageField(), nullptr);

    TChartBrush plain;
    // The plain brush has never been asked for its picture, so its field is null and the target's
    // picture is freed. A pointer taken earlier from the target's GetImage is no longer valid
    // after this.
    target->Assign(&plain);
    EXPECT_EQ(target->GetImageField(), nullptr);

    // And a source picture is copied, not shared.
    TChartBrush pictured;
    pictured.GetImage()->SetBitmap(&bitmap);
    target->Assign(&pictured);
    ASSERT_NE(target->GetImageField(), nullptr);
    // Different pointers with the same width of 2 show that the content was copied, so either
    // brush can go without harming the other.
    EXPECT_NE(target->GetImageField(), pictured.GetImageField());
    EXPECT_EQ(target->GetImageField()->GetWidth(), 2);
}

TEST_F(PensTest, BrushClearKeepsColoursAndFreesPicture)
{
    TChartBrush* brush = Holder->GetBrush();
    brush->SetColor(clRed);
    brush->SetBackColor(clBlue);
    // Called only for its effect: it creates the picture, so that Clear has one to free.
    brush->GetImage();
    brush->Clear();
    EXPECT_EQ(brush->GetStyle(), bsClear);
    EXPECT_EQ(brush->GetColor(), clRed);
    EXPECT_EQ(brush->GetBackColor(), clBlue);
    EXPECT_EQ(brush->GetImageField(), nullptr);
}

TEST_F(PensTest, BrushPictureIsMadeOnlyWhenRead)
{
    EXPECT_EQ(Holder->GetBrush()->GetImageField(), nullptr);
    TPicture* image = Holder->GetBrush()->GetImage();
    // The second read must return the same object, so callers may keep the pointer while the
    // picture stays in place.
    EXPECT_EQ(Holder->GetBrush()->GetImage(), image);
}

// ---- Form descriptions ------------------------------------------------------------

TEST_F(PensTest, NewAttributesWriteNothingButTheAlwaysStoredVisible)
{
    // The white pen stores Visible always; the brush's picture is empty.
    EXPECT_EQ(PensBodyOf(Holder.get()), "  White.Visible = True\n");
}

TEST_F(PensTest, StorageFollowsEachPensOwnDefaults)
{
    // A value is written only where it differs from the default of that very pen. Hiding the
    // ordinary pen writes False, and showing the hidden pen writes True.
    Holder->GetPen()->Hide();
    Holder->GetHidden()->Show();
    Holder->GetGrid()->SetStyle(psSolid);
    Holder->GetPen()->SetEndStyle(esFlat);
    // The lines follow the order in which the pen publishes its properties and not the order of
    // the calls above, so EndStyle comes before Visible. The grid's colour was left at its default
    // and is absent.
    EXPECT_EQ(PensBodyOf(Holder.get()), "  Pen.EndStyle = esFlat\n"
                                        "  Pen.Visible = False\n"
                                        "  Hidden.Visible = True\n"
                                        "  Grid.Style = psSolid\n"
                                        "  White.Visible = True\n");

    // An owner's own default end style is not written.
    Holder->GetPen()->SetEndStyleDefault(esFlat);
    EXPECT_EQ(PensBodyOf(Holder.get()).find("EndStyle"), String::npos);
}

TEST_F(PensTest, WrittenAttributesReadBackEqual)
{
    // All values chosen here differ from the defaults. One that equalled its default would not be
    // written, and the copy would match without having read it.
    TChartPen* pen = Holder->GetPen();
    pen->SetColor(clRed);
    pen->SetWidth(4);
    pen->SetSmallDots(true);
    pen->SetSmallSpace(5);
    pen->SetEndStyle(esSquare);
    pen->Hide();
    Holder->GetGrid()->SetColor(clBlack);
    TChartBrush* brush = Holder->GetBrush();
    brush->SetColor(clGreen);
    brush->SetStyle(bsDiagCross);
    brush->SetBackColor(clYellow);
    const String text = ComponentToText(Holder.get());

    auto copy = std::make_unique<TPensHolder>(nullptr);
    PensReadInto(text, copy.get());
    // The copy was made without a name, so equal texts also show that the name was read. The
    // getters below are needed as well: a property missing from both texts would not spoil this
    // comparison.
    EXPECT_EQ(ComponentToText(copy.get()), text);
    EXPECT_EQ(copy->GetPen()->GetWidth(), 4);
    EXPECT_EQ(copy->GetPen()->GetSmallSpace(), 5);
    EXPECT_FALSE(copy->GetPen()->GetVisible());
    EXPECT_EQ(copy->GetBrush()->GetBackColor(), clYellow);
    EXPECT_EQ(copy->GetBrush()->GetStyle(), bsDiagCross);
}

// ---- Device pens ---------------------------------------------------------------------

namespace {

// EXTLOGPEN declares room for one style entry, but the system returns as many as the pen has. The
// extra words make room for the rest; a dash and gap pair already needs a second entry.
struct TPensExtPen {
    EXTLOGPEN Pen;
    DWORD More[8];
};

TPensExtPen PensExtendedOf(HPEN Handle)
{
    TPensExtPen result{};
    // A function that returns a value cannot use the ASSERT macros, hence EXPECT. The record is
    // zeroed first, so after a failed call the caller compares zeros and not random memory.
    EXPECT_GT(GetObject(Handle, sizeof(result), &result), 0);
    return result;
}

} // namespace

TEST_F(PensTest, SmallDotsMakeAlternateOrUserStylePensWhateverTheWidth)
{
    // In these rows a space of 0 or less gives alternate pixels, and a positive space gives a user
    // style whose gap is one larger: space 2 becomes gap 3. Widths 5 and 6 are there to show that
    // the chart pen's width is ignored.
    const struct {
        const char* Name;
        Integer Space;
        Integer Width;
        DWORD Style;
        DWORD Gap; // 0: no user style
    } cases[] = {
        {"space 0: alternate pixels", 0, 1, PS_COSMETIC | PS_ALTERNATE, 0},
        {"negative space: alternate pixels", -3, 5, PS_COSMETIC | PS_ALTERNATE, 0},
        {"space 2: dots with gap 3", 2, 1, PS_GEOMETRIC | PS_USERSTYLE, 3},
        {"space 2, wide pen: still 1 pixel", 2, 6, PS_GEOMETRIC | PS_USERSTYLE, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartPen chartPen;
        chartPen.SetSmallDots(true);
        chartPen.SetSmallSpace(c.Space);
        chartPen.SetWidth(c.Width);
        chartPen.SetMode(pmNotXor);
        TPen pen;
        // The colour is a separate argument and the chart pen's own colour is left unset. No
        // device context is passed, so only the pen is prepared.
        TeeSetTeePen(&pen, &chartPen, clRed, nullptr);
        const TPensExtPen ext = PensExtendedOf(pen.GetHandle());
        EXPECT_EQ(ext.Pen.elpPenStyle, c.Style);
        EXPECT_EQ(ext.Pen.elpWidth, 1u);
        EXPECT_EQ(ext.Pen.elpColor, ColorToRGB(clRed));
        EXPECT_EQ(pen.GetMode(), pmNotXor);
        // Only user-style pens have entries to look at; rows with gap 0 skip this part.
        if (c.Gap) {
            ASSERT_EQ(ext.Pen.elpNumEntries, 2u);
            // Entries alternate between dash and gap lengths, so this pen has a dash of length 0
            // followed by the gap.
            EXPECT_EQ(ext.Pen.elpStyleEntry[0], 0u);
            EXPECT_EQ(ext.Pen.elpStyleEntry[1], c.Gap);
        }
    }
}

TEST_F(PensTest, WidePensBecomeGeometricWithTheirEndStyle)
{
    // The end style chooses the join as well as the cap: round goes with round, square with bevel
    // and flat with miter. The line style passes through unchanged, dashes included.
    const struct {
        TPenEndStyle EndStyle;
        TPenStyle Style;
        DWORD Flags;
    } cases[] = {
        {esRound, psSolid, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND},
        {esSquare, psDash, PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL},
        {esFlat, psSolid, PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER},
        {esFlat, psDashDotDot, PS_GEOMETRIC | PS_DASHDOTDOT | PS_ENDCAP_FLAT | PS_JOIN_MITER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Integer(c.EndStyle));
        TChartPen chartPen;
        // Any width above 1 would do to leave the thin pen path, but the check on elpWidth below
        // expects this number.
        chartPen.SetWidth(3);
        chartPen.SetEndStyle(c.EndStyle);
        chartPen.SetStyle(c.Style);
        TPen pen;
        TeeSetTeePen(&pen, &chartPen, clBlue, nullptr);
        const TPensExtPen ext = PensExtendedOf(pen.GetHandle());
        EXPECT_EQ(ext.Pen.elpPenStyle, c.Flags);
        EXPECT_EQ(ext.Pen.elpWidth, 3u);
        EXPECT_EQ(ext.Pen.elpColor, ColorToRGB(clBlue));
        // Dashes come from the system's own line styles here, so there are no user style entries.
        EXPECT_EQ(ext.Pen.elpNumEntries, 0u);
    }
}

TEST_F(PensTest, ThinPensStayPlatformPensAndIgnoreEndStyle)
{
    // The width is not set and stays 1, which keeps this pen on the plain path.
    TChartPen chartPen;
    chartPen.SetEndStyle(esFlat);
    chartPen.SetStyle(psDot);
    chartPen.SetColor(clGreen);
    TPen pen;
    TeeSetTeePen(&pen, &chartPen, clRed, nullptr);
    // The colour argument wins over the green of the chart pen.
    EXPECT_EQ(pen.GetColor(), clRed);
    EXPECT_EQ(pen.GetStyle(), psDot);
    // TeeCheckPenWidth is left false: a dotted pen keeps width 1.
    EXPECT_EQ(pen.GetWidth(), 1);
    // The system describes a plain pen with a LOGPEN, which has no field for caps or joins.
    // Reading PS_DOT from it shows that the flat end style was dropped.
    LOGPEN plain{};
    ASSERT_GT(GetObject(pen.GetHandle(), sizeof(plain), &plain), 0);
    EXPECT_EQ(plain.lopnStyle, UINT(PS_DOT));

    // This switch is global, so it is put back right after the call and before the check;
    // otherwise later tests would run with it on. With the switch on, the dotted pen gets width 0.
    TeeCheckPenWidth = true;
    TeeSetTeePen(&pen, &chartPen, clRed, nullptr);
    TeeCheckPenWidth = false;
    EXPECT_EQ(pen.GetWidth(), 0);
}

TEST_F(PensTest, WidePenModeSetsTheDeviceRasterOperation)
{
    // The design's table of pen modes and raster operations.
    const int rop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                        R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                        R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                        R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    // A memory context is enough, because only its raster operation is read and nothing is drawn.
    HDC dc = CreateCompatibleDC(nullptr);
    // The mode is also the index into the table, so the table must keep the order of the pen modes
    // from pmBlack to pmNotXor.
    for (Integer mode = pmBlack; mode <= pmNotXor; ++mode) {
        SCOPED_TRACE(mode);
        TChartPen chartPen;
        chartPen.SetWidth(2);
        chartPen.SetMode(TPenMode(mode));
        TPen pen;
        // Puts a different operation into the context first, so that a leftover value cannot pass
        // for the result: R2_BLACK where R2_COPYPEN is expected, and R2_COPYPEN everywhere else.
        SetROP2(dc, R2_COPYPEN == rop2[mode] ? R2_BLACK : R2_COPYPEN);
        TeeSetTeePen(&pen, &chartPen, clBlack, dc);
        EXPECT_EQ(GetROP2(dc), rop2[mode]);
    }
    DeleteDC(dc);
}

TEST_F(PensTest, RGBValueSplitsTheColourAsItIs)
{
    // A colour is stored as 0x00BBGGRR. The first member of the result is therefore blue, 0x33,
    // and the last is red, 0x99.
    EXPECT_EQ(RGBValue(0x00336699), (TRGB{0x33, 0x66, 0x99}));
    // A system colour is not resolved first.
    EXPECT_EQ(RGBValue(clBtnFace),
              (TRGB{Byte(clBtnFace >> 16), Byte(clBtnFace >> 8), Byte(clBtnFace)}));
}
