// Framed shapes: defaults, the creation steps descendants override, copying
// and streaming, each drawing step on a bitmap, the full-rotation branches
// through a recording canvas; the axis label items, the marks symbol and the
// engine unit's start-up.

#include "EngineTestSupport.h"

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/Startup.h"
#include "chart/TeeProcs/BackImage.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streaming.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <functional>

namespace {

// A panel that paints white and then hands its canvas to Paint.
class TShapePanel : public TCustomTeePanelExtended {
    STATION_CLASS(TShapePanel, TCustomTeePanelExtended)

public:
    explicit TShapePanel(TComponent* AOwner) : TCustomTeePanelExtended(AOwner)
    {
        // Without a bevel the panel adds no edge of its own to the pixels the tests read.
        SetBevelOuter(bvNone);
        SetColor(clWhite);
        SetBounds(0, 0, 200, 150);
    }
    // Called from InternalDraw while Draw has the canvas on the bitmap. The tests store lambdas
    // that capture locals by reference, so Picture has to be called while those locals are alive.
    std::function<void()> Paint_;
    std::unique_ptr<TBitmap> Picture()
    {
        auto bitmap = std::make_unique<TBitmap>();
        // 24 bits hold a colour in full, so a pixel read back can be compared for equality.
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(GetWidth(), GetHeight());
        Draw(bitmap->GetCanvas(), TRect{0, 0, GetWidth(), GetHeight()});
        return bitmap;
    }

protected:
    void InternalDraw(const TRect& R) override
    {
        TCanvas3D* canvas = GetCanvas3D();
        // The style is set along with the colour, since an earlier picture may have left another
        // style, such as a clear brush, in the same canvas.
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetBrush()->SetColor(clWhite);
        canvas->GetPen()->SetStyle(psClear);
        canvas->FillRect(R);
        // Made solid again so that Paint_ does not begin with the invisible pen used for the
        // background.
        canvas->GetPen()->SetStyle(psSolid);
        if (Paint_)
            Paint_();
    }
};

TColor PixelAt(TBitmap* Bitmap, Integer X, Integer Y)
{
    return Bitmap->GetCanvas()->GetPixel(X, Y);
}

// Records the calls the shape makes of the creation steps.
class TRecordingBrush : public TChartBrush {
    // Adds nothing but a type of its own, which a dynamic_cast can then find in the finished
    // shape.
    STATION_CLASS(TRecordingBrush, TChartBrush)

public:
    using TChartBrush::TChartBrush;
};

// Writes the creation steps into the caller's list as they happen. The overrides for the parent
// and the shadow show the two ways to change a step: SetParent passes on to the base class,
// InitShadow replaces it.
class TRecordingShape : public TTeeCustomShape {
    STATION_CLASS(TRecordingShape, TTeeCustomShape)

public:
    TRecordingShape(TCustomTeePanel* Panel, std::vector<String>& Calls)
        : TTeeCustomShape(Panel), FCalls(&Calls)
    {
        // Called here and not left to the base constructor, because a virtual call made during
        // base construction would not reach the overrides of this class. FCalls is already set by
        // now, which the overrides need.
        CreateOverridden(Panel);
    }
    void SetParent(TCustomTeePanel* Value) override
    {
        FCalls->push_back("SetParent");
        TTeeCustomShape::SetParent(Value);
    }

protected:
    TChartBrushClass GetBrushClass() override
    {
        FCalls->push_back("GetBrushClass");
        // Hands back a function that makes the brush, not a brush; the shape's creation code calls
        // it.
        return &NewChartBrush<TRecordingBrush>;
    }
    void InitShadow(TTeeShadow* Shadow) override
    {
        FCalls->push_back("InitShadow");
        // The base version is not called, so red and 7 stand in place of the usual black and 3.
        Shadow->InitValues(clRed, 7);
    }

private:
    // Not owned. The list must outlive the shape, which writes to it from its overrides.
    std::vector<String>* FCalls;
};

// A canvas that records the 3D outlines and front-plane brackets, and
// reports full rotation when told to.
class TRecordingCanvas : public TTeeCanvas3D {
public:
    // Returned by GetSupportsFullRotation. It is set before drawing to choose which branch the
    // shape takes.
    bool Full = false;
    std::vector<String> Calls;
    bool GetSupportsFullRotation() override { return Full; }
    // Like the other overrides here, it notes the call and then draws as usual, so the picture is
    // still made. Of the arguments just Z is kept, as the depth is what the test compares.
    void RectangleWithZ(const TRect& R, Integer Z) override
    {
        Calls.push_back("RectangleWithZ " + IntToStr(Z));
        TTeeCanvas3D::RectangleWithZ(R, Z);
    }
    void EllipseWithZ(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) override
    {
        Calls.push_back("EllipseWithZ " + IntToStr(Z));
        TTeeCanvas3D::EllipseWithZ(X1, Y1, X2, Y2, Z);
    }
    void PolygonWithZ(const TPoint* Points, Integer High, Integer Z) override
    {
        Calls.push_back("PolygonWithZ " + IntToStr(Z));
        TTeeCanvas3D::PolygonWithZ(Points, High, Z);
    }
    void FrontPlaneBegin() override
    {
        Calls.push_back("FrontPlaneBegin");
        TTeeCanvas3D::FrontPlaneBegin();
    }
};

// A component publishing a shape, for the stream round trip.
class TShapeHolder : public TComponent {
    STATION_CLASS(TShapeHolder, TComponent)

public:
    explicit TShapeHolder(TComponent* AOwner) : TComponent(AOwner), FShape(nullptr) {}
    // The name given here is the prefix in the stream text, as in Shape.ShadowSize.
    static void Publish(TPublisher<TShapeHolder>& p) { STATION_PROPERTY(p, Shape); }
    TTeeShape* GetShape() { return &FShape; }
    // Copies the settings into the holder's own shape, so a pointer from GetShape stays valid.
    void SetShape(TTeeShape* Value) { FShape.Assign(Value); }

private:
    TTeeShape FShape;
};

TShapeHolder* ReadHolder(TShapeHolder* Holder, const String& Properties)
{
    // Properties must be empty or end with a line break, because the closing "end" is appended
    // directly to it. For one size line the text becomes the object header, the line and then
    // "end".
    TStringStream stream("object H: TShapeHolder\n" + Properties + "end\n");
    ReadComponentFromStream(&stream, Holder);
    return Holder;
}

} // namespace

