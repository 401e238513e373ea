// The HTML text subset of chart texts: what it draws compared with the same
// plain canvas calls, where each piece lands, what the tags leave in the
// canvas font and on the unit's stacks, images and their placeholder, the
// measuring pass, malformed input, and a sample picture to look at.
//
// Every test starts the unit afresh, so the stacks a text leaves unbalanced
// never reach the next test.

#include "CanvasTestSupport.h"

#include "chart/Teehtml.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <fstream>

namespace {

// Records every plain text the pass writes, with the font it was written in.
class THtmlRecordingCanvas : public TTeeCanvas3D {
public:
    using TTeeCanvas3D::TextOut;

    // One text call as the canvas received it. Size and style are copied at that moment, because
    // the pass changes the font between pieces and may have restored it by the time a test looks.
    struct TPiece {
        Integer X;
        Integer Y;
        String Text;
        Integer Size;
        TFontStyles Style;
    };
    // Records the call and then passes it on, so the same target serves both for checking
    // positions and for comparing pixels.
    void TextOut(Integer X, Integer Y, const String& Text) override
    {
        Pieces.push_back({X, Y, Text, GetFont()->GetSize(), GetFont()->GetStyle()});
        TTeeCanvas3D::TextOut(X, Y, Text);
    }
    std::vector<TPiece> Pieces;
};

// A white bitmap whose recording canvas has the bitmap as its bounds (the
// area that centred text centres in) and a black 12-point font.
struct THtmlTarget : TCanvasTarget {
    THtmlTarget(Integer Width, Integer Height) : TCanvasTarget(Width, Height)
    {
        auto canvas = std::make_unique<THtmlRecordingCanvas>();
        // The raw pointer is taken before ownership moves to Canvas, and it stays valid for as
        // long as Canvas keeps this object.
        Recorder = canvas.get();
        // Without a buffer the drawing goes straight to the bitmap, so pixels can be read right
        // after a call.
        canvas->SetUseBuffer(false);
        canvas->InitWindow(Bitmap->GetCanvas(), nullptr, clWhite, false,
                           TRect{0, 0, Width, Height});
        canvas->ResetState();
        canvas->GetFont()->SetSize(12);
        Canvas = std::move(canvas);
    }
    TFont* Font() const { return Canvas->GetFont(); }

    THtmlRecordingCanvas* Recorder;
};

// Image hooks serving a 20 x 10 blue bitmap for ".BMP" names; "fail" in a
// name fails the download, "junk" serves bytes that are no bitmap.
struct THtmlImageHooks {
    // The hook lambdas capture nothing and log into static vectors, so the constructor empties
    // what an earlier test left there.
    THtmlImageHooks()
    {
        Extensions.clear();
        Sources.clear();
        GraphicFileExtension = [](const String& Extension) -> TGraphic* {
            Extensions.push_back(Extension);
            // Returning null means that there is no graphic class for this extension, which is one
            // of the ways to end up with the placeholder.
            return Extension == ".BMP" ? new TBitmap : nullptr;
        };
        GraphicDownload = [](const String& Source, TMemoryStream* Stream) -> Integer {
            Sources.push_back(Source);
            // A result other than 0 reports a failed download.
            if (Source.find("fail") != String::npos)
                return 1;
            if (Source.find("junk") != String::npos) {
                Stream->Write("not a bitmap", 12);
                // The download counts as successful here, so the problem appears only when the 12
                // bytes are loaded as a bitmap.
                return 0;
            }
            TBitmap bitmap;
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(20, 10);
            bitmap.GetCanvas()->GetBrush()->SetColor(clBlue);
            bitmap.GetCanvas()->FillRect(TRect{0, 0, 20, 10});
            bitmap.SaveToStream(Stream);
            return 0;
        };
    }
    // The hooks are global, so they are removed with this object; a later test would otherwise
    // find images served where it expects a placeholder.
    ~THtmlImageHooks()
    {
        GraphicFileExtension = nullptr;
        GraphicDownload = nullptr;
    }
    static inline std::vector<String> Extensions;
    static inline std::vector<String> Sources;
};

// Restarts the HTML unit before each test and offers a 400 x 200 recording target with shortcuts
// to its canvas and font. The destructor clears the image hooks as well, so a test that installed
// them cannot affect the next one.
class TeehtmlTest : public ::testing::Test {
protected:
    TeehtmlTest()
    {
        TeehtmlShutdown();
        TeehtmlStartup();
    }
    ~TeehtmlTest() override
    {
        GraphicFileExtension = nullptr;
        GraphicDownload = nullptr;
    }

