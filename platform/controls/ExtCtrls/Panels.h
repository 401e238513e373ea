#pragma once
// TCustomPanel, TPanel, TBevel, TShape, TImage.
//
// A panel draws its bevels and border inside its client area, so the
// client rectangle its aligned children get (AdjustClientRect) is the
// client area less BorderWidth and BevelWidth for each bevel that is not
// bvNone. BorderStyle bsSingle adds a window border outside it.

#include "platform/classes/ClassesTypes.h"
#include "platform/controls/CustomControl.h"
#include "platform/rtl/System.h"

#include <memory>

class TPen;
class TBrush;
class TPicture;
class TCanvas;

using TPanelBevel = TBevelCut;

// ---- TCustomPanel, TPanel -------------------------------------------------------------------
class TCustomPanel : public TCustomControl {
    STATION_CLASS(TCustomPanel, TCustomControl)
    STATION_MESSAGES(TCustomPanel)

public:
    explicit TCustomPanel(TComponent* AOwner);
    static void Publish(TPublisher<TCustomPanel>& p);

    // The caption's place between the left and right edges.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // These hide TWinControl's bevel-kind members: a panel draws its own
    // bevels in the client area.
    TPanelBevel GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    TBevelWidth GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    // Pixels of the panel's colour between the outer and the inner bevel.
    TBorderWidth GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(TBorderWidth Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Kept for form descriptions; there is no themed parent background to
    // show, so the panel paints its Color either way.
    bool GetParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value) { FParentBackground = Value; }
    bool GetFullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }

    void AdjustClientRect(TRect& Rect) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;

    void CMTextChanged(TMessage& Message);
    void CMCtl3DChanged(TMessage& Message);
    void WMSize(TWMSize& Message);

private:
    TAlignment FAlignment = taCenter;
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
    TBevelWidth FBevelWidth = 1;
    TBorderWidth FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FParentBackground = true;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
    STATION_CLASS(TPanel, TCustomPanel)

public:
    using TCustomPanel::TCustomPanel;
};

// ---- TBevel
// ---------------------------------------------------------------------------------------
STATION_ENUM(TBevelStyle, bsLowered, bsRaised)
STATION_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine,
             bsSpacer)

class TBevel : public TGraphicControl {
    STATION_CLASS(TBevel, TGraphicControl)

public:
    explicit TBevel(TComponent* AOwner);
    static void Publish(TPublisher<TBevel>& p);

    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// ---- TShape
// ---------------------------------------------------------------------------------------
STATION_ENUM(TShapeType, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)

class TShape : public TGraphicControl {
    STATION_CLASS(TShape, TGraphicControl)

public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;
    static void Publish(TPublisher<TShape>& p);

    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value);
    TPen* GetPen() const { return FPen.get(); }
    void SetPen(TPen* Value);
    TShapeType GetShape() const { return FShape; }
    void SetShape(TShapeType Value);

    // Repaints after a change of the pen or the brush.
    void StyleChanged(TObject* Sender);

protected:
    void Paint() override;

private:
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TShapeType FShape = stRectangle;
};

// ---- TImage
// ---------------------------------------------------------------------------------------
class TImage : public TGraphicControl {
    STATION_CLASS(TImage, TGraphicControl)

public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    static void Publish(TPublisher<TImage>& p);

    // The canvas of the picture's bitmap (an empty picture first becomes a
    // bitmap of the control's size). EInvalidOperation when the picture
    // holds another kind of graphic.
    TCanvas* GetCanvas();
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    bool GetProportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    void SetAutoSize(bool Value) override;

    // Where the picture is drawn in the client area.
    TRect DestRect();

protected:
    void Paint() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void PictureChanged(TObject* Sender);

private:
    std::unique_ptr<TPicture> FPicture;
    bool FCenter = false;
    bool FProportional = false;
    bool FStretch = false;
    bool FTransparent = false;
    bool FDrawing = false; // painting: the picture's change needs no repaint
};
