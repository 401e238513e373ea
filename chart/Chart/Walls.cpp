/*
 * Holds the settings of the four chart walls, works out their extent in the chart, and draws the
 * blended or gradient part of a wall. Setters go through the panel when there is one. Drawing code
 * is expected to ask ShouldDraw first, since the geometry methods use the chart without checking
 * it, and to pair TryDrawWall with DoEndBlending around its own painting. TChartWalls owns the
 * walls and gives them their starting colours, while the switch that shows or hides them together
 * lives in the chart.
 */
#include "chart/Chart/Walls.h"

#include "chart/Chart/CustomChart.h"
#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeeProcs/BackImage.h"
#include "platform/rtl/Math.h"

// ---- TCustomChartWall ---------------------------------------------------------------------

TCustomChartWall::TCustomChartWall(TCustomTeePanel* Panel) : TTeeCustomShape(Panel)
{
    SetColor(clDefault);
}

void TCustomChartWall::Assign(TPersistent* Source)
{
    // The fields are copied directly, without telling the panel for each one; the shared shape
    // settings follow in the base class.
    if (auto* source = dynamic_cast<TCustomChartWall*>(Source)) {
        FAutoHide = source->FAutoHide;
        FDark3D = source->FDark3D;
        FEndPosition = source->FEndPosition;
        FSize = source->FSize;
        FStartPosition = source->FStartPosition;
    }
    TTeeCustomShape::Assign(Source);
}

namespace {

// The panel gets the field by reference and does the write; without a panel the value is simply
// stored.
void SetWallBoolean(TCustomTeePanel* Panel, bool& Field, bool Value)
{
    if (Panel)
        Panel->SetBooleanProperty(Field, Value);
    else
        Field = Value;
}

void SetWallInteger(TCustomTeePanel* Panel, Integer& Field, Integer Value)
{
    if (Panel)
        Panel->SetIntegerProperty(Field, Value);
    else
        Field = Value;
}

} // namespace

void TCustomChartWall::SetAutoHide(bool Value)
{
    SetWallBoolean(FParent, FAutoHide, Value);
}

void TCustomChartWall::SetDark3D(bool Value)
{
    SetWallBoolean(FParent, FDark3D, Value);
}

void TCustomChartWall::SetEndPosition(Integer Value)
{
    SetWallInteger(FParent, FEndPosition, Value);
}

void TCustomChartWall::SetSize(Integer Value)
{
    SetWallInteger(FParent, FSize, Value);
}

void TCustomChartWall::SetStartPosition(Integer Value)
{
    SetWallInteger(FParent, FStartPosition, Value);
}

// Colour and default move together, so a wall that was only initialised does not differ from its
// own default.
void TCustomChartWall::InitColor(TColor Value)
{
    SetColor(Value);
    FColorByDefault = Value;
}

// The flag alone is not enough: a clear brush has no fill to darken, and a brush with a bitmap or
// a loaded picture is left as it is. The image may be null, so it is tested before its graphic.
bool TCustomChartWall::ApplyDark3D() const
{
    TChartBrush* brush = GetBrush();
    const TPicture* image = brush->GetImageField();
    const bool picture = brush->GetBitmap() || (image && image->GetGraphic());
    return brush->GetStyle() != bsClear && !picture && FDark3D;
}

// HasGradient is asked first, so GetGradient is not called for a wall without one. The cast is
// needed because GetGradient is not const.
bool TCustomChartWall::HasVisibleGradient() const
{
    return HasGradient() && const_cast<TCustomChartWall*>(this)->GetGradient()->GetVisible();
}

// Also false when the panel is missing or is not a TCustomChart, which protects the later calls
// that use GetChart unchecked.
bool TCustomChartWall::ShouldDraw() const
{
    const TCustomChart* chart = GetChart();
    return chart && chart->GetView3DWalls() && GetVisible() && !FAutoHide;
}

TCustomChart* TCustomChartWall::GetChart() const
{
    return dynamic_cast<TCustomChart*>(FParent);
}