// ---- Model -----------------------------------------------------------------------------------

TEST(FramedShapes, ANewShape)
{
    // A shape can be built and read without a panel.
    TTeeShape shape(nullptr);
    EXPECT_TRUE(shape.GetVisible());
    EXPECT_EQ(shape.GetColor(), clWhite);
    EXPECT_EQ(shape.GetBrush()->GetStyle(), bsSolid);
    ASSERT_NE(shape.GetShadow(), nullptr);
    EXPECT_TRUE(shape.GetShadow()->GetVisible());
    EXPECT_EQ(shape.GetShadowColor(), clBlack);
    EXPECT_EQ(shape.GetShadow()->GetHorizSize(), 3);
    EXPECT_EQ(shape.GetShadow()->GetVertSize(), 3);
    EXPECT_FALSE(shape.GetShadow()->IsColorStored()) << "black 3 are the shadow's defaults";
    EXPECT_TRUE(shape.GetFrame()->GetVisible());
    // Pen and frame are two names for one object, so a change through either shows in both.
    EXPECT_EQ(shape.GetPen(), shape.GetFrame());
    EXPECT_EQ(shape.GetShapeStyle(), fosRectangle);
    EXPECT_EQ(shape.GetRoundSize(), 16);
    EXPECT_EQ(shape.GetBevel(), bvNone);
    EXPECT_EQ(shape.GetBevelWidth(), 2);
    EXPECT_FALSE(shape.GetTransparent());
    EXPECT_EQ(shape.GetTransparency(), 0);
    EXPECT_EQ(shape.GetTextFormat(), ttfNormal);
    // The gradient and the picture exist only once asked for. These checks must come before any
    // GetGradient or GetPicture, which would create them.
    EXPECT_FALSE(shape.HasGradient());
    EXPECT_FALSE(shape.HasPicture());

    shape.SetShapeBounds(TRect{10, 20, 109, 69});
    // The bottom edge is inclusive: top 20 plus height 10 minus 1 gives 29.
    shape.SetHeight(10);
    EXPECT_EQ(shape.GetShapeBounds().Bottom, 29);
    shape.SetShadowSize(5);
    EXPECT_EQ(shape.GetShadow()->GetHorizSize(), 5);
    EXPECT_EQ(shape.GetShadow()->GetVertSize(), 5);
    // The sizes are now 5 across and 8 down, so the single size reads as 8.
    shape.GetShadow()->SetVertSize(8);
    EXPECT_EQ(shape.GetShadowSize(), 8) << "the larger of the two";
}

