/*
 * Implements a panel that can hold other controls, and three lighter controls that paint a bevel,
 * a geometric shape or a picture. Property setters return early when nothing changes; otherwise
 * they store the value and ask for a repaint, and the panel also realigns its children or
 * recreates its window where the property demands it. The shape and the image own their pen, brush
 * and picture and listen to OnChange, so editing those objects directly also updates the control.
 * For the image, both routes meet in PictureChanged, which settles size and opacity before
 * repainting.
 */
#include "platform/controls/ExtCtrls/Panels.h"

#include "platform/graphics/GdiThemed.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

// Sections: TCustomPanel, TBevel, TShape, TImage.

STATION_MESSAGE_MAP_BEGIN(TCustomPanel)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE(CM_CTL3DCHANGED, CMCtl3DChanged)
STATION_MESSAGE(WM_SIZE, WMSize)
STATION_MESSAGE_MAP_END

namespace {

constexpr const char* SImageCanvasNeedsBitmap = "Can only modify an image if it contains a bitmap";

// Top-left and bottom-right colours of a bevel; a space is drawn in the
// panel's own colour.
void PanelBevelColors(TPanelBevel Bevel, TColor Face, TColor& Top, TColor& Bottom)
{
    // The default branch serves the raised bevel. Paint tests for bvNone before calling, so that
    // value does not get here.
    switch (Bevel) {
    case bvLowered:
        Top = clBtnShadow;
        Bottom = clBtnHighlight;
        break;
    case bvSpace:
        Top = Face;
        Bottom = Face;
        break;
    default:
        Top = clBtnHighlight;
        Bottom = clBtnShadow;
        break;
    }
}

} // namespace

