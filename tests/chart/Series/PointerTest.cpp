/*
 * Checks the shapes, shadows and margins of series pointers and the lines and arrow heads of
 * callouts. Each drawing test passes a lambda to DrawOn, which sets up the panel's 3D canvas over
 * a fresh white bitmap and runs it; the test then counts colours in that bitmap or looks at the
 * calls the panel's recorder kept. Pointers and callouts are built as locals around the fixture's
 * series, so they are gone before TearDown runs.
 */
#include "SeriesTestSupport.h"

#include "platform/rtl/SysUtils.h"

#include <functional>

namespace {

// Pointers and callouts of a series on the test panel, drawn straight onto
// an 80 x 80 white bitmap.
class PointerTest : public TSeriesFixture {
protected:
    // The base set-up has to run first, as it provides the panel that AddSeries puts the series
    // on.
    void SetUp() override
    {
        TSeriesFixture::SetUp();
        Series = AddSeries<TFastLineSeries>({});
    }
    void TearDown() override
    {
        // This switch is global. It is cleared after each test so that one that turned it on does
        // not change the arrow colours in the next.
        TeeCheckMarkArrowColor = false;
        TSeriesFixture::TearDown();
    }
    std::unique_ptr<TBitmap> DrawOn(const std::function<void(TCanvas3D*)>& Draw, bool Is3D = false)
    {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(80, 80);
        bitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
        bitmap->GetCanvas()->FillRect(TRect{0, 0, 80, 80});
        TCanvas3D* canvas = Panel->GetCanvas3D();
        // Without the buffer the drawing goes straight to the bitmap, which can then be read as
        // soon as Draw returns.
        canvas->SetUseBuffer(false);
        const TRect r{0, 0, 80, 80};
        canvas->InitWindow(bitmap->GetCanvas(), Panel->GetView3DOptions(), clWhite, Is3D, r);
        canvas->Projection(Is3D ? 20 : 0, r, r);
        // Cleared after the canvas is set up, so the recorder holds just the calls made by Draw.
        // They stay there after the return, until the next DrawOn.
        Panel->Recorder()->Calls.clear();
        Draw(canvas);
        return bitmap;
    }
    static Integer NotWhite(TBitmap* Picture)
    {
        return 80 * 80 - CountColor(Picture, TRect{0, 0, 80, 80}, clWhite);
    }