TEST(FramedShapes, CreationStepsReachTheOverridesInOrder)
{
    std::vector<String> calls;
    TRecordingShape shape(nullptr, calls);
    // The parent is set first, then the brush is made, then the shadow gets its values.
    // Descendants may count on this order.
    EXPECT_EQ(calls, (std::vector<String>{"SetParent", "GetBrushClass", "InitShadow"}));
    EXPECT_NE(dynamic_cast<TRecordingBrush*>(shape.GetBrush()), nullptr);
    EXPECT_EQ(shape.GetBrush()->GetStyle(), bsSolid);
    EXPECT_EQ(shape.GetShadowColor(), clRed);
    EXPECT_EQ(shape.GetShadowSize(), 7);
    // The marks choose their gradient class and their shadow.
    TSeriesMarks marks(nullptr);
    auto* gradient = dynamic_cast<TSeriesMarksGradient*>(marks.GetGradient());
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetDirection(), gdRightLeft);
    EXPECT_EQ(gradient->GetStartColor(), clSilver);
    EXPECT_EQ(gradient->GetEndColor(), clWhite);
    EXPECT_EQ(marks.GetShadowColor(), TColor(0x808080));
    EXPECT_EQ(marks.GetShadowSize(), 3);
}

TEST(FramedShapes, CopiesAndTheirErrors)
{
    // The values differ from those of a new shape, for instance bevel width 4 against 2 and round
    // size 9 against 16, so a property that Assign left out would show up below.
    TTeeShape source(nullptr);
    source.SetBevel(bvRaised);
    source.SetBevelWidth(4);
    source.SetColor(clRed);
    source.GetFont()->SetSize(20);
    source.GetGradient()->SetVisible(true);
    source.SetShapeStyle(fosEllipse);
    source.SetRoundSize(9);
    source.SetShadowColor(clBlue);
    source.SetTextFormat(ttfHtml);
    source.SetTransparent(true);
    source.SetTransparency(30);
    source.GetBrush()->SetStyle(bsCross);
    source.SetVisible(false);

    TTeeShape copy(nullptr);
    // Called for its side effect: it creates a picture in the copy, which Assign then has to
    // remove because the source has none.
    copy.GetPicture();
    copy.Assign(&source);
    EXPECT_EQ(copy.GetBevel(), bvRaised);
    EXPECT_EQ(copy.GetBevelWidth(), 4);
    EXPECT_EQ(copy.GetColor(), clRed);
    EXPECT_EQ(copy.GetFont()->GetSize(), 20);
    ASSERT_TRUE(copy.HasGradient());
    EXPECT_TRUE(copy.GetGradient()->GetVisible());
    EXPECT_FALSE(copy.HasPicture()) << "the source has none";
    EXPECT_EQ(copy.GetShapeStyle(), fosEllipse);
    EXPECT_EQ(copy.GetRoundSize(), 9);
    EXPECT_EQ(copy.GetShadowColor(), clBlue);
    EXPECT_EQ(copy.GetTextFormat(), ttfHtml);
    EXPECT_TRUE(copy.GetTransparent());
    EXPECT_EQ(copy.GetTransparency(), 30);
    EXPECT_EQ(copy.GetBrush()->GetStyle(), bsCross);
    EXPECT_FALSE(copy.GetVisible());

    TChartPen pen;
    // A pen is no shape, so there is nothing to copy and the conversion error is raised.
    EXPECT_THROW(copy.Assign(&pen), EConvertError);
    // Null drops the part altogether. GetShadow then returns null, so code that reads a shape's
    // shadow has to allow for that.
    copy.SetShadow(nullptr);
    EXPECT_EQ(copy.GetShadow(), nullptr);
    copy.SetGradient(nullptr);
    EXPECT_FALSE(copy.HasGradient());
}