// ---- TCustomPanel
// -----------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The whole style set is replaced, not extended. csOpaque holds because Paint covers the full
    // client area with frames and a fill.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csOpaque,          csDoubleClicks, csReplicatable};
    SetBounds(GetLeft(), GetTop(), 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::Publish(TPublisher<TCustomPanel>& p)
{
    p.Property("Alignment", &TCustomPanel::GetAlignment, &TCustomPanel::SetAlignment)
        .Default(taCenter);
    p.Property("BevelInner", &TCustomPanel::GetBevelInner, &TCustomPanel::SetBevelInner)
        .Default(bvNone);
    p.Property("BevelOuter", &TCustomPanel::GetBevelOuter, &TCustomPanel::SetBevelOuter)
        .Default(bvRaised);
    p.Property("BevelWidth", &TCustomPanel::GetBevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
    p.Property("BorderWidth", &TCustomPanel::GetBorderWidth, &TCustomPanel::SetBorderWidth)
        .Default(0);
    p.Property("BorderStyle", &TCustomPanel::GetBorderStyle, &TCustomPanel::SetBorderStyle)
        .Default(bsNone);
    p.Property("FullRepaint", &TCustomPanel::GetFullRepaint, &TCustomPanel::SetFullRepaint)
        .Default(true);
    p.Property("ParentBackground", &TCustomPanel::GetParentBackground,
               &TCustomPanel::SetParentBackground)
        .Default(true);
}

// The base class fills Params first and the border is added to its result. With Ctl3D a single
// border becomes a sunken client edge, otherwise a plain line.
void TCustomPanel::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) {
        if (GetCtl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
    // With these class styles Windows would repaint the whole client area on every resize.
    // Removing them leaves that choice to WMSize and FullRepaint.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Keeps aligned children clear of the frames, so the sum must match what Paint draws. With both
// bevels on, BevelWidth 1 and BorderWidth 3, the inset is 3 + 1 + 1 = 5 on each side, and a client
// area of 185 by 41 leaves 175 by 31.
void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    Integer size = FBorderWidth;
    if (FBevelOuter != bvNone)
        size += FBevelWidth;
    if (FBevelInner != bvNone)
        size += FBevelWidth;
    InflateRect(&Rect, -size, -size);
}

// Works from the outside in: outer bevel, border band, inner bevel, fill, caption. Each Frame3D
// call shrinks rect to the area inside the frame it drew, so the order of the calls sets the
// layout.
void TCustomPanel::Paint()
{
    TCanvas* canvas = GetCanvas();
    TRect rect = GetClientRect();
    TColor top = clNone, bottom = clNone;
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetStyle(psSolid);
    if (FBevelOuter != bvNone) {
        PanelBevelColors(FBevelOuter, GetColor(), top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    Frame3D(canvas, rect, GetColor(), GetColor(), FBorderWidth);
    if (FBevelInner != bvNone) {
        PanelBevelColors(FBevelInner, GetColor(), top, bottom);
        Frame3D(canvas, rect, top, bottom, FBevelWidth);
    }
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(rect);

    const String caption = GetCaption();
    if (caption.empty())
        return;
    // A clear brush lets the caption sit on the fill without a background box of its own.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetFont()->Assign(GetFont());
    const Integer fontHeight = canvas->TextHeight("W");
    // Centres one text line by the height of a capital W. With Top 1, Bottom 40 and a height of
    // 13, the text runs from (40 + 1 - 13) / 2 = 14 to 27.
    rect.Top = (rect.Bottom + rect.Top - fontHeight) / 2;
    rect.Bottom = rect.Top + fontHeight;
    UINT flags = DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE;
    if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (FAlignment == taCenter)
        flags |= DT_CENTER;
    flags = static_cast<UINT>(DrawTextBiDiModeFlags(static_cast<Integer>(flags)));
    // The grey goes to the canvas font, after Assign, so the panel's own Font keeps its colour.
    if (!GetEnabled())
        canvas->GetFont()->SetColor(clGrayText);
    // DrawText bypasses the canvas, so the font and brush must already be selected into the
    // handle.
    canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawText(canvas->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &rect, flags);
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // Alignment moves only the caption, so the children need no Realign.
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value)
{
    if (FBevelInner == Value)
        return;
    FBevelInner = Value;
    // The bevel is part of the inset from AdjustClientRect, so children have to be laid out again
    // as well as the frame repainted.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value)
{
    // Clamped before the comparison, so setting 0 on a panel whose width is already 1 changes
    // nothing. bvNone is the way to have no bevel.
    Value = std::max<TBevelWidth>(Value, 1);
    if (FBevelWidth == Value)
        return;
    FBevelWidth = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value)
{
    Value = std::max<TBorderWidth>(Value, 0);
    if (FBorderWidth == Value)
        return;
    FBorderWidth = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is a window style chosen in CreateParams, so an existing window must be
    // recreated. Without a handle, the stored value is picked up when the window is made.
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomPanel::CMTextChanged(TMessage& /*Message*/)
{
    Invalidate();
}

void TCustomPanel::CMCtl3DChanged(TMessage& Message)
{
    // Ctl3D affects CreateParams only for a single border; other panels keep their window.
    if (FBorderStyle == bsSingle && HandleAllocated())
        RecreateWnd();
    inherited::CMCtl3DChanged(Message);
}

void TCustomPanel::WMSize(TWMSize& Message)
{
    inherited::WMSize(Message);
    // Bevels and a centred caption move with every size.
    if (FFullRepaint)
        Invalidate();
}

// ---- TBevel
// ----------------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csReplicatable);
    SetBounds(GetLeft(), GetTop(), 50, 50);
}

void TBevel::Publish(TPublisher<TBevel>& p)
{
    p.Property("Shape", &TBevel::GetShape, &TBevel::SetShape).Default(bsBox);
    p.Property("Style", &TBevel::GetStyle, &TBevel::SetStyle).Default(bsLowered);
}

void TBevel::SetShape(TBevelShape Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
}

// GDI leaves out the last point of a line, so lines run to w or h to reach the final pixel, while
// box corners are given as the pixels to be drawn.
void TBevel::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetStyle(psSolid);
    TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    const Integer w = GetWidth();
    const Integer h = GetHeight();
    // Left and top edges in the first colour, right and bottom in the second.
    const auto bevelRect = [&](const TRect& R) {
        // first and second are captured by reference; the frame case relies on this to change
        // colours between two calls.
        canvas->GetPen()->SetColor(first);
        canvas->Polyline({{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}});
        canvas->GetPen()->SetColor(second);
        canvas->Polyline({{R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
    };
    const auto line = [&](TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
        canvas->GetPen()->SetColor(Color);
        canvas->MoveTo(X1, Y1);
        canvas->LineTo(X2, Y2);
    };
    switch (FShape) {
    case bsBox:
        // At the default size of 50 the corners are 0 and 49, the outermost pixels.
        bevelRect(Rect(0, 0, w - 1, h - 1));
        break;
    case bsFrame: {
        // Two boxes of opposite sense, one pixel apart: an etched line.
        const TColor saved = first;
        // When lowered, a full box in the highlight colour is drawn first, offset by one pixel.
        // The shadow box then goes over it, so this order decides which colour wins where they
        // cross.
        first = second;
        bevelRect(Rect(1, 1, w - 1, h - 1));
        first = saved;
        second = saved;
        bevelRect(Rect(0, 0, w - 2, h - 2));
        break;
    }
    case bsTopLine:
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    // A spacer takes up room in the layout but draws nothing.
    case bsSpacer:
        break;
    }
}

// ---- TShape
// -------------------------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>())
{
    FControlStyle.Include(csReplicatable);
    SetBounds(GetLeft(), GetTop(), 65, 65);
    // Changes made straight to the pen or brush arrive here, so callers need not invalidate the
    // shape themselves.
    FPen->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
    FBrush->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

TShape::~TShape()
{
    // Unhooked before the members are destroyed, so no late change can call into a shape that is
    // going away.
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

void TShape::Publish(TPublisher<TShape>& p)
{
    p.Property("Brush", &TShape::GetBrush, &TShape::SetBrush);
    p.Property("Pen", &TShape::GetPen, &TShape::SetPen);
    p.Property("Shape", &TShape::GetShape, &TShape::SetShape).Default(stRectangle);
}

void TShape::SetBrush(TBrush* Value)
{
    // The shape keeps its own brush object and takes over the settings of Value. The repaint comes
    // through OnChange.
    FBrush->Assign(Value);
}

void TShape::SetPen(TPen* Value)
{
    FPen->Assign(Value);
}

void TShape::SetShape(TShapeType Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

void TShape::StyleChanged(TObject* /*Sender*/)
{
    Invalidate();
}

void TShape::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->SetPen(FPen.get());
    canvas->SetBrush(FBrush.get());
    // The pen's width lies inside the bounds.
    const Integer penWidth = FPen->GetWidth();
    // A line is centred on its path, so the path moves in by half the pen. With width 5 in a 65
    // pixel shape, x is 2 and w is 61; the right edge passed is 63, which GDI excludes, so the
    // path runs at 62 and the ink ends at pixel 64.
    Integer x = penWidth / 2;
    Integer y = x;
    Integer w = GetWidth() - penWidth + 1;
    Integer h = GetHeight() - penWidth + 1;
    // A pen of width 0 still draws one pixel, so this gives the same rectangle as width 1.
    if (penWidth == 0) {
        --w;
        --h;
    }
    const Integer side = std::min(w, h);
    // These shapes use the shorter side and are centred along the longer one. At 101 by 65 with a
    // pen of 1, side is 65 and x becomes 18.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    switch (FShape) {
    case stRectangle:
    case stSquare:
        canvas->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        // The corners scale with the shorter side: a side of 65 gives corner ellipses 16 across.
        canvas->RoundRect(x, y, x + w, y + h, side / 4, side / 4);
        break;
    case stEllipse:
    case stCircle:
        canvas->Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---- TImage
// ------------------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FControlStyle.Include(csReplicatable);
    FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
    SetBounds(GetLeft(), GetTop(), 105, 105);
}

TImage::~TImage()
{
    // The picture outlives this body, so its link back to the image is cut first.
    FPicture->OnChange = nullptr;
}

void TImage::Publish(TPublisher<TImage>& p)
{
    p.Property("AutoSize", &TImage::GetAutoSize, &TImage::SetAutoSize).Default(false);
    p.Property("Center", &TImage::GetCenter, &TImage::SetCenter).Default(false);
    p.Property("Picture", &TImage::GetPicture, &TImage::SetPicture);
    p.Property("Proportional", &TImage::GetProportional, &TImage::SetProportional).Default(false);
    p.Property("Stretch", &TImage::GetStretch, &TImage::SetStretch).Default(false);
    p.Property("Transparent", &TImage::GetTransparent, &TImage::SetTransparent).Default(false);
}

// Gives the canvas of the bitmap inside the picture, not the control's own surface, so drawing on
// it lasts. An empty picture first gets a bitmap the size of the control; any other kind of
// graphic raises EInvalidOperation.
TCanvas* TImage::GetCanvas()
{
    if (!FPicture->GetGraphic()) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(GetWidth(), GetHeight());
        FPicture->SetGraphic(bitmap.get());
    }
    // Fetched again from the picture, because the bitmap made above is freed at the end of its
    // block.
    auto* bitmap = dynamic_cast<TBitmap*>(FPicture->GetGraphic());
    if (!bitmap)
        throw EInvalidOperation(SImageCanvasNeedsBitmap);
    return bitmap->GetCanvas();
}

void TImage::SetPicture(TPicture* Value)
{
    FPicture->Assign(Value);
}

void TImage::SetCenter(bool Value)
{
    if (FCenter == Value)
        return;
    FCenter = Value;
    // Invalidate alone would not do: moving the picture can change whether it covers the control,
    // and PictureChanged works that out again.
    PictureChanged(this);
}

void TImage::SetProportional(bool Value)
{
    if (FProportional == Value)
        return;
    FProportional = Value;
    PictureChanged(this);
}

void TImage::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    PictureChanged(this);
}

void TImage::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::SetAutoSize(bool Value)
{
    if (GetAutoSize() == Value)
        return;
    TGraphicControl::SetAutoSize(Value);
    PictureChanged(this);
}

// An empty picture gives false and leaves both sizes untouched, so the control does not collapse
// to nothing.
bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    if (FPicture->GetWidth() <= 0 || FPicture->GetHeight() <= 0)
        return false;
    NewWidth = FPicture->GetWidth();
    NewHeight = FPicture->GetHeight();
    return true;
}

// Proportional alone only shrinks a picture that is too large; together with Stretch it also
// enlarges. A 200 by 100 picture in a 105 by 105 client area becomes 105 by 52, and Center then
// moves it down by (105 - 52) / 2 = 26.
TRect TImage::DestRect()
{
    Integer w = FPicture->GetWidth();
    Integer h = FPicture->GetHeight();
    const Integer cw = GetClientWidth();
    const Integer ch = GetClientHeight();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            // The larger side fills the client area, the other keeps the aspect.
            const double aspect = static_cast<double>(w) / h;
            if (w > h) {
                w = cw;
                h = static_cast<Integer>(cw / aspect);
                // Filling the width can overshoot the height. The same picture in a 100 by 20 area
                // first gives 100 by 50, then falls back to 40 by 20.
                if (h > ch) {
                    h = ch;
                    w = static_cast<Integer>(ch * aspect);
                }
            } else {
                h = ch;
                w = static_cast<Integer>(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<Integer>(cw / aspect);
                }
            }
        } else {
            // Reached by Stretch without Proportional, or when a side of the picture is zero and
            // no aspect can be computed.
            w = cw;
            h = ch;
        }
    }
    TRect result = Rect(0, 0, w, h);
    // The offset is negative when the picture is larger than the client area, which crops it on
    // both sides.
    if (FCenter)
        OffsetRect(&result, (cw - w) / 2, (ch - h) / 2);
    return result;
}

void TImage::Paint()
{
    TGraphic* graphic = FPicture->GetGraphic();
    if (!graphic || graphic->GetEmpty())
        return;
    const bool saved = FDrawing;
    // While this is set, PictureChanged does not invalidate, so a graphic that reports a change as
    // it is drawn cannot cause endless repaints. The earlier value is restored, also on an
    // exception, so a nested Paint does not clear the flag too soon.
    FDrawing = true;
    try {
        // The base class call is needed here: TImage::GetCanvas would return the picture's own
        // bitmap.
        TGraphicControl::GetCanvas()->StretchDraw(DestRect(), graphic);
    } catch (...) {
        FDrawing = saved;
        throw;
    }
    FDrawing = saved;
}

void TImage::PictureChanged(TObject* /*Sender*/)
{
    // The size is settled first because DestRect below depends on it.
    if (GetAutoSize() && FPicture->GetWidth() > 0 && FPicture->GetHeight() > 0)
        SetBounds(GetLeft(), GetTop(), FPicture->GetWidth(), FPicture->GetHeight());
    TGraphic* graphic = FPicture->GetGraphic();
    bool opaque = false;
    if (graphic) {
        // Only bitmaps follow the Transparent property; other graphics keep their own setting,
        // which the opacity test then reads.
        if (dynamic_cast<TBitmap*>(graphic))
            graphic->SetTransparent(FTransparent);
        const TRect dest = DestRect();
        // csOpaque promises that nothing behind the control shows through, so the graphic must be
        // solid and cover every edge. A 105 by 52 picture in a 105 by 105 control fails on the
        // bottom edge.
        opaque = !graphic->GetTransparent() && dest.Left <= 0 && dest.Top <= 0 &&
                 dest.Right >= GetWidth() && dest.Bottom >= GetHeight();
    }
    if (opaque)
        FControlStyle.Include(csOpaque);
    else
        FControlStyle.Exclude(csOpaque);
    if (!FDrawing)
        Invalidate();
}