    TFastLineSeries* Series = nullptr;
};

TEST_F(PointerTest, NewPointerIsANineByNineBox)
{
    TSeriesPointer pointer(Series);
    EXPECT_EQ(pointer.GetStyle(), psRectangle);
    EXPECT_EQ(pointer.GetHorizSize(), 4);
    EXPECT_EQ(pointer.GetVertSize(), 4);
    EXPECT_TRUE(pointer.GetDraw3D());
    EXPECT_TRUE(pointer.GetDark3D());
    EXPECT_TRUE(pointer.GetInflateMargins());
    EXPECT_FALSE(pointer.GetShadow()->GetVisible());
    EXPECT_EQ(pointer.GetShadow()->GetSize(), 3);
    EXPECT_EQ(pointer.GetParent(), Panel);
    pointer.SetColor(clRed);
    auto picture = DrawOn([&](TCanvas3D*) {
        pointer.Prepare();
        pointer.Draw(20, 20);
    });
    // A size of 4 means 4 pixels to each side of the centre: 4 + 1 + 4 = 9, and 9 * 9 = 81. Around
    // 20 that covers 16 to 24, and the red inside is 7 * 7 = 49, which leaves a border one pixel
    // wide.
    EXPECT_EQ(NotWhite(picture.get()), 81);
    EXPECT_EQ(CountColor(picture.get(), TRect{16, 16, 25, 25}, clWhite), 0);
    EXPECT_EQ(CountColor(picture.get(), TRect{17, 17, 24, 24}, clRed), 49);
}

TEST_F(PointerTest, SizeMustBeAboveZero)
{
    TSeriesPointer pointer(Series);
    // Zero is the nearest value that is refused. Both sizes must still be 4 afterwards, so the
    // check has to come before either one is stored.
    for (const Integer size : {0, -3}) {
        try {
            pointer.SetSize(size);
            ADD_FAILURE() << size;
        } catch (const ChartException& e) {
            EXPECT_EQ(e.GetMessage(), "Pointer size must be greater than zero");
        }
        EXPECT_EQ(pointer.GetHorizSize(), 4);
        EXPECT_EQ(pointer.GetVertSize(), 4);
    }
    pointer.SetSize(6);
    EXPECT_EQ(pointer.GetSize(), 6);
}

// Only boxes, circles and hexagons cast a shadow; psNothing draws nothing at all.
TEST_F(PointerTest, ShadowOnlyUnderShapesThatHaveOne)
{
    TSeriesPointer pointer(Series);
    pointer.GetShadow()->SetVisible(true);
    // With smoothing off, the shadow can be found by counting its exact colour.
    pointer.GetShadow()->SetSmooth(false);
    pointer.SetColor(clRed);
    const struct {
        TSeriesPointerStyle Style;
        bool Shadow;
    } cases[] = {{psNothing, false}, {psRectangle, true}, {psCircle, true},
                 {psHexagon, true},  {psTriangle, false}, {psCross, false}};
    for (const auto& c : cases) {
        pointer.SetStyle(c.Style);
        auto picture = DrawOn([&](TCanvas3D*) {
            pointer.Prepare();
            pointer.Draw(30, 30);
        });
        const TColor shadow = pointer.GetShadow()->GetColor();
        EXPECT_EQ(CountColor(picture.get(), TRect{0, 0, 80, 80}, shadow) > 0, c.Shadow) << c.Style;
        if (c.Style == psNothing) {
            EXPECT_EQ(NotWhite(picture.get()), 0);
        }
    }
}

TEST_F(PointerTest, MarginsMakeRoomOnlyForAVisibleInflatingPointer)
{
    TSeriesPointer pointer(Series);
    Integer a = 2, b = 9;
    // A pointer of size 4 needs a margin of 5. The 2 is raised to that while the 9 is left alone:
    // a margin already large enough is not reduced or added to.
    pointer.CalcHorizMargins(a, b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 9);
    pointer.SetVisible(false);
    a = b = 0;
    pointer.CalcVerticalMargins(a, b);
    EXPECT_EQ(a, 0);
    // A pointer without a series has no depth to take its Z positions from and answers 0.
    TSeriesPointer loose(nullptr);
    EXPECT_EQ(loose.GetStartZ(), 0);
    EXPECT_EQ(loose.GetEndZ(), 0);
}

// A blend begun for a transparent marker ends even when the gradient path
// of a rotated 3D box returns early.
TEST_F(PointerTest, TransparentGradientBoxIn3DIsBlended)
{
    Panel->SetView3D(true);
    Panel->GetView3DOptions()->SetOrthogonal(false);
    TSeriesPointer pointer(Series);
    pointer.SetDraw3D(false);
    pointer.SetColor(clRed);
    pointer.GetGradient()->SetVisible(true);
    pointer.SetTransparency(50);
    auto picture = DrawOn(
        [&](TCanvas3D*) {
            pointer.Prepare();
            pointer.Draw(40, 40);
        },
        true);
    // At 50 % transparency no pixel may keep the full red. The check below makes sure that this is
    // not simply because nothing was drawn.
    EXPECT_EQ(CountColor(picture.get(), TRect{0, 0, 80, 80}, clRed), 0);
    EXPECT_GT(NotWhite(picture.get()), 20);
}

// ---- Callouts -----------------------------------------------------------------------------------

TEST_F(PointerTest, CalloutDefaults)
{
    TCallout callout(Series);
    EXPECT_TRUE(callout.GetVisible());
    EXPECT_FALSE(callout.GetDraw3D());
    EXPECT_TRUE(callout.GetFixedGradient());
    EXPECT_EQ(callout.GetArrowHead(), ahNone);
    EXPECT_EQ(callout.GetArrowHeadSize(), 8);
    EXPECT_EQ(callout.GetColor(), clBlack);
    // The callout used for marks starts out differently: hidden, with a white arrow.
    TMarksCallout marks(Series);
    EXPECT_FALSE(marks.GetVisible());
    EXPECT_EQ(marks.GetArrow()->GetColor(), clWhite);
    EXPECT_EQ(marks.GetLength(), 8);
}

TEST_F(PointerTest, ArrowHeadReplacesTheMarker)
{
    TCallout callout(Series);
    callout.GetArrow()->SetColor(clBlue);
    const struct {
        TArrowHeadStyle Head;
        size_t Arrows;
        size_t Markers;
    } cases[] = {{ahNone, 0, 1}, {ahLine, 1, 0}, {ahSolid, 1, 0}};
    for (const auto& c : cases) {
        callout.SetArrowHead(c.Head);
        auto picture = DrawOn([&](TCanvas3D*) {
            callout.Draw(clRed, TPoint{10, 60}, TPoint{}, TPoint{60, 10}, 0, false);
        });
        // An A entry is a recorded arrow and an R entry a marker's rectangle. With a head set, the
        // arrow takes the place of the marker, so the two are not drawn together.
        EXPECT_EQ(Panel->Recorder()->Of('A').size(), c.Arrows) << c.Head;
        EXPECT_EQ(Panel->Recorder()->Of('R').size(), c.Markers) << c.Head;
        EXPECT_GT(CountColor(picture.get(), TRect{0, 0, 80, 80}, clBlue), 40) << c.Head;
    }
    // The recorder still holds the last case, ahSolid. The arrow runs from the third point given
    // to Draw to the first, so its head is at 10,60.
    EXPECT_EQ(Panel->Recorder()->Of('A')[0], "60,10>10,60");
}

TEST_F(PointerTest, CheckedArrowColourStaysVisibleOnThePanel)
{
    TMarksCallout callout(Series);
    // Draws a level line from x = 10 to 70 at y = 40, so the pixel at 40,40 lies in its middle and
    // shows the colour used.
    auto draw = [&] {
        return DrawOn([&](TCanvas3D*) {
            callout.Draw(clRed, TPoint{10, 40}, false, 0, TPoint{70, 40}, TPoint{});
        });
    };
    EXPECT_EQ(draw()->GetCanvas()->GetPixel(40, 40), clWhite);
    TeeCheckMarkArrowColor = true;
    EXPECT_EQ(draw()->GetCanvas()->GetPixel(40, 40), clBlack);
    // Now the arrow and the panel are both black, and the checked colour turns to white.
    Panel->SetColor(clBlack);
    callout.GetArrow()->SetColor(clBlack);
    EXPECT_EQ(draw()->GetCanvas()->GetPixel(40, 40), clWhite);
}

TEST_F(PointerTest, ArrowLengthAndDistanceMoveTheMark)
{
    TMarksCallout callout(Series);
    callout.SetLength(8);
    callout.SetDistance(3);
    TSeriesMarkPosition position;
    position.TopLeft = TPoint{10, 50};
    position.ArrowEnd = TPoint{15, 60};
    position.ArrowStart = TPoint{15, 60};
    callout.ApplyArrowLength(position);
    EXPECT_EQ(position.TopLeft.Y, 39);
    EXPECT_EQ(position.ArrowEnd.Y, 49);
    EXPECT_EQ(position.ArrowStart.Y, 57);
}

} // namespace