TEST(FramedShapes, StreamRoundTripAndOldShadowProperties)
{
    TShapeHolder holder(nullptr);
    // The name is written into the header of the text. The second holder starts without one and
    // takes it from there, or the two texts could not be equal.
    static_cast<TComponent&>(holder).SetName("H");
    TTeeShape* shape = holder.GetShape();
    shape->SetBevel(bvLowered);
    shape->SetBevelWidth(3);
    shape->SetColor(clYellow);
    shape->GetFont()->SetSize(14);
    shape->GetGradient()->SetVisible(true);
    shape->GetGradient()->SetStartColor(clRed);
    shape->SetRoundSize(20);
    shape->GetShadow()->SetColor(clGreen);
    shape->GetShadow()->SetHorizSize(6);
    shape->SetShapeStyle(fosRoundRectangle);
    shape->SetTransparent(true);
    shape->SetVisible(false);
    const String text = ComponentToText(&holder);
    // The two old names are accepted when reading, as the cases further down show, but are not
    // written; the shadow's settings go out under the shadow itself.
    EXPECT_EQ(text.find("ShadowColor"), String::npos) << text;
    EXPECT_EQ(text.find("ShadowSize"), String::npos) << text;

    TShapeHolder back(nullptr);
    TStringStream stream(text);
    ReadComponentFromStream(&stream, &back);
    // Comparing the texts covers all that was written. The direct checks after it guard against a
    // property that is missing from both texts, which would still make them equal.
    EXPECT_EQ(ComponentToText(&back), text);
    EXPECT_EQ(back.GetShape()->GetShadow()->GetHorizSize(), 6);
    EXPECT_EQ(back.GetShape()->GetShapeStyle(), fosRoundRectangle);
    EXPECT_TRUE(back.GetShape()->GetTransparent());

    struct Case {
        const char* Name;
        const char* Lines;
        TColor Color;
        Integer Horiz;
        Integer Vert;
    };
    // A size fills both directions and leaves the colour black; a colour leaves both sizes at 3.
    // The number 65280 is 0xFF00 in decimal.
    const Case cases[] = {
        {"size sets both", "  Shape.ShadowSize = 5\n", clBlack, 5, 5},
        {"colour by name", "  Shape.ShadowColor = clRed\n", clRed, 3, 3},
        {"colour as a number", "  Shape.ShadowColor = 65280\n", TColor(0xFF00), 3, 3},
    };
    for (const Case& c : cases) {
        // A new holder for each case, so no shadow setting carries over from the one before.
        TShapeHolder read(nullptr);
        ReadHolder(&read, c.Lines);
        EXPECT_EQ(read.GetShape()->GetShadowColor(), c.Color) << c.Name;
        EXPECT_EQ(read.GetShape()->GetShadow()->GetHorizSize(), c.Horiz) << c.Name;
        EXPECT_EQ(read.GetShape()->GetShadow()->GetVertSize(), c.Vert) << c.Name;
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

TEST(FramedShapeDrawing, EachStepOnABitmap)
{
    TShapePanel panel(nullptr);
    // The panel is 200 x 150, which leaves at least 40 pixels around the box for the shadow and
    // for the turned shapes.
    const TRect box{40, 40, 140, 100}; // centre (90, 70)
    const TColor white = clWhite;
    const auto isWhite = [&](TColor C) { return C == white; };
    const auto notWhite = [&](TColor C) { return C != white; };
    // Wraps the comparison in a std::function and keeps the expected colour by value, so the
    // result can be stored in the table of checks.
    const auto is = [](TColor Expected) {
        return std::function<bool(TColor)>([Expected](TColor C) { return C == Expected; });
    };
    // White at half strength over black comes out near 128. The range from 101 to 155 leaves room
    // for rounding in the blend.
    const auto grey = [](TColor C) {
        const TRGB rgb = RGBValue(C);
        return rgb.Red > 100 && rgb.Red < 156 && rgb.Green > 100 && rgb.Green < 156;
    };
    struct Check {
        Integer X;
        Integer Y;
        std::function<bool(TColor)> Test;
    };
    struct Case {
        const char* Name;
        std::function<void(TTeeShape&)> Set;
        Integer Angle;
        std::vector<Check> Checks;
        // Defaults to false, so the cases drawn on the white panel can leave it out.
        bool BlackUnder = false;
    };
    // One plain colour, so the pixel at the centre is lime however the 2 x 2 bitmap is fitted to
    // the box. It is declared before the table because a lambda there refers to it.
    auto picture = std::make_shared<TBitmap>();
    picture->SetSize(2, 2);
    picture->GetCanvas()->GetBrush()->SetColor(clLime);
    picture->GetCanvas()->FillRect(TRect{0, 0, 2, 2});
    // The points are chosen to tell the parts apart. The frame is at x 40 and the bevel just
    // inside it at 41; x 141 and y 101 are past the box, where only the shadow reaches. Turned by
    // 90 degrees about (90, 70), the box covers x 60 to 120 and y 20 to 120, so (90, 30) becomes
    // navy and (45, 70) white.
    const std::vector<Case> cases = {
        {"fill, frame and shadow", [](TTeeShape&) {}, 0,
         {{90, 70, is(clNavy)}, {40, 70, is(clBlack)}, {141, 70, notWhite}, {90, 101, notWhite}}},
        {"transparent draws nothing", [](TTeeShape& s) { s.SetTransparent(true); }, 0,
         {{90, 70, isWhite}, {40, 70, isWhite}, {141, 70, isWhite}}},
        {"clear brush: no shadow", [](TTeeShape& s) { s.GetBrush()->SetStyle(bsClear); }, 0,
         {{90, 70, isWhite}, {40, 70, is(clBlack)}, {141, 70, isWhite}, {90, 101, isWhite}}},
        {"round corners", [](TTeeShape& s) { s.SetShapeStyle(fosRoundRectangle); }, 0,
         {{40, 40, isWhite}, {90, 40, is(clBlack)}, {90, 70, is(clNavy)}}},
        {"ellipse", [](TTeeShape& s) { s.SetShapeStyle(fosEllipse); }, 0,
         {{42, 42, isWhite}, {90, 70, is(clNavy)}, {90, 40, is(clBlack)}}},
        {"gradient instead of the brush",
         [](TTeeShape& s) {
             // With the same colour at both ends every point of the gradient is red, so the check
             // needs no knowledge of how the colours are blended.
             s.GetGradient()->SetVisible(true);
             s.GetGradient()->SetStartColor(clRed);
             s.GetGradient()->SetEndColor(clRed);
         },
         0, {{90, 70, is(clRed)}}},
        {"picture before the gradient",
         [&](TTeeShape& s) {
             // Both fills are switched on, so lime at the centre shows that the picture wins.
             s.GetGradient()->SetVisible(true);
             s.GetPicture()->SetGraphic(picture.get());
         },
         0, {{90, 70, is(clLime)}, {40, 70, is(clBlack)}}},
        {"raised bevel", [](TTeeShape& s) { s.SetBevel(bvRaised); }, 0,
         {{41, 70, is(ColorToRGB(clBtnHighlight))}, {138, 70, is(ColorToRGB(clBtnShadow))}}},
        {"lowered bevel", [](TTeeShape& s) { s.SetBevel(bvLowered); }, 0,
         {{41, 70, is(ColorToRGB(clBtnShadow))}, {138, 70, is(ColorToRGB(clBtnHighlight))}}},
        {"turned 90 degrees", [](TTeeShape&) {}, 90,
         {{90, 30, is(clNavy)}, {45, 70, isWhite}, {90, 70, is(clNavy)}}},
        {"turned 30 degrees: no bevel", [](TTeeShape& s) { s.SetBevel(bvRaised); }, 30,
         {{90, 70, is(clNavy)}, {41, 42, isWhite}}},
        {"half see-through over black",
         [](TTeeShape& s) {
             // White over the white panel would stay white whatever the transparency, so this case
             // asks for black underneath.
             s.SetColor(clWhite);
             s.SetTransparency(50);
         },
         0, {{90, 70, grey}}, true},
    };
    for (const Case& c : cases) {
        TTeeShape shape(&panel);
        // Set before the case's own settings, which may replace it, as the half see-through case
        // does.
        shape.SetColor(clNavy);
        c.Set(shape);
        // The lambda refers to this round's shape and case, so the picture has to be taken before
        // the round ends. The next round replaces it.
        panel.Paint_ = [&] {
            // Painted before the shape, which blends with it, and large enough to lie under the
            // shadow too.
            if (c.BlackUnder) {
                TCanvas3D* canvas = panel.GetCanvas3D();
                canvas->GetBrush()->SetColor(clBlack);
                canvas->GetPen()->SetStyle(psClear);
                canvas->FillRect(TRect{20, 20, 180, 130});
            }
            shape.DrawRectRotated(box, c.Angle, 0);
        };
        // One picture serves all the checks of the case.
        auto bitmap = panel.Picture();
        for (const Check& check : c.Checks)
            EXPECT_TRUE(check.Test(PixelAt(bitmap.get(), check.X, check.Y)))
                << c.Name << " at " << check.X << "," << check.Y << ": "
                << ColorToString(PixelAt(bitmap.get(), check.X, check.Y));
    }
}

// Draws each case twice, with the shadow hidden and shown, on a canvas that either claims full
// rotation or does not.
TEST(FramedShapeDrawing, FullRotationTakesTheDepthBranches)
{
    // The outline calls (shadow hidden), and whether the shadow is drawn in
    // the front plane (shadow shown).
    struct Case {
        const char* Name;
        bool Full;
        TChartObjectShapeStyle Style;
        Integer Angle;
        // Compared in full and in order, so an extra outline call fails the case as well as a
        // missing one.
        std::vector<String> Calls;
    };
    // A turned shape is outlined as a polygon on either kind of canvas. Unturned, the flat canvas
    // gets none of the recorded calls, while full rotation uses the versions with a depth; a round
    // rectangle is outlined there as a plain one.
    const Case cases[] = {
        {"flat canvas", false, fosRectangle, 0, {}},
        {"flat canvas, turned", false, fosEllipse, 30, {"PolygonWithZ 5"}},
        {"full rotation: rectangle at depth", true, fosRectangle, 0, {"RectangleWithZ 5"}},
        {"full rotation: round rectangle at depth", true, fosRoundRectangle, 0,
         {"RectangleWithZ 5"}},
        {"full rotation: ellipse at depth", true, fosEllipse, 0, {"EllipseWithZ 5"}},
        {"full rotation, turned", true, fosRectangle, 30, {"PolygonWithZ 5"}},
    };
    for (const Case& c : cases)
        for (const bool shadow : {false, true}) {
            TShapePanel panel(nullptr);
            // Handed to the panel and not deleted here; the pointer is kept to set Full and to
            // read the calls afterwards.
            auto* canvas = new TRecordingCanvas;
            canvas->Full = c.Full;
            panel.SetInternalCanvas(canvas);
            TTeeShape shape(&panel);
            shape.SetShapeStyle(c.Style);
            shape.GetGradient()->SetVisible(true);
            shape.GetShadow()->SetVisible(shadow);
            shape.GetShadow()->SetSmooth(false);
            panel.Paint_ = [&] {
                // Drops whatever the panel's own background drawing recorded, leaving the calls
                // made by the shape.
                canvas->Calls.clear();
                // The last argument is the depth, the 5 at the end of the expected strings.
                shape.DrawRectRotated(TRect{40, 40, 140, 100}, c.Angle, 5);
            };
            panel.Picture();
            const std::vector<String>& calls = canvas->Calls;
            const bool frontPlane =
                std::find(calls.begin(), calls.end(), "FrontPlaneBegin") != calls.end();
            // With the shadow shown, the front plane is expected just on the flat canvas. The full
            // list is not compared here, since drawing the shadow may add calls of its own.
            if (shadow)
                EXPECT_EQ(frontPlane, !c.Full) << c.Name;
            else
                EXPECT_EQ(calls, c.Calls) << c.Name;
        }
}

// ---- Axis items, marks symbol, engine unit --------------------------------------------------

TEST_F(TEngineFixture, AxisItemsAddClearAndCopy)
{
    TAxisItems* items = &Panel->GetLeftAxis()->GetItems();
    EXPECT_TRUE(items->GetAutomatic());
    // Adding an item by hand turns the automatic labels off.
    items->Add(1.5);
    items->Add(3, "three");
    EXPECT_FALSE(items->GetAutomatic());
    EXPECT_TRUE(items->Get(1)->GetTransparent());
    EXPECT_TRUE(items->Get(1)->GetTransparentByDefault());
    EXPECT_EQ(items->Get(1)->GetParent(), Panel);
    EXPECT_EQ(items->Get(1)->GetOwnerItems(), items);
    // With two items the valid indexes are 0 and 1. An index equal to the count throws, as does a
    // negative one.
    EXPECT_THROW(items->Get(2), EListError);
    EXPECT_THROW(items->Get(-1), EListError);

    TAxisItems* other = &Panel->GetRightAxis()->GetItems();
    // Changed before the copy, so the check below can tell that the format travels with the items.
    items->GetFormat()->SetColor(clRed);
    other->CopyFrom(*items);
    ASSERT_EQ(other->Count(), 2);
    EXPECT_EQ(other->Get(0)->GetValue(), 1.5);
    EXPECT_EQ(other->Get(1)->GetText(), "three");
    EXPECT_FALSE(other->GetAutomatic());
    EXPECT_EQ(other->GetFormat()->GetColor(), clRed);
    // A copy that emptied its target first would lose the items here, as source and target are the
    // same list.
    other->CopyFrom(*other);
    EXPECT_EQ(other->Count(), 2) << "a copy from itself changes nothing";
    EXPECT_EQ(other->Get(1)->GetText(), "three");

    items->Clear();
    EXPECT_EQ(items->Count(), 0);
    EXPECT_FALSE(items->GetAutomatic()) << "Clear leaves Auto off";
}

TEST(MarksSymbol, DrawnOnlyWhenVisibleAndOpaque)
{
    TSeriesMarksSymbol symbol(nullptr);
    EXPECT_FALSE(symbol.GetVisible());
    EXPECT_FALSE(symbol.GetTransparent());
    EXPECT_EQ(symbol.GetShadowSize(), 1);
    // The symbol has a default size of its own, 1 and not 3, and a value equal to the default is
    // not written to a stream.
    EXPECT_FALSE(symbol.GetShadow()->IsHorizStored()) << "1 is the stored default";
    struct Case {
        bool Visible;
        bool Transparent;
        bool Draws;
    };
    // All four combinations: the symbol is drawn when it is visible and not transparent.
    for (const Case c : {Case{false, false, false}, Case{true, false, true},
                         Case{true, true, false}, Case{false, true, false}}) {
        symbol.SetVisible(c.Visible);
        symbol.SetTransparent(c.Transparent);
        EXPECT_EQ(symbol.ShouldDraw(), c.Draws) << c.Visible << c.Transparent;
    }
}

TEST(EngineUnit, StartUpRegistersAndShutdownLetsGo)
{
    // Holds before the test calls anything, so the start-up has already run by this point.
    EXPECT_EQ(AxisPixelLimit, 67108863);
    const char* names[] = {"TChartAxisTitle", "TChartAxis", "TChartDepthAxis", "TSeriesMarks"};
    for (const char* name : names)
        EXPECT_NE(GetClass(name), nullptr) << name;
    TeEngineShutdown();
    for (const char* name : names)
        EXPECT_EQ(GetClass(name), nullptr) << name;
    // Cleared by hand, so the next check proves that the start-up sets the limit and that the old
    // value did not merely survive.
    AxisPixelLimit = 0;
    // Also puts the classes back for tests that run later in the same program and look them up by
    // name.
    TeEngineStartup();
    EXPECT_EQ(AxisPixelLimit, 67108863);
    for (const char* name : names)
        EXPECT_NE(GetClass(name), nullptr) << name;
    EXPECT_EQ(ClassGroupOf(TTeeFunction::StaticClass()), ClassGroupOf(TControl::StaticClass()));
}

namespace {

class TBitmapEditorTool : public TTeeCustomToolSeries {
    // Has a class name of its own but no image for it, so the search has to go on to the parent
    // class.
    STATION_CLASS(TBitmapEditorTool, TTeeCustomToolSeries)

public:
    using TTeeCustomToolSeries::TTeeCustomToolSeries;
};

} // namespace

TEST(EngineUnit, EditorImageDrawnAtItsPlace)
{
    TBitmapEditorTool tool(nullptr);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(10, 10);
    // A white ground makes any pixel the image touches stand out.
    target.GetCanvas()->GetBrush()->SetColor(clWhite);
    target.GetCanvas()->FillRect(TRect{0, 0, 10, 10});
    TeeDrawBitmapEditor(target.GetCanvas(), &tool, 3, 2);
    // The image starts exactly at (3, 2): its first pixel is red and the one to the left stays
    // white. Three rows from y 2 end at y 4, so y 5 is the first row below it.
    EXPECT_EQ(target.GetCanvas()->GetPixel(3, 2), clRed) << "the parent class's image";
    EXPECT_EQ(target.GetCanvas()->GetPixel(2, 2), clWhite);
    EXPECT_EQ(target.GetCanvas()->GetPixel(3, 5), clWhite) << "3 rows high";
}
