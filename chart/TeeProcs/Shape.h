#pragma once
// Framed shapes: the box behind a chart text (titles, axis titles and
// items, marks, symbols). A shape holds the look of a box (brush, frame pen,
// colour, bevel, round corners, shadow, gradient, picture, transparency,
// font, text format) and draws the box over a rectangle, optionally turned
// by an angle at a depth; the owner places it (ShapeBounds) and draws its
// text afterwards.
//
// Creation: the brush class, the shadow's first values and the parent hook
// are the descendants' to choose (GetBrushClass, InitShadow, SetParent), but
// a C++ constructor never reaches an override. The constructors run these
// steps with their own class's choices; a descendant that overrides one of
// them calls CreateOverridden last in its constructor, which runs the steps
// again, in the same order, once the object is whole.

#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Pens.h"
#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/Published.h"
#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Graphics.h"

#include <memory>

class TBackImage;
class TCanvas3D;
class TCustomTeePanel;
class TFiler;
class TTeeFont;
class TTeeGradient;
class TTeeShadow;

STATION_ENUM(TChartObjectShapeStyle, fosRectangle, fosRoundRectangle, fosEllipse)
// Plain text or the HTML subset (Teehtml). The platform's TTextFormat is
// the canvas's text-rectangle flags, hence the chart's own name.
STATION_ENUM(TTeeTextFormat, ttfNormal, ttfHtml)

// Class references of the owned attribute objects: each makes an object of
// its class with the owner's change handler.
using TChartBrushClass = TChartBrush* (*)(TNotifyEvent OnChange);
using TTeeGradientClass = TTeeGradient* (*)(TNotifyEvent OnChange);
template <class T> TChartBrush* NewChartBrush(TNotifyEvent OnChange)
{
    return new T(OnChange);
}
template <class T> TTeeGradient* NewTeeGradient(TNotifyEvent OnChange)
{
    return new T(OnChange);
}

class TTeeCustomShapeBrushPen : public TPersistent {
    STATION_CLASS(TTeeCustomShapeBrushPen, TPersistent)

public:
    TTeeCustomShapeBrushPen();
    ~TTeeCustomShapeBrushPen() override;

    // From another shape its brush, frame and Visible (no repaint); anything
    // else raises the assignment error.
    void Assign(TPersistent* Source) override;
    virtual void SetParent(TCustomTeePanel* Value) { FParent = Value; }
    TCustomTeePanel* GetParent() const { return FParent; }

    TChartBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TChartBrush* Value);
    TChartPen* GetFrame() const { return FFrame.get(); }
    void SetFrame(TChartPen* Value) { SetPen(Value); }
    TChartPen* GetPen() const { return FFrame.get(); }
    void SetPen(TChartPen* Value);
    bool GetVisible() const { return FVisible; }
    // Through the parent's repainting setter when there is a parent.
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Invalidates the parent panel, when there is one.
    void Repaint();
    // The change handler of every owned attribute object.
    void CanvasChanged(TObject* Sender);

protected:
    // The brush's class; TChartBrush here.
    virtual TChartBrushClass GetBrushClass();
    // Makes the brush from GetBrushClass, unless it is of that class already.
    void CreateBrush();

    TCustomTeePanel* FParent = nullptr; // borrowed
    bool FVisible = true;

private:
    std::unique_ptr<TChartBrush> FBrush;
    TChartBrushClass FBrushClass = nullptr; // the class FBrush was made by
    std::unique_ptr<TChartPen> FFrame;
};

class TTeeCustomShape : public TTeeCustomShapeBrushPen {
    STATION_CLASS(TTeeCustomShape, TTeeCustomShapeBrushPen)

public:
    // Visible, white, solid, with a black 3-pixel shadow, round size 16,
    // bevel width 2; no gradient or picture until first read.
    explicit TTeeCustomShape(TCustomTeePanel* Panel);
    ~TTeeCustomShape() override;

    // From another shape every attribute (gradient and picture freed when
    // the source has none), then the brush, frame and Visible.
    void Assign(TPersistent* Source) override;
    // Reads the old "ShadowColor" and "ShadowSize"; never writes them.
    void DefineProperties(TFiler* Filer) override;

    TBevelCut GetBevel() const { return FBevel; }
    void SetBevel(TBevelCut Value);
    TBevelWidth GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TTeeFont* GetFont() const { return FFont.get(); }
    void SetFont(TTeeFont* Value);
    // Made on first read from GetGradientClass.
    TTeeGradient* GetGradient();
    bool HasGradient() const { return FGradient != nullptr; }
    // Nil frees the gradient; anything else is copied.
    void SetGradient(TTeeGradient* Value);
    // Made on first read.
    TBackImage* GetPicture();
    bool HasPicture() const { return FPicture != nullptr; }
    // Nil frees the picture; anything else is copied. Repaints.
    void SetPicture(TBackImage* Value);
    Integer GetRoundSize() const { return FRoundSize; }
    void SetRoundSize(Integer Value);
    // Nil after SetShadow(nil); drawing then has no shadow.
    TTeeShadow* GetShadow() const { return FShadow.get(); }
    // Nil frees the shadow; anything else is copied.
    void SetShadow(TTeeShadow* Value);
    TColor GetShadowColor() const;
    void SetShadowColor(TColor Value);
    // The larger of the shadow's sizes; setting sets both.
    Integer GetShadowSize() const;
    void SetShadowSize(Integer Value);
    TChartObjectShapeStyle GetShapeStyle() const { return FShapeStyle; }
    void SetShapeStyle(TChartObjectShapeStyle Value);
    TTeeTextFormat GetTextFormat() const { return FTextFormat; }
    void SetTextFormat(TTeeTextFormat Value);
    // Percent of see-through of the whole box.
    TTeeTransparency GetTransparency() const { return FTransparency; }
    void SetTransparency(TTeeTransparency Value);
    // True: nothing of the box is drawn.
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // The value of Transparent that is not streamed.
    bool GetTransparentByDefault() const { return FTransparentByDefault; }
    void SetTransparentByDefault(bool Value) { FTransparentByDefault = Value; }
    bool IsTransparentStored() const { return FTransparent != FTransparentByDefault; }