// Start and end are percentages, counted from the top. With a rectangle from 0 to 200 and a wall
// size of 10, Bottom starts at 210; an end of 50 takes off 105 and leaves 105, and a start of 25
// puts Top at 50. The end is measured with the wall size included, the start without it.
void TCustomChartWall::CalcPositions(Integer& Top, Integer& Bottom) const
{
    TCustomChart* chart = GetChart();
    const TRect& rect = chart->GetChartRect();
    Bottom = rect.Bottom + chart->CalcWallSize(chart->GetBottomAxis());
    if (FEndPosition != 100)
        Bottom -= static_cast<Integer>(Round((100 - FEndPosition) * (Bottom - rect.Top) * 0.01));
    Top = rect.Top;
    if (FStartPosition != 0)
        Top += static_cast<Integer>(Round(FStartPosition * (rect.Bottom - rect.Top) * 0.01));
}

// The same percentages along the depth: with Width3D 40, a start of 25 and an end of 75 give Z0 10
// and Z1 30.
void TCustomChartWall::CalcDepths(Integer Width3D, Integer& Z0, Integer& Z1) const
{
    Z0 = FStartPosition == 0 ? 0 : static_cast<Integer>(Round(FStartPosition * Width3D * 0.01));
    Z1 = Width3D;
    if (FEndPosition != 100)
        Z1 -= static_cast<Integer>(Round((100 - FEndPosition) * Width3D * 0.01));
}

// Null means that no blend was opened, either because there was nothing to do here or because only
// a gradient was drawn. A blend that is returned stays open until the caller passes it to
// DoEndBlending.
TTeeBlend* TCustomChartWall::TryDrawWall(Integer X, Integer Bottom)
{
    if (GetTransparent() || (GetTransparency() == 0 && !HasVisibleGradient()))
        return nullptr;
    TCustomChart* chart = GetChart();
    TCanvas3D* canvas = chart->GetCanvas3D();
    Integer top = 0;
    Integer bottom = 0;
    // Only top is used from this call. The lower edge of the shape is the parameter Bottom, which
    // differs from the local bottom by its capital alone.
    CalcPositions(top, bottom);
    const Integer depth = chart->GetWidth3D();
    const TFourPoints points{
        canvas->Calculate3DPosition(X, top, 0), canvas->Calculate3DPosition(X, top, depth),
        canvas->Calculate3DPosition(X, Bottom, depth), canvas->Calculate3DPosition(X, Bottom, 0)};
    TTeeBlend* blend = nullptr;
    // Blending has to begin before the gradient is drawn, or the gradient would not be part of the
    // blend.
    if (GetTransparency() > 0)
        blend = canvas->BeginBlending(PolygonBounds(points.data(), 3),
                                      static_cast<ShortInt>(GetTransparency()));
    if (HasVisibleGradient()) {
        GetGradient()->Draw(canvas, points);
        // A clear brush keeps the caller's later fill from covering the gradient.
        canvas->GetBrush()->SetStyle(bsClear);
    }
    return blend;
}

// Takes the result of TryDrawWall as it is, null included. The filters work on the blend's bitmap,
// so they must run before EndBlending, and they do so only when the wall has no graphic of its
// own.
void TCustomChartWall::DoEndBlending(TTeeBlend* Blend)
{
    if (!Blend)
        return;
    TBackImage* picture = GetPicture();
    if (picture->FiltersStored() && !picture->GetGraphic() && Blend->GetBitmap())
        picture->GetFilters()->ApplyTo(Blend->GetBitmap());
    GetChart()->GetCanvas3D()->EndBlending(Blend);
}

// ---- Published walls ------------------------------------------------------------------------

