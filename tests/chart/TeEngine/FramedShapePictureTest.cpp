// A gallery of framed shapes drawn by an extended panel's OnAfterDraw: each
// shape style with its shadow, gradients, a picture, raised and lowered
// bevels, turned boxes, see-through boxes over a pattern, and HTML texts.
// Saved as a picture and shown on the real display.

#include "EngineTestSupport.h"

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeeProcs/BackImage.h"
#include "platform/controls/TestHarness.h"
#include "tests/platform/controls/harness/RealDisplay.h"

namespace {

// Paints a pale check pattern, then its OnAfterDraw.
class TShapeGalleryPanel : public TCustomTeePanelExtended {
    STATION_CLASS(TShapeGalleryPanel, TCustomTeePanelExtended)

public:
    explicit TShapeGalleryPanel(TComponent* AOwner) : TCustomTeePanelExtended(AOwner)
    {
        SetBevelOuter(bvNone);
    }
    // Counted up by InternalDraw, so that a test can tell the gallery was really painted.
    Integer Draws = 0;

protected:
    void InternalDraw(const TRect& R) override
    {
        ++Draws;
        TCanvas3D* canvas = GetCanvas3D();
        canvas->GetPen()->SetStyle(psClear);
        for (Integer y = R.Top; y < R.Bottom; y += 20)
            for (Integer x = R.Left; x < R.Right; x += 20) {
                // Column plus row decides the colour: with R starting at (0, 0), the cell at (20,
                // 0) gives 1 and is tinted, the one at (20, 20) gives 2 and is white. Diagonal
                // neighbours therefore match, which the round corner check relies on.
                canvas->GetBrush()->SetColor(((x + y) / 20) % 2 ? TColor(0xF0E8E0) : clWhite);
                canvas->FillRect(TRect{x, y, x + 20, y + 20});
            }
        // The callback would otherwise start with an invisible pen.
        canvas->GetPen()->SetStyle(psSolid);
        if (OnAfterDraw)
            OnAfterDraw(this);
    }
};

class ShapeGallery : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 920, 640);
        Panel = new TShapeGalleryPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 900, 600);
        Stripes = std::make_unique<TBitmap>();
        Stripes->SetSize(40, 40);
        // Four stripes of 10 pixels, yellow first, so teal covers x 10 to 19 and 30 to 39.
        for (Integer i = 0; i < 4; ++i) {
            Stripes->GetCanvas()->GetBrush()->SetColor(i % 2 ? clTeal : clYellow);
            Stripes->GetCanvas()->FillRect(TRect{i * 10, 0, i * 10 + 10, 40});
        }
        // The handler reads Stripes at every paint, so the bitmap is filled before the handler is
        // set.
        Panel->OnAfterDraw = [this](TObject*) { DrawGallery(); };
    }
    // The form owns the panel and takes it along. Stripes goes later, with the fixture, and so
    // outlives the panel that draws from it.
    void TearDown() override { delete Form; }

    // One shape at (X, Y), 150 x 70, set up by Set.
    template <class F> void Box(Integer X, Integer Y, F Set, Integer Angle = 0)
    {
        // A fresh shape for every box keeps the settings of one from reaching the next. The colour
        // comes before Set, so that Set can replace it.
        TTeeShape shape(Panel);
        shape.SetColor(TColor(0xE0A040));
        Set(shape);
        // The box at (20, 20) reaches to (170, 90), which puts its centre at (95, 55), the point
        // the plain box check reads.
        shape.DrawRectRotated(TRect{X, Y, X + 150, Y + 70}, Angle, 0);
    }
    void Text(Integer X, Integer Y, const String& Html)
    {
        // The whole text state is set on every call, because the boxes and earlier texts share
        // this canvas. The transparent back mode lets the checks show between the letters.
        TCanvas3D* canvas = Panel->GetCanvas3D();
        canvas->SetBackMode(cbmTransparent);
        canvas->GetFont()->SetName("Arial");
        canvas->GetFont()->SetSize(10);
        canvas->GetFont()->SetColor(clBlack);
        canvas->SetTextAlign(0);
        canvas->TextOut(X, Y, Html, true);
    }
    // Columns start 180 pixels apart, which leaves 30 beside a 150-pixel box for its shadow. The
    // pixel checks in the test below use these positions, so moving a box means moving its check.
    void DrawGallery()
    {
        // Row 1: the three styles with their shadows.
        Box(20, 20, [](TTeeShape&) {});
        Box(200, 20, [](TTeeShape& s) { s.SetShapeStyle(fosRoundRectangle); });
        Box(380, 20, [](TTeeShape& s) { s.SetShapeStyle(fosEllipse); });
        Box(560, 20, [](TTeeShape& s) {
            s.GetShadow()->SetSmooth(false);
            s.GetShadow()->SetColor(clNavy);
            s.SetShadowSize(6);
        });
        Box(740, 20, [](TTeeShape& s) { s.GetBrush()->SetStyle(bsClear); });
        // Row 2: gradients and a picture.
        const auto gradient = [](TTeeShape& s, TGradientDirection d) {
            s.GetGradient()->SetVisible(true);
            s.GetGradient()->SetStartColor(clYellow);
            s.GetGradient()->SetEndColor(clRed);
            s.GetGradient()->SetDirection(d);
        };
        Box(20, 130, [&](TTeeShape& s) { gradient(s, gdTopBottom); });
        Box(200, 130, [&](TTeeShape& s) {
            gradient(s, gdLeftRight);
            s.SetShapeStyle(fosRoundRectangle);
        });
        Box(380, 130, [&](TTeeShape& s) {
            gradient(s, gdFromCenter);
            s.SetShapeStyle(fosEllipse);
        });
        Box(560, 130, [&](TTeeShape& s) { s.GetPicture()->SetGraphic(Stripes.get()); });
        Box(740, 130, [&](TTeeShape& s) {
            s.GetPicture()->SetGraphic(Stripes.get());
            s.SetShapeStyle(fosEllipse);
        });
        // Row 3: bevels and turned boxes.
        Box(20, 240, [](TTeeShape& s) {
            s.SetBevel(bvRaised);
            s.SetBevelWidth(4);
            s.SetColor(clSilver);
        });
        Box(200, 240, [](TTeeShape& s) {
            s.SetBevel(bvLowered);
            s.SetBevelWidth(4);
            s.SetColor(clSilver);
        });
        Box(380, 240, [](TTeeShape&) {}, 30);
        Box(560, 240, [&](TTeeShape& s) { gradient(s, gdTopBottom); }, 30);
        // Turned by 90 degrees about its centre (815, 275), the box covers y 200 to 350 and just
        // fits between the row above and the one below.
        Box(740, 240, [](TTeeShape& s) { s.SetColor(clLime); }, 90);
        // Row 4: see-through boxes over a dark band.
        TCanvas3D* canvas = Panel->GetCanvas3D();
        // The band must be drawn before the boxes of this row, since they blend with what is
        // already on the canvas.
        canvas->GetBrush()->SetColor(clNavy);
        canvas->GetPen()->SetStyle(psClear);
        canvas->FillRect(TRect{10, 380, 890, 400});
        Box(20, 355, [](TTeeShape& s) { s.SetTransparency(50); });
        Box(200, 355, [&](TTeeShape& s) {
            gradient(s, gdTopBottom);
            s.SetTransparency(50);
        });
        Box(380, 355, [](TTeeShape& s) {
            s.SetTransparency(50);
            s.GetShadow()->SetTransparency(50);
            s.SetShapeStyle(fosRoundRectangle);
        });
        Box(560, 355, [](TTeeShape& s) {
            s.SetTransparency(70);
            s.SetShapeStyle(fosEllipse);
            s.SetColor(clRed);
        });
        Box(740, 355, [](TTeeShape& s) { s.SetTransparent(true); });
        // Row 5: HTML texts.
        Text(20, 460, "<B>bold</B> <I>italic</I> <U>under</U> <STRIKE>struck</STRIKE>");
        Text(20, 480, "<FONT color=#FF0000 size=14>red 14</FONT> <PRE>fixed</PRE> <BIG>big</>");
        Text(20, 505, "H<SUB>2</SUB>O and x<SUPER>2</SUPER> + y<SUPER>2</SUPER>");
        Text(20, 525, "a &amp;lt; b &amp; c<BR>second line");
        Text(20, 565, "<IMG src=none> after the placeholder");
        const char* headings[] = {"<H1>H1</>", "<H2>H2</>", "<H3>H3</>",
                                  "<H4>H4</>", "<H5>H5</>", "<H6>H6</>"};
        // Three headings to a row: i = 4 gives column 1 and row 1, so H5 lands at (430, 495).
        for (Integer i = 0; i < 6; ++i)
            Text(300 + 130 * (i % 3), 425 + 70 * (i / 3), headings[i]);
        Text(600, 570, "rule:<HR>");
        Text(600, 545, "<CENTER>centred</CENTER>");
    }

    // Declared first, so it is destroyed after the other members.
    TTestHarness Harness;
    TForm* Form = nullptr;
    TShapeGalleryPanel* Panel = nullptr;
    std::unique_ptr<TBitmap> Stripes;
};

} // namespace

