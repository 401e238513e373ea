#pragma once
// Framed shapes: the box behind a chart text (axis titles, label items,
// marks). A shape holds its fill brush, frame pen, colour and font and draws
// the box over ShapeBounds, optionally turned by an angle at a depth; the
// owner draws its text afterwards. Here the plain frame and fill; bevels,
// shadows, gradients and pictures join with the rest of the framed shapes.

#include "chart/TeCanvas/Geometry.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Graphics.h"

#include <memory>

class TChartBrush;
class TChartPen;
class TCustomTeePanel;
class TTeeFont;

class TTeeCustomShapeBrushPen : public TPersistent {
    STATION_CLASS(TTeeCustomShapeBrushPen, TPersistent)

public:
    TTeeCustomShapeBrushPen();
    ~TTeeCustomShapeBrushPen() override;

    // Brush, frame and Visible from another shape, without repainting.
    void Assign(TPersistent* Source) override;
    virtual void SetParent(TCustomTeePanel* Value) { FParent = Value; }
    TCustomTeePanel* GetParent() const { return FParent; }

    TChartBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TChartBrush* Value);
    TChartPen* GetFrame() const { return FFrame.get(); }
    TChartPen* GetPen() const { return FFrame.get(); }
    void SetFrame(TChartPen* Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Invalidates the parent panel, when there is one.
    void Repaint();
    void CanvasChanged(TObject* Sender);

protected:
    TCustomTeePanel* FParent = nullptr; // borrowed
    bool FVisible = true;

private:
    std::unique_ptr<TChartBrush> FBrush;
    std::unique_ptr<TChartPen> FFrame;
};

class TTeeCustomShape : public TTeeCustomShapeBrushPen {
    STATION_CLASS(TTeeCustomShape, TTeeCustomShapeBrushPen)

public:
    explicit TTeeCustomShape(TCustomTeePanel* Panel);
    ~TTeeCustomShape() override;

    // Colour, font and transparency from another shape, then the brush and frame.
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TTeeFont* GetFont() const { return FFont.get(); }
    void SetFont(TTeeFont* Value);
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
    // canvas; nothing when transparent.
    void DrawRectRotated(const TRect& Rect, Integer Angle = 0, Integer Z = 0);
    void DrawRectRotated(TCustomTeePanel* Panel, const TRect& Rect, Integer Angle, Integer Z);

protected:
    bool FTransparent = false;
    bool FTransparentByDefault = false;

private:
    TColor FColor = clWhite;
    std::unique_ptr<TTeeFont> FFont;
    TRect FShapeBounds;
};

// A framed shape with its properties published (sub-properties of charts).
class TTeeShape : public TTeeCustomShape {
    STATION_CLASS(TTeeShape, TTeeCustomShape)

public:
    using TTeeCustomShape::TTeeCustomShape;
    static void Publish(TPublisher<TTeeShape>& p);
};