namespace {

// Color and Transparent ask a function whether to be stored, because their defaults differ between
// walls; the others share one fixed default.
template <class Wall> void PublishWall(TPublisher<Wall>& p)
{
    p.Property("AutoHide", &Wall::GetAutoHide, &Wall::SetAutoHide).Default(false);
    p.Property("Brush", &Wall::GetBrush, &Wall::SetBrush);
    p.Property("Color", &Wall::GetColor, &Wall::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(&Wall::IsColorStored);
    p.Property("Dark3D", &Wall::GetDark3D, &Wall::SetDark3D).Default(true);
    p.Property("EndPosition", &Wall::GetEndPosition, &Wall::SetEndPosition).Default(100);
    p.Property("Gradient", &Wall::GetGradient, &Wall::SetGradient);
    p.Property("Pen", &Wall::GetPen, &Wall::SetPen);
    p.Property("Size", &Wall::GetSize, &Wall::SetSize).Default(0);
    p.Property("StartPosition", &Wall::GetStartPosition, &Wall::SetStartPosition).Default(0);
    p.Property("Transparency", &Wall::GetTransparency, &Wall::SetTransparency).Default(0);
    p.Property("Transparent", &Wall::GetTransparent, &Wall::SetTransparent)
        .Stored(&Wall::IsTransparentStored);
    p.Property("Visible", &Wall::GetVisible, &Wall::SetVisible).Default(true);
}

} // namespace

void TChartWall::Publish(TPublisher<TChartWall>& p)
{
    PublishWall(p);
}

TChartBackWall::TChartBackWall(TCustomTeePanel* Panel) : TChartWall(Panel)
{
    InitColor(clSilver);
    FTransparent = true;
    FTransparentByDefault = true;
    TTeeShadow* shadow = GetShadow();
    // The shadow's own size is passed back, so only its colour changes.
    shadow->InitValues(clGray, shadow->GetSize());
    // Hidden is the back wall's default: the form text leaves it out.
    shadow->InitVisible(false);
}

// Shadow is published for the back wall alone; the other three add just Picture.
void TChartBackWall::Publish(TPublisher<TChartBackWall>& p)
{
    p.Property("Picture", &TChartBackWall::GetPicture, &TChartBackWall::SetPicture);
    p.Property("Shadow", &TChartBackWall::GetShadow, &TChartBackWall::SetShadow);
}

void TChartLeftWall::Publish(TPublisher<TChartLeftWall>& p)
{
    p.Property("Picture", &TChartLeftWall::GetPicture, &TChartLeftWall::SetPicture);
}

void TChartRightWall::Publish(TPublisher<TChartRightWall>& p)
{
    p.Property("Picture", &TChartRightWall::GetPicture, &TChartRightWall::SetPicture);
}

void TChartBottomWall::Publish(TPublisher<TChartBottomWall>& p)
{
    p.Property("Picture", &TChartBottomWall::GetPicture, &TChartBottomWall::SetPicture);
}

// ---- TChartWalls -----------------------------------------------------------------------------

TChartWalls::TChartWalls(TCustomChart* Chart)
    : FBack(std::make_unique<TChartBackWall>(Chart)),
      FBottom(std::make_unique<TChartBottomWall>(Chart)), FOwnerChart(Chart),
      FLeft(std::make_unique<TChartLeftWall>(Chart)),
      FRight(std::make_unique<TChartRightWall>(Chart))
{
    // The back wall sets its colour in its own constructor; the other three get theirs here.
    FLeft->InitColor(0x80FFFF);
    FBottom->InitColor(clWhite);
    FRight->InitColor(clSilver);
    // This differs from the published default of true, so unlike the back wall's hidden shadow it
    // is not left out of the form text.
    FRight->SetVisible(false);
}

TChartWalls::~TChartWalls() = default;

// Copies wall by wall into the existing objects. The owner chart and its View3DWalls switch are
// not touched.
void TChartWalls::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TChartWalls*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FBack->Assign(source->FBack.get());
    FBottom->Assign(source->FBottom.get());
    FLeft->Assign(source->FLeft.get());
    FRight->Assign(source->FRight.get());
}

// Copies the settings; the wall object itself stays, so pointers to it remain valid. The other
// three setters work alike.
void TChartWalls::SetBack(TChartBackWall* Value)
{
    FBack->Assign(Value);
}

void TChartWalls::SetBottom(TChartBottomWall* Value)
{
    FBottom->Assign(Value);
}

void TChartWalls::SetLeft(TChartLeftWall* Value)
{
    FLeft->Assign(Value);
}

void TChartWalls::SetRight(TChartRightWall* Value)
{
    FRight->Assign(Value);
}

// This is the chart's switch, which ShouldDraw tests along with each wall's own Visible; changing
// it leaves those untouched.
bool TChartWalls::GetVisible() const
{
    return FOwnerChart->GetView3DWalls();
}

void TChartWalls::SetVisible(bool Value)
{
    FOwnerChart->SetView3DWalls(Value);
}

// Each wall goes through its own setter, so the chart handles four separate changes.
void TChartWalls::SetSize(Integer Value)
{
    FLeft->SetSize(Value);
    FRight->SetSize(Value);
    FBack->SetSize(Value);
    FBottom->SetSize(Value);
}