TEST_F(ShapeGallery, EveryStyleEffectAndText)
{
    Form->Show();
    Harness.ProcessMessages();
    // Saved before the checks, so the picture is there to look at even when one fails.
    Harness.SaveCapture(Panel, EngineCaptureName("chart-shapes.png"));
    auto picture = Harness.Capture(Panel);
    TCanvas* c = picture->GetCanvas();
    EXPECT_EQ(c->GetPixel(95, 55), TColor(0xE0A040)) << "a plain box";
    // Both points lie in tinted cells, (10, 1) and (9, 0), so equal colours mean that the corner
    // was left unpainted.
    EXPECT_EQ(c->GetPixel(200, 20), c->GetPixel(199, 19)) << "a round corner shows the back";
    // 55 pixels into the box, which falls on a teal stripe whether the 40-pixel bitmap is
    // stretched to 150 or repeated.
    EXPECT_EQ(c->GetPixel(615, 165), clTeal) << "the picture";
    // Neither pure navy nor the pure fill colour may appear here: the pixel has to be a mix of the
    // two.
    EXPECT_NE(c->GetPixel(95, 390), clNavy) << "the band seen through a box";
    EXPECT_NE(c->GetPixel(95, 390), TColor(0xE0A040));
}

// The gallery on a real display (STATION_SCREENSHOT names a file to keep
// the screen in).
using ShapeGalleryRealDisplayTest = ShapeGallery;

// The alias reuses the fixture but gives this test a suite name of its own, so it can be selected
// apart from the capture test.
TEST_F(ShapeGalleryRealDisplayTest, ShownInARealWindow)
{
    STATION_REQUIRE_REAL_DISPLAY();
    TRealDisplay display(Harness);
    display.ShowForm(Form);
    // Without a paint of the gallery the comparison below would say little about the shapes.
    EXPECT_GE(Panel->Draws, 1);
    EXPECT_EQ(display.ScreenDifference(Form), 0) << "the screen shows the form as drawn";
    display.SaveScreen(ScreenshotPath());
}
