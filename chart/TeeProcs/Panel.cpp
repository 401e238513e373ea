#include "chart/TeeProcs/Panel.h"

#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/View3D.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Math.h"

// ---- TCustomPanelNoCaption -------------------------------------------------------------

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetControlStyle(GetControlStyle() - csSetCaption);
}

// ---- TCustomTeePanel -------------------------------------------------------------------

TCustomTeePanel::TCustomTeePanel(TComponent* AOwner) : TCustomPanelNoCaption(AOwner)
{
    SetWidth(400);
    SetHeight(250);
    FView3DOptions = std::make_unique<TView3DOptions>(this);
    FCanvas3D = std::make_unique<TTeeCanvas3D>();
    FCanvas3D->SetCanvas(GetCanvas());
    FMargins = {3, 4, 3, 4};
    // Last, so that what the constructors above changed queues no repaint.
    FAutoRepaint = true;
}

TCustomTeePanel::~TCustomTeePanel()
{
    FAutoRepaint = false;
    FCanvas3D.reset();
    FView3DOptions.reset();
}

void TCustomTeePanel::Invalidate()
{
    if (!FAutoRepaint)
        return;
    if (FCanvas3D)
        FCanvas3D->Invalidate();
    TCustomPanelNoCaption::Invalidate();
}

void TCustomTeePanel::CanvasChanged(TObject*)
{
    Invalidate();
}

void TCustomTeePanel::SetBooleanProperty(bool& Variable, bool Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetColorProperty(TColor& Variable, TColor Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetDoubleProperty(double& Variable, double Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetIntegerProperty(Integer& Variable, Integer Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetStringProperty(String& Variable, const String& Value)
{
    if (Variable == Value)
        return;
    Variable = Value;
    Invalidate();
}

void TCustomTeePanel::SetView3DOptions(TView3DOptions* Value)
{
    FView3DOptions->Assign(Value);
}

void TCustomTeePanel::SetView3D(bool Value)
{
    if (FView3D == Value)
        return;
    SetBooleanProperty(FView3D, Value);
    View3DChanged();
}

bool TCustomTeePanel::GetBufferedDisplay() const
{
    return FCanvas3D->GetUseBuffer();
}

void TCustomTeePanel::SetBufferedDisplay(bool Value)
{
    FCanvas3D->SetUseBuffer(Value);
}

void TCustomTeePanel::SetMargin(Integer Index, Integer Value)
{
    SetIntegerProperty(FMargins[static_cast<std::size_t>(Index)], Value);
}

void TCustomTeePanel::SetMarginUnits(TTeeUnits Value)
{
    if (FMarginUnits == Value)
        return;
    FMarginUnits = Value;
    Invalidate();
}

TRect TCustomTeePanel::GetRectangle()
{
    if (GetParent())
        return GetClientRect();
    return TRect{0, 0, GetWidth(), GetHeight()};
}

TPoint TCustomTeePanel::GetCursorPos()
{
    POINT p{};
    ::GetCursorPos(&p);
    return ScreenToClient(p);
}

void TCustomTeePanel::SetBrushCanvas(TColor Color, TChartBrush* Brush, TColor BackColor)
{
    if (Brush->GetStyle() != bsSolid && Color == BackColor)
        Color = BackColor == clBlack ? clWhite : clBlack;
    FCanvas3D->AssignBrush(Brush, Color, BackColor);
}

void TCustomTeePanel::Paint()
{
    if (FPrinting)
        return;
    if (!FCanvas3D->ReDrawBitmap())
        Draw();
}

void TCustomTeePanel::Draw()
{
    Draw(GetCanvas(), GetClientRect());
}

void TCustomTeePanel::Draw(TCanvas* Canvas, const TRect& R)
{
    FChartBounds = FCanvas3D->InitWindow(Canvas, FView3DOptions.get(), GetColor(), FView3D, R);
    CalcChartRect();
    ReCalcWidthHeight();
    InternalDraw(FChartBounds);
    FCanvas3D->ShowImage(Canvas, GetCanvas(), R);
}

void TCustomTeePanel::InternalDraw(const TRect&) {}

// The chart bounds less the frame (border and bevels) and the margins.
void TCustomTeePanel::CalcChartRect()
{
    const Integer w = FChartBounds.Right - FChartBounds.Left;
    const Integer h = FChartBounds.Bottom - FChartBounds.Top;
    Integer frame = GetBorderWidth();
    if (GetBevelInner() != bvNone)
        frame += GetBevelWidth();
    if (GetBevelOuter() != bvNone)
        frame += GetBevelWidth();
    const auto pixels = [&](Integer Margin, Integer Extent) {
        return FMarginUnits == muPercent ? Margin * Extent / 100 : Margin;
    };
    FChartRect = TRect{FChartBounds.Left + pixels(FMargins[0], w) + frame,
                       FChartBounds.Top + pixels(FMargins[1], h) + frame,
                       FChartBounds.Right - frame - pixels(FMargins[2], w),
                       FChartBounds.Bottom - frame - pixels(FMargins[3], h)};
}

void TCustomTeePanel::ReCalcWidthHeight()
{
    TRect& r = FChartRect;
    r.Left = Max(r.Left, FChartBounds.Left);
    r.Top = Max(r.Top, FChartBounds.Top);
    if (r.Left > r.Right)
        r.Right = r.Left + 1;
    else if (r.Left == r.Right)
        r.Right = r.Left + GetWidth();
    if (r.Top > r.Bottom)
        r.Bottom = r.Top + 1;
    else if (r.Top == r.Bottom)
        r.Bottom = r.Top + GetHeight();
    FChartWidth = r.Right - r.Left;
    FChartHeight = r.Bottom - r.Top;
    RectCenter(r, FChartXCenter, FChartYCenter);
}
