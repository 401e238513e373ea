#pragma once
// Shared pieces of the gradient, solid and pie tests: a chart canvas that
// records the primitives it is asked for (and still draws them), on a white
// bitmap, in 2D or with a projection set up as a panel would.

#include "CanvasTestSupport.h"

#include <functional>
#include <vector>

class TSolidsRecordingCanvas : public TTeeCanvas3D {
    STATION_CLASS(TSolidsRecordingCanvas, TTeeCanvas3D)

public:
    struct TShape {
        std::vector<TPoint> Points;
        TColor BrushColor;
        TBrushStyle BrushStyle;
        TColor BackColor;
    };
    struct TFill {
        TRect Rect;
        TColor StartColor;
        TColor EndColor;
        TGradientDirection Direction;
        Integer Balance;
    };

    void Polygon(const TPoint* Points, Integer High) override
    {
        Polygons.push_back(Shape(Points, High));
        TTeeCanvas3D::Polygon(Points, High);
    }
    void Polyline(const TPoint* Points, Integer High) override
    {
        Polylines.push_back(Shape(Points, High));
        TTeeCanvas3D::Polyline(Points, High);
    }
    using TTeeCanvas3D::Ellipse;
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) override
    {
        Ellipses.push_back(TRect{X1, Y1, X2, Y2});
        TTeeCanvas3D::Ellipse(X1, Y1, X2, Y2);
    }
    void GradientFill(const TRect& Rect, TColor StartColor, TColor EndColor,
                      TGradientDirection Direction, Integer Balance) override
    {
        Fills.push_back({Rect, StartColor, EndColor, Direction, Balance});
        if (!RecordFillsOnly)
            TTeeCanvas3D::GradientFill(Rect, StartColor, EndColor, Direction, Balance);
    }
    void Clear()
    {
        Polygons.clear();
        Polylines.clear();
        Ellipses.clear();
        Fills.clear();
    }

    std::vector<TShape> Polygons;
    std::vector<TShape> Polylines;
    std::vector<TRect> Ellipses;
    std::vector<TFill> Fills;
    bool RecordFillsOnly = false;

private:
    TShape Shape(const TPoint* Points, Integer High)
    {
        return {std::vector<TPoint>(Points, Points + High + 1), GetBrush()->GetColor(),
                GetBrush()->GetStyle(), GetBackColor()};
    }
};

// A white 24-bit bitmap with a recording canvas drawing on it directly,
// projected as one paint of a panel over the whole bitmap with a total depth
// of 100 when Is3D (the options as Setup leaves them: oblique at 45 degrees
// by default).
struct TSolidsScene {
    TSolidsScene(Integer Width, Integer Height, bool Is3D,
                 const std::function<void(TView3DOptions&)>& Setup = {})
    {
        Bitmap.SetPixelFormat(pf24bit);
        Bitmap.SetSize(Width, Height);
        if (Setup)
            Setup(Options);
        const TRect rect{0, 0, Width, Height};
        Canvas.SetUseBuffer(false);
        Canvas.InitWindow(Bitmap.GetCanvas(), &Options, clWhite, Is3D, rect);
        Canvas.Projection(100, rect, rect);
        Canvas.ResetState();
    }
    TColor Pixel(Integer X, Integer Y)
    {
        const auto* row = static_cast<const Byte*>(Bitmap.GetScanLine(Y));
        const Byte* p = row + 3 * X;
        return static_cast<TColor>(RGB(p[2], p[1], p[0]));
    }

    TBitmap Bitmap;
    TCanvasPanelStandIn Panel{nullptr};
    TView3DOptions Options{&Panel};
    TSolidsRecordingCanvas Canvas;
};

// A rotated view without perspective.
inline void SolidsRotatedView(TView3DOptions& O)
{
    O.SetOrthogonal(false);
    O.SetPerspective(0);
    O.SetElevation(330);
    O.SetRotation(330);
}