    // Has to stay the first member: the canvas, the font and the height below are all initialised
    // from it, in the order of declaration.
    THtmlTarget Target{400, 200};
    TTeeCanvas3D* Canvas = Target.Canvas.get();
    TFont* Font = Target.Font();
    // Measured once with the 12-point font. Tests that change the font can still use it as the
    // height of a normal line.
    const Integer FontHeight = Canvas->GetFontHeight();
};

// ---- What is drawn ----------------------------------------------------------------------

// The same picture as a few plain canvas calls: the pass adds nothing, loses
// nothing and puts each piece after the one before.
TEST_F(TeehtmlTest, DrawsWhatThePlainCallsDraw)
{
    using TPlain = std::function<void(TTeeCanvas&)>;
    // Writes the pieces one after another from (10, 20).
    const auto pieces = [](std::vector<String> Texts) {
        // The texts are captured by value, because the returned function runs after this call has
        // ended and its parameter is gone.
        return [Texts](TTeeCanvas& C) {
            Integer x = 10;
            for (const String& text : Texts) {
                C.TextOut(x, 20, text);
                x += C.TextWidth(text);
            }
        };
    };
    // Each row pairs HTML with the plain calls that must give the same pixels. In "entities in
    // order", "&amp;lt;" becomes "&lt;" and is not decoded a second time, so the reader sees
    // "&lt;" and not "<".
    const struct {
        const char* Name;
        String Html;
        TPlain Plain;
    } cases[] = {
        {"plain", "Chart 1", pieces({"Chart 1"})},
        {"entities in order", "a &amp;lt; b &gt; &quot;c&quot;", pieces({"a &lt; b > \"c\""})},
        {"entities are case-sensitive", "&LT;&Amp;", pieces({"&LT;&Amp;"})},
        {"closing tags outside the subset", "<H1>x</H1>",
         [](TTeeCanvas& C) {
             // H1 makes the 12-point font 48 points. "</H1>" is not known as a closing tag, so it
             // is written as text after the x, still at 48.
             C.GetFont()->SetSize(48);
             C.TextOut(10, 20, "x");
             C.TextOut(10 + C.TextWidth("x"), 20, "</H1>");
         }},
        {"unknown tags", "<BLINK>x</BLINK><FONT>", pieces({"<BLINK>", "x", "</BLINK>", "<FONT>"})},
        {"a lone close", "</>", pieces({"</"})},
        {"a stray >", "a>b", pieces({"a>b"})},
        {"bold, then closed", "<B>ab</>cd",
         [](TTeeCanvas& C) {
             C.GetFont()->SetStyle({fsBold});
             C.TextOut(10, 20, "ab");
             // The width is taken while the font is still bold; measured after the style is
             // removed, it would put "cd" in the wrong place.
             const Integer x = 10 + C.TextWidth("ab");
             C.GetFont()->SetStyle({});
             C.TextOut(x, 20, "cd");
         }},
        {"colour by hex", "<FONT color=#FF0000>ab</FONT>cd",
         [](TTeeCanvas& C) {
             C.GetFont()->SetColor(clRed);
             C.TextOut(10, 20, "ab");
             const Integer x = 10 + C.TextWidth("ab");
             C.GetFont()->SetColor(clBlack);
             C.TextOut(x, 20, "cd");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Some rows leave a tag open, so the unit is restarted to give each row empty stacks.
        TeehtmlShutdown();
        TeehtmlStartup();
        THtmlTarget html(200, 60);
        HtmlTextOut(html.Canvas.get(), 10, 20, c.Html);
        THtmlTarget plain(200, 60);
        c.Plain(*plain.Canvas);
        // Guards the comparison, since two blank pictures would also be the same.
        EXPECT_GT(html.Painted(), 0);
        EXPECT_TRUE(html.SameAs(plain));
    }
}

TEST_F(TeehtmlTest, AnEmptyTextDrawsAndMeasuresNothing)
{
    HtmlTextOut(Canvas, 10, 10, "");
    EXPECT_EQ(Target.Painted(), 0);
    EXPECT_EQ(HtmlTextExtent(Canvas, ""), (TSize{0, 0}));
}

// ---- Where pieces land ------------------------------------------------------------------

TEST_F(TeehtmlTest, LineBreaksReturnToTheLeftOneFontHeightLower)
{
    // A tag ends the line in the first two texts and a CR LF pair in the third. The empty U pair
    // there cuts the text, so the line break stands at the end of a piece.
    for (const String& text : {String("abc<BR>def"), String("abc<p>def"),
                               String("abc\r\n<U></U>def")}) {
        SCOPED_TRACE(text);
        Target.Recorder->Pieces.clear();
        HtmlTextOut(Canvas, 10, 20, text);
        ASSERT_EQ(Target.Recorder->Pieces.size(), 2u);
        EXPECT_EQ(Target.Recorder->Pieces[0].Text, "abc");
        EXPECT_EQ(Target.Recorder->Pieces[1].X, 10);
        EXPECT_EQ(Target.Recorder->Pieces[1].Y, 20 + FontHeight);
    }
    // A break that starts a piece moves down, and so does the piece that
    // then starts the line.
    Target.Recorder->Pieces.clear();
    HtmlTextOut(Canvas, 10, 20, "abc<U></U>\r\ndef");
    ASSERT_EQ(Target.Recorder->Pieces.size(), 2u);
    EXPECT_EQ(Target.Recorder->Pieces[1].Text, "def");
    EXPECT_EQ(Target.Recorder->Pieces[1].Y, 20 + 2 * FontHeight);
}

TEST_F(TeehtmlTest, CentringCentresEachPieceInTheBounds)
{
    HtmlTextOut(Canvas, 10, 20, "<CENTER>ab<BR>abcdef</CENTER>gh<BR>ij");
    const auto& pieces = Target.Recorder->Pieces;
    ASSERT_EQ(pieces.size(), 4u);
    // The bounds are 400 wide, so the middle is 200, and a piece starts half its own width to the
    // left of that.
    EXPECT_EQ(pieces[0].X, 200 - Canvas->TextWidth("ab") / 2);
    EXPECT_EQ(pieces[1].X, 200 - Canvas->TextWidth("abcdef") / 2);
    EXPECT_EQ(pieces[2].X, pieces[1].X + Canvas->TextWidth("abcdef")); // goes on from there
    // The break after the closed CENTER returns to the left edge given in the call, not to where
    // the centred text began.
    EXPECT_EQ(pieces[3].X, 10);
}

// Pieces smaller than the line are first bottom-aligned with it; a subscript
// then sits lower and a superscript higher than that.
TEST_F(TeehtmlTest, SubscriptGoesBelowAndSuperscriptAboveAtHalfSize)
{
    HtmlTextOut(Canvas, 10, 50, "a<SUB>b</SUB>c<SUPER>d</SUPER>e");
    const auto& p = Target.Recorder->Pieces;
    ASSERT_EQ(p.size(), 5u);
    // Compares lower edges, because the pieces differ in height and their Y values alone would mix
    // the size with the shift. The font is set to the piece's size only to get its height and is
    // then put back to 12.
    const auto bottom = [&](const THtmlRecordingCanvas::TPiece& Piece) {
        Font->SetSize(Piece.Size);
        const Integer height = Canvas->GetFontHeight();
        Font->SetSize(12);
        return Piece.Y + height;
    };
    EXPECT_EQ(p[1].Size, 6);
    EXPECT_GT(bottom(p[1]), bottom(p[0]));
    EXPECT_EQ(p[3].Size, 6);
    EXPECT_LT(bottom(p[3]), bottom(p[2]));
    EXPECT_EQ(p[4].Size, 12);
    EXPECT_EQ(Font->GetSize(), 12);
    // Each piece must start to the right of the one before, so raising or lowering a piece never
    // sends the text back.
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_GT(p[i].X, p[i - 1].X);
}

TEST_F(TeehtmlTest, ARuleIsAGreyLineAtTheLeftAndMovesDown)
{
    HtmlTextOut(Canvas, 10, 20, "xy<HR>z");
    // The rule runs for 100 pixels from the left edge, from x = 10 to 109, so x = 111 is already
    // past its end.
    EXPECT_EQ(Target.Pixel(10, 20), clGray);
    EXPECT_EQ(Target.Pixel(109, 20), clGray);
    EXPECT_EQ(Target.Pixel(111, 20), clWhite);
    ASSERT_EQ(Target.Recorder->Pieces.size(), 2u);
    EXPECT_EQ(Target.Recorder->Pieces[1].X, 10);
    EXPECT_EQ(Target.Recorder->Pieces[1].Y, 20 + FontHeight);
}

// ---- Measuring ---------------------------------------------------------------------------

TEST_F(TeehtmlTest, MeasuringGivesTheWidestPieceEndAndTheTallestLine)
{
    // Both widths are taken before anything is measured as HTML, while the font is known to be the
    // plain 12-point one.
    const Integer abc = Canvas->TextWidth("abc");
    const Integer defgh = Canvas->TextWidth("defgh");
    EXPECT_EQ(HtmlTextExtent(Canvas, "abc"), (TSize{abc, FontHeight}));
    // The height is that of the tallest line and not the sum of the lines: two lines of equal
    // height still give one FontHeight.
    EXPECT_EQ(HtmlTextExtent(Canvas, "abc<BR>defgh"), (TSize{std::max(abc, defgh), FontHeight}));
    const TSize big = HtmlTextExtent(Canvas, "<H2>abc</><BR>x");
    // H2 makes the 12-point font 36 points, so the expected size is measured with that. The
    // 12-point x on the second line is both narrower and lower and adds nothing.
    Font->SetSize(36);
    EXPECT_EQ(big, (TSize{Canvas->TextWidth("abc"), Canvas->GetFontHeight()}));
    EXPECT_EQ(Target.Painted(), 0);
}

TEST_F(TeehtmlTest, MeasuringPaintsNothingButChangesPenAndFontAsDrawingDoes)
{
    // The tags are left open on purpose, so the font ends up different from how it began and the
    // two passes have something to agree on.
    const String text = "x<HR><B><FONT size=20 color=red>y<IMG src=a.bmp>";
    HtmlTextExtent(Canvas, text);
    EXPECT_EQ(Target.Painted(), 0);
    // Turns size, name, colour and styles into one string, so a single comparison covers the whole
    // font.
    const String measured = HtmlFontText(Font);
    const TColor pen = Canvas->GetPen()->GetColor();

    // Measuring has left tags open on the shared stacks; the restart lets the drawing pass start
    // as the measuring one did.
    TeehtmlShutdown();
    TeehtmlStartup();
    THtmlTarget drawn(400, 200);
    HtmlTextOut(drawn.Canvas.get(), 0, 0, text);
    EXPECT_GT(drawn.Painted(), 0);
    EXPECT_EQ(measured, HtmlFontText(drawn.Font()));
    EXPECT_EQ(pen, drawn.Canvas->GetPen()->GetColor());
    EXPECT_EQ(pen, clRed); // the placeholder's pen, the last one set
}

// ---- What the tags leave in the font -------------------------------------------------------

// Each text runs drawing and then (afresh) measuring: the font that is left
// must be the same. The canvas font starts black, 12 points, no style.
TEST_F(TeehtmlTest, TagsLeaveTheFontAsTheirRulesSay)
{
    const String name = Font->GetName();
    // Colour and name have defaults, so a row names them only when they change, and an empty name
    // means the original face. Relative sizes start from 12: +3 gives 15 and BIG gives 14. "</>"
    // closes the latest open tag, so "<B><I>x</>" stays bold, while "</B>" takes away bold alone
    // and leaves italic. Face names come out in upper case.
    const struct {
        String Html;
        Integer Size;
        TFontStyles Style;
        TColor Color = clBlack;
        String Name = String();
    } cases[] = {
        {"<B>x", 12, {fsBold}},
        {"<B>x</>", 12, {}},
        {"<BOLD><STRONG>x</STRONG>", 12, {}},
        {"<i>x<U>y<STRIKE>z", 12, {fsItalic, fsUnderline, fsStrikeOut}},
        {"<B><I>x</>", 12, {fsBold}},
        {"<B><I>x</></>", 12, {}},
        {"<B><I>x</B>", 12, {fsItalic}},
        {"<FONT size=20>x", 20, {}},
        {"<FONT size=20>x</>", 12, {}},
        {"<FONT size=+3>", 15, {}},
        {"<FONT size=-3>", 9, {}},
        {"<FONT color=red>text</>", 12, {}},
        {"<FONT size=20><FONT color=red>x</></FONT>", 12, {}},
        {"<BIG>", 14, {}},
        {"<SMALL>", 10, {}},
        {"<H1>", 48, {}},
        {"<H3>", 24, {}},
        {"<H6>x</H6>", 8, {}},
        {"<SUB>", 6, {}},
        {"<SUPER>x</SUPER>", 12, {}},
        {"<B><I><BIG>x</>", 12, {fsBold, fsItalic}},
        {"<B><I><BIG>x</FONT>", 12, {fsBold, fsItalic}},
        {"<FONT color=#FF0000>", 12, {}, clRed},
        {"<FONT color=#00800A>", 12, {}, static_cast<TColor>(RGB(0, 0x80, 0x0A))},
        {"<FONT color=lime>", 12, {}, clLime},
        {"<FONT color=GREEN>", 12, {}, clGreen},
        {"<FONT color=clNavy>", 12, {}, clNavy},
        {"<FONT color=255>", 12, {}, static_cast<TColor>(255)},
        {"<I><FONT weight=bold>", 12, {fsBold}},
        {"<font WEIGHT=Bold, underline>", 12, {fsBold, fsUnderline}},
        {"<B><FONT weight=normal>", 12, {}},
        {"<FONT name=Courier>", 12, {}, clBlack, "COURIER"},
        {"<FONT family=\"Courier New\" size=10>", 10, {}, clBlack, "COURIER NEW"},
        {"<PRE>", 12, {}, clBlack, "COURIER NEW"},
        {"<PRE>x</PRE>", 12, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Html);
        // Measuring has to change the font exactly as drawing does, so each row is checked both
        // ways on a fresh target.
        for (const bool draw : {true, false}) {
            TeehtmlShutdown();
            TeehtmlStartup();
            THtmlTarget target(200, 100);
            if (draw)
                HtmlTextOut(target.Canvas.get(), 0, 0, c.Html);
            else
                HtmlTextExtent(target.Canvas.get(), c.Html);
            TFont* font = target.Font();
            EXPECT_EQ(font->GetSize(), c.Size);
            EXPECT_EQ(font->GetStyle(), c.Style);
            EXPECT_EQ(font->GetColor(), c.Color);
            EXPECT_EQ(font->GetName(), c.Name.empty() ? name : c.Name);
        }
    }
}

TEST_F(TeehtmlTest, TheFontStackKeepsSystemColoursAndFaceNames)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    font.SetColor(clBlack);
    font.SetStyle({fsItalic, fsBold});
    // The styles come out in a fixed order, whatever order they were given in, and the colour is
    // written as a number.
    EXPECT_EQ(HtmlFontText(&font), "<FONT size=10 name=Arial color=0 weight=BOLD, ITALIC>");
    font.SetStyle({});
    font.SetColor(clBtnFace);
    // A system colour has its high bit set, so as a signed number it is negative: -2147483648 + 15
    // = -2147483633 for clBtnFace. The value must survive as it is, without being turned into a
    // plain RGB colour.
    EXPECT_EQ(HtmlFontText(&font), "<FONT size=10 name=Arial color=-2147483633 weight=NORMAL>");

    Font->SetName("Courier New");
    Font->SetColor(clBtnFace);
    Font->SetStyle({fsUnderline, fsStrikeOut});
    // BIG and FONT each change the font. "</>" closes the inner one and "</FONT>" the outer one,
    // which has to bring back the system colour, the face name with its blank and both styles.
    HtmlTextOut(Canvas, 0, 0, "<BIG><FONT name=Arial color=red>x</></FONT>");
    EXPECT_EQ(Font->GetColor(), clBtnFace);
    EXPECT_EQ(Font->GetName(), "Courier New");
    EXPECT_EQ(Font->GetSize(), 12);
    EXPECT_EQ(Font->GetStyle(), (TFontStyles{fsUnderline, fsStrikeOut}));
}

// The upper-cased face a tag gives draws as the face itself.
TEST_F(TeehtmlTest, PreformattedTextDrawsInTheCourierFace)
{
    // Taken before the text runs, to check at the end that closing PRE restores the face.
    const String name = Font->GetName();
    HtmlTextOut(Canvas, 10, 20, "<PRE>iiii</PRE>");
    THtmlTarget plain(400, 200);
    plain.Font()->SetName("Courier New");
    plain.Canvas->TextOut(10, 20, "iiii");
    EXPECT_TRUE(Target.SameAs(plain));
    EXPECT_EQ(Font->GetName(), name);
}

// The stacks outlive a call until the unit restarts.
TEST_F(TeehtmlTest, OpenTagsAndFontsReachTheNextTextUntilRestart)
{
    HtmlTextOut(Canvas, 0, 0, "<B>x");
    HtmlTextOut(Canvas, 0, 0, "<FONT size=20>y");
    // Closes the FONT that the second text opened, so the size goes from 20 back to 12 although
    // this text opened nothing itself.
    HtmlTextOut(Canvas, 0, 0, "</FONT>");
    EXPECT_EQ(Font->GetSize(), 12);
    HtmlTextOut(Canvas, 0, 0, "</>"); // closes the <B> of the first text
    EXPECT_TRUE(Font->GetStyle().Empty());
    // Only the x and the y were written; the two texts that merely close tags drew nothing.
    EXPECT_TRUE(Target.Recorder->Pieces.size() == 2u);

    HtmlTextOut(Canvas, 0, 0, "<I>x<FONT size=30>");
    TeehtmlShutdown();
    TeehtmlStartup();
    Target.Recorder->Pieces.clear();
    HtmlTextOut(Canvas, 0, 0, "</></FONT>"); // nothing left open: "</" is text
    ASSERT_EQ(Target.Recorder->Pieces.size(), 1u);
    EXPECT_EQ(Target.Recorder->Pieces[0].Text, "</");
    // The restart empties the stacks but does not touch the canvas font, and with nothing to
    // return to, the size stays at 30.
    EXPECT_EQ(Font->GetSize(), 30);
}

// ---- Errors and malformed input --------------------------------------------------------------

TEST_F(TeehtmlTest, BadTagsRaiseTheirErrorsAndKeepWhatWasDone)
{
    // Weights are separated by a comma and a blank, so "bold,italic" counts as one unknown word
    // although "bold, italic" is accepted. In "size=10color=red" no blank stands before the second
    // equals sign, so the size gets an empty value and fails as a number.
    const struct {
        String Html;
        const char* ClassName;
        String Message; // empty: any
    } cases[] = {
        {"ab<B", "HtmlParserException", "Missing > at B"},
        {"ab<", "HtmlParserException", "Missing > at "},
        {"ab<FONT face=x>", "Exception", "Unknown field in FONT: FACE"},
        {"ab<FONT weight=bold, heavy>", "Exception", "Unknown field in FONT WEIGHT=BOLD, HEAVY"},
        {"ab<FONT weight=bold,italic>", "Exception", "Unknown field in FONT WEIGHT=BOLD,ITALIC"},
        {"ab<FONT size=big>", "EConvertError", ""},
        {"ab<FONT size=10color=red>", "EConvertError", "'' is not a valid integer value"},
        {"ab<FONT color=#12>", "EConvertError", ""},
        {"ab<FONT color=#GG0000>", "EConvertError", ""},
        {"ab<FONT color=purplish>", "EConvertError", ""},
        {"ab<IMG width=wide src=a.bmp>", "EConvertError", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Html);
        TeehtmlShutdown();
        TeehtmlStartup();
        THtmlTarget target(200, 60);
        target.Font()->SetStyle({fsItalic});
        try {
            HtmlTextOut(target.Canvas.get(), 0, 0, c.Html);
            // Reached only when the call returns normally, which would mean that the bad tag was
            // accepted.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.ClassName);
            if (!c.Message.empty()) {
                EXPECT_EQ(e.GetMessage(), c.Message);
            }
        }
        // Pieces are drawn as the text is read, so the "ab" in front of the bad tag is already on
        // the canvas when the error is raised.
        ASSERT_EQ(target.Recorder->Pieces.size(), 1u); // "ab" stays drawn
        EXPECT_GT(target.Painted(), 0);
        EXPECT_TRUE(target.Font()->GetStyle().Contains(fsItalic));
    }
    // The font stays as the tags before the error left it.
    EXPECT_THROW(HtmlTextOut(Canvas, 0, 0, "<B><FONT size=20 face=x>"), Exception);
    EXPECT_EQ(Font->GetSize(), 20);
    EXPECT_TRUE(Font->GetStyle().Contains(fsBold));
}

// Text from outside: whatever it holds, the pass ends, and only with the
// unit's own errors.
TEST_F(TeehtmlTest, MalformedTextEndsSafely)
{
    // The text with zero bytes is given its length of 9 explicitly, because a plain literal would
    // end at the first zero. Other rows try numbers at the limit of an integer, negative sizes and
    // more closing tags than open ones.
    const String texts[] = {
        "<",
        ">",
        "<<<>",
        "</</>>",
        "<FONT =>",
        "<FONT ==>",
        "<FONT size=>",
        "<FONT  size = 10  color = red >",
        "<FONT color=#>",
        "<FONT weight=>",
        "<IMG >",
        "<IMG src=>",
        "<IMG \r\n>",
        "<IMG src=\">",
        "<IMG src=\"\">",
        "<IMG src==x>",
        "<FONT size=+2147483647><FONT size=+2147483647>x<SUB>y<SUPER>z",
        "<IMG width=2147483647 height=2147483647 src=x>x<IMG width=-5 height=-5 src=x>",
        "&amp&lt&;\r\r\n\n\r\n",
        String("a\0b<B\0>c\0", 9),
        String(200, '<'),
        "</></></></></></></></></></></></></></></></></>",
        "<SUB><SUB><SUB><SUB><SUB><SUB>x</SUB></SUB></SUB></SUB></SUB></SUB></SUB></SUB>",
        "\r\n\r\n<BR><P><HR><CENTER>\r\n</CENTER>",
    };
    for (const String& text : texts) {
        SCOPED_TRACE(text);
        // The unit is not restarted in these loops, so each text also runs on top of the open tags
        // and fonts that the earlier ones left.
        for (const bool draw : {true, false}) {
            // Any library exception is an accepted ending here. An exception of another kind would
            // pass the handler and fail the test.
            try {
                if (draw)
                    HtmlTextOut(Canvas, 5, 5, text);
                else
                    HtmlTextExtent(Canvas, text);
            } catch (const Exception&) {
            }
        }
    }
    // The blank that would separate the pairs is missing, so "10color" becomes the second name and
    // the first value is empty.
    EXPECT_EQ(HtmlAttributes("size=10color=red"),
              (std::vector<std::pair<String, String>>{{"SIZE", ""}, {"10COLOR", "red"}}));
}

TEST_F(TeehtmlTest, AttributesSplitAtTheLastBlankBeforeTheNextEquals)
{
    using TPairs = std::vector<std::pair<String, String>>;
    // A value runs up to the last blank before the next equals sign. In "name=Courier New color=0"
    // that blank stands before "color", so the face keeps its own blank. Names are upper-cased,
    // while values keep their case and their quotes. Text without an equals sign gives no pairs,
    // and "a==b" gives an empty value followed by an empty name.
    const struct {
        String Text;
        TPairs Pairs;
    } cases[] = {
        {"", {}},
        {"no pairs", {}},
        {"size=10 color=red", {{"SIZE", "10"}, {"COLOR", "red"}}},
        {"name=Courier New color=0", {{"NAME", "Courier New"}, {"COLOR", "0"}}},
        {"weight=BOLD, ITALIC", {{"WEIGHT", "BOLD, ITALIC"}}},
        {" src = \"a b.png\" ", {{"SRC", "\"a b.png\""}}},
        {"a==b", {{"A", ""}, {"", "b"}}},
        {"=", {{"", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(HtmlAttributes(c.Text), c.Pairs);
    }
}

// ---- Images ----------------------------------------------------------------------------------

TEST_F(TeehtmlTest, AnImageWithoutHooksIsAPlaceholderThatMovesNothing)
{
    HtmlTextOut(Canvas, 10, 20, "<IMG src=\"chart.png\">ab");
    // A 40 x 40 white box with a red frame and diagonals at (10, 20).
    EXPECT_EQ(Target.Pixel(10, 20), clRed);
    // The box starts at (10, 20) and is 40 pixels each way, so its last pixel is (49, 59).
    EXPECT_EQ(Target.Pixel(49, 59), clRed);
    EXPECT_EQ(Target.Pixel(30, 40), clRed); // where the diagonals cross
    // Inside the box but on neither diagonal, so the white filling shows.
    EXPECT_EQ(Target.Pixel(20, 40), clWhite);
    ASSERT_EQ(Target.Recorder->Pieces.size(), 1u);
    // The text starts at the box's own corner, since the placeholder does not move the writing
    // position.
    EXPECT_EQ(Target.Recorder->Pieces[0].X, 10);
    EXPECT_EQ(Target.Recorder->Pieces[0].Y, 20);

    THtmlTarget sized(100, 100);
    HtmlTextOut(sized.Canvas.get(), 10, 20, "<IMG width=60 height=30 src=x>");
    // With 60 x 30 the last pixel is at 10 + 59 = 69 and 20 + 29 = 49.
    EXPECT_EQ(sized.Pixel(69, 49), clRed);
    EXPECT_EQ(sized.Pixel(69, 51), clWhite);
    // Red and white together account for every pixel, so no other colour was drawn.
    EXPECT_EQ(sized.CountOf(clRed) + sized.CountOf(clWhite), 100 * 100);

    THtmlTarget empty(100, 100);
    // Without a source there is nothing to stand in for, so even the placeholder is left out.
    HtmlTextOut(empty.Canvas.get(), 10, 10, "<IMG width=20 src=>");
    EXPECT_EQ(empty.Painted(), 0);
}

TEST_F(TeehtmlTest, ImagesFromTheHooksDrawAtTheirSizeOrStretched)
{
    // Has to stay a named object: the hooks are installed only while it lives.
    const THtmlImageHooks hooks;
    HtmlTextOut(Canvas, 10, 20, "<IMG src=\"pic.bmp\">a");
    // The extension arrives in upper case with its dot, whereas the source keeps its case and
    // loses its quotes. Comparing whole vectors also shows that each hook was called exactly once.
    EXPECT_EQ(THtmlImageHooks::Extensions, std::vector<String>{".BMP"});
    EXPECT_EQ(THtmlImageHooks::Sources, std::vector<String>{"pic.bmp"});
    EXPECT_EQ(Target.Pixel(10, 20), clBlue);
    // The 20 x 10 image covers x from 10 to 29 and y from 20 to 29, so this is its last pixel and
    // the next one to the right is white.
    EXPECT_EQ(Target.Pixel(29, 29), clBlue);
    EXPECT_EQ(Target.Pixel(30, 29), clWhite);
    // After the image the pen stands at its bottom-right corner.
    ASSERT_EQ(Target.Recorder->Pieces.size(), 1u);
    EXPECT_EQ(Target.Recorder->Pieces[0].X, 30);
    // Only a lower limit for Y: the text may not start above the image's bottom edge at 20 + 10 =
    // 30.
    EXPECT_GE(Target.Recorder->Pieces[0].Y, 30);

    THtmlTarget stretched(200, 100);
    HtmlTextOut(stretched.Canvas.get(), 10, 20, "<IMG width=40 height=30 src=pic.BMP>");
    // The box's right and bottom edges are one past the last pixel: 10 + 40 = 50 and 20 + 30 = 50.
    // The blue count of 1200 shows that the stretched image fills it without gaps.
    EXPECT_EQ(stretched.PaintedBox(), (TRect{10, 20, 50, 50}));
    EXPECT_EQ(stretched.CountOf(clBlue), 40 * 30);
    // An image adds nothing to the measured size, even when the hooks can supply it.
    EXPECT_EQ(HtmlTextExtent(stretched.Canvas.get(), "<IMG src=pic.bmp>"), (TSize{0, 0}));
}

TEST_F(TeehtmlTest, ImageProblemsGiveThePlaceholder)
{
    const THtmlImageHooks hooks;
    // The three sources fail at different steps: no graphic class for ".GIF", a download that
    // reports an error, and a download that succeeds with bytes that do not load.
    for (const String& source : {String("pic.gif"), String("fail.bmp"), String("junk.bmp")}) {
        SCOPED_TRACE(source);
        THtmlTarget target(100, 100);
        HtmlTextOut(target.Canvas.get(), 10, 10, "<IMG src=" + source + ">");
        // The second diagonal starts on the bottom edge's row.
        EXPECT_EQ(target.PaintedBox(), (TRect{10, 10, 50, 51}));
        // No part of an image may show, so a failure is not allowed to leave a half-drawn picture
        // under the placeholder.
        EXPECT_EQ(target.CountOf(clBlue), 0);
        EXPECT_EQ(target.Pixel(30, 30), clRed);
    }
}

// ---- The canvas hook -------------------------------------------------------------------------

TEST_F(TeehtmlTest, TheCanvasHandsHtmlTextHereWhileTheUnitRuns)
{
    EXPECT_EQ(TeeCanvasHooks.HtmlTextOut, &HtmlTextOut);
    // The last argument marks the text as HTML; the canvas then passes it to the installed hook,
    // which writes "x" in bold and "y" as separate pieces.
    Canvas->TextOut(10, 20, "<B>x</B>y", true);
    ASSERT_EQ(Target.Recorder->Pieces.size(), 2u);
    EXPECT_EQ(Target.Recorder->Pieces[0].Style, TFontStyles{fsBold});

    TeehtmlShutdown();
    EXPECT_EQ(TeeCanvasHooks.HtmlTextOut, nullptr);
    Target.Recorder->Pieces.clear();
    // With the hook gone the same call writes the tags as ordinary text, in a single piece.
    Canvas->TextOut(10, 20, "<B>x</B>", true);
    ASSERT_EQ(Target.Recorder->Pieces.size(), 1u);
    EXPECT_EQ(Target.Recorder->Pieces[0].Text, "<B>x</B>");
    // Starts the unit again so that it is left running, and checks that the hook comes back.
    TeehtmlStartup();
    EXPECT_EQ(TeeCanvasHooks.HtmlTextOut, &HtmlTextOut);
}

// ---- A picture to look at ----------------------------------------------------------------------

TEST_F(TeehtmlTest, SampleTextPicture)
{
    // Gathers most of the tag subset in one picture for the eye. The checks below only make sure
    // that the file exists and that some red and grey were drawn.
    THtmlTarget target(640, 520);
    target.Font()->SetName("Arial");
    target.Font()->SetSize(11);
    HtmlTextOut(target.Canvas.get(), 12, 8,
                "<CENTER><H3>Probe channels</></CENTER><BR>"
                "Plain, <B>bold</B>, <I>italic</I>, <U>underlined</U>, <STRIKE>struck</STRIKE>"
                " and <B><I>both</></><BR>"
                "<FONT color=red>red</>, <FONT color=#0000FF size=+4>big blue</FONT>, "
                "<FONT color=green weight=bold, italic>green</FONT>, <BIG>bigger</>, "
                "<SMALL>smaller</><BR>"
                "H<SUB>2</SUB>O and x<SUPER>2</SUPER> + y<SUPER>2</SUPER><BR>"
                "<PRE>fixed 0123456789</PRE> &amp;lt; a &lt; b &gt; c &quot;q&quot;<BR>"
                "<H1>H1</><H2>H2</><H3>H3</><H4>H4</><H5>H5</><H6>H6</>"
                "<BR><HR>after the rule <IMG src=missing.png> after the image<BR><BR><BR>"
                "<CENTER>centred line</CENTER><BR>unknown <BLINK>tag</BLINK>, closing </H1>");
    // The picture goes to the current directory under a fixed name and stays there after the test.
    target.Bitmap->SaveToFile("html-text-sample.png");
    EXPECT_TRUE(std::ifstream("html-text-sample.png", std::ios::binary).good());
    EXPECT_GT(target.CountOf(clRed), 0);
    // The only grey asked for in this text is the rule, so a count of zero would mean that HR drew
    // nothing.
    EXPECT_GT(target.CountOf(clGray), 0);
}

} // namespace