    // Where the box is drawn; set by the owner before drawing.
    const TRect& GetShapeBounds() const { return FShapeBounds; }
    void SetShapeBounds(const TRect& Value) { FShapeBounds = Value; }
    Integer GetWidth() const { return FShapeBounds.Right - FShapeBounds.Left + 1; }
    void SetWidth(Integer Value) { FShapeBounds.Right = FShapeBounds.Left + Value - 1; }
    Integer GetHeight() const { return FShapeBounds.Bottom - FShapeBounds.Top + 1; }
    void SetHeight(Integer Value) { FShapeBounds.Bottom = FShapeBounds.Top + Value - 1; }

    void Draw() { DrawRectRotated(FShapeBounds, 0, 0); }
    // The box over Rect turned by Angle degrees at depth Z on the parent's
    // canvas: shadow, fill (picture, else gradient, else brush), frame,
    // bevel, all blended by Transparency. Nothing when transparent.
    void DrawRectRotated(const TRect& Rect, Integer Angle = 0, Integer Z = 0);
    // The same on Panel's canvas. Projected false draws a turned outline
    // flat, for a box whose corners were projected already.
    void DrawRectRotated(TCustomTeePanel* Panel, const TRect& Rect, Integer Angle, Integer Z,
                         bool Projected = true);

protected:
    // The gradient's class; TTeeGradient here.
    virtual TTeeGradientClass GetGradientClass();
    // The shadow's first values (also its defaults): black, 3 pixels.
    virtual void InitShadow(TTeeShadow* Shadow);
    // Runs SetParent(Panel), the brush from GetBrushClass and InitShadow
    // again, now reaching the overrides. Last in a constructor of a
    // descendant that overrides one of them.
    void CreateOverridden(TCustomTeePanel* Panel);

    bool FTransparent = false;
    bool FTransparentByDefault = false;

private:
    void PictureChanged(TObject* Sender);
    // Step 3 of drawing: the shadow, and its copy under a see-through box.
    void DrawShadow(TCanvas3D* Canvas, const TRect& Rect, const TFourPoints* Corners, Integer Z,
                    bool Projected);
    // The outline with the canvas's current pen and brush.
    void DrawOutline(TCanvas3D* Canvas, const TRect& Rect, const TFourPoints* Corners, Integer Z,
                     bool Projected);
    void DrawFill(TCustomTeePanel* Panel, const TRect& Rect, const TFourPoints* Corners,
                  Integer Z);

    TBevelCut FBevel = bvNone;
    TBevelWidth FBevelWidth = 2;
    TColor FColor = clWhite;
    std::unique_ptr<TTeeFont> FFont;
    Integer FRoundSize = 16;
    std::unique_ptr<TTeeShadow> FShadow;
    TChartObjectShapeStyle FShapeStyle = fosRectangle;
    TTeeTextFormat FTextFormat = ttfNormal;
    std::unique_ptr<TTeeGradient> FGradient;
    std::unique_ptr<TBackImage> FPicture;
    TTeeTransparency FTransparency = 0;
    TRect FShapeBounds;
};

// Publishes the look descendants share: Bevel, BevelWidth, Font, Gradient,
// Picture, Shadow, ShapeStyle, Transparency (the attribute classes must be
// complete where it is used).
template <class S> void PublishShapeLook(TPublisher<S>& p)
{
    p.Property("Bevel", &S::GetBevel, &S::SetBevel).Default(bvNone);
    p.Property("BevelWidth", &S::GetBevelWidth, &S::SetBevelWidth).Default(2);
    p.Property("Font", &S::GetFont, &S::SetFont);
    p.Property("Gradient", &S::GetGradient, &S::SetGradient);
    p.Property("Picture", &S::GetPicture, &S::SetPicture);
    p.Property("Shadow", &S::GetShadow, &S::SetShadow);
    p.Property("ShapeStyle", &S::GetShapeStyle, &S::SetShapeStyle).Default(fosRectangle);
    p.Property("Transparency", &S::GetTransparency, &S::SetTransparency)
        .Default(TTeeTransparency(0));
}

// A framed shape with its properties published, for a chart's sub-properties.
class TTeeShape : public TTeeCustomShape {
    STATION_CLASS(TTeeShape, TTeeCustomShape)

public:
    using TTeeCustomShape::TTeeCustomShape;
    static void Publish(TPublisher<TTeeShape>& p);
};
