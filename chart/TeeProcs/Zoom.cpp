/*
 * Publishes the zoom settings with their defaults and manages the pen and brush, which a TTeeZoom
 * creates only when GetPen or GetBrush is first called. Assign goes through SetBrush and SetPen,
 * where null drops the object and anything else is copied into an own one. The defaults given to
 * Publish have to match the values set in the constructors and field initialisers.
 */
#include "chart/TeeProcs/Zoom.h"

TTeeZoomPen::TTeeZoomPen()
{
    SetColor(clWhite);
}

void TTeeZoomPen::Publish(TPublisher<TTeeZoomPen>& p)
{
    // Uses a Stored test instead of a fixed default, so FDefaultColor decides whether the colour
    // is stored.
    p.Property("Color", &TPen::GetColor, &TPen::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Stored(&TTeeZoomPen::IsColorStored);
}

TTeeZoomBrush::TTeeZoomBrush()
{
    SetColor(clWhite);
    SetStyle(bsClear);
}

void TTeeZoomBrush::Publish(TPublisher<TTeeZoomBrush>& p)
{
    p.Property("Color", &TBrush::GetColor, &TBrush::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    p.Property("Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(bsClear);
}

TTeeZoom::TTeeZoom() = default;
TTeeZoom::~TTeeZoom() = default;

void TTeeZoom::Publish(TPublisher<TTeeZoom>& p)
{
    STATION_PROPERTY(p, Allow).Default(true);
    STATION_PROPERTY(p, Animated).Default(false);
    STATION_PROPERTY(p, AnimatedSteps).Default(8);
    STATION_PROPERTY(p, Brush);
    STATION_PROPERTY(p, Direction).Default(tzdBoth);
    STATION_PROPERTY(p, KeyShift).Default(TShiftState());
    STATION_PROPERTY(p, MinimumPixels).Default(16);
    STATION_PROPERTY(p, MouseButton).Default(mbLeft);
    STATION_PROPERTY(p, Pen);
    STATION_PROPERTY(p, UpLeftZooms).Default(false);
}

void TTeeZoom::Assign(TPersistent* Source)
{
    auto* zoom = dynamic_cast<TTeeZoom*>(Source);
    if (!zoom)
        return;
    FAllow = zoom->FAllow;
    FAnimated = zoom->FAnimated;
    FAnimatedSteps = zoom->FAnimatedSteps;
    // Passes the source's field, not GetBrush, so a source without a brush gets none made and this
    // zoom drops its own.
    SetBrush(zoom->FBrush.get());
    FDirection = zoom->FDirection;
    FKeyShift = zoom->FKeyShift;
    FMouseButton = zoom->FMouseButton;
    SetPen(zoom->FPen.get());
}

TTeeZoomBrush* TTeeZoom::GetBrush()
{
    if (!FBrush)
        FBrush = std::make_unique<TTeeZoomBrush>();
    return FBrush.get();
}

void TTeeZoom::SetBrush(TTeeZoomBrush* Value)
{
    if (!Value)
        FBrush.reset();
    else
        GetBrush()->Assign(Value);
}

TTeeZoomPen* TTeeZoom::GetPen()
{
    if (!FPen)
        FPen = std::make_unique<TTeeZoomPen>();
    return FPen.get();
}

void TTeeZoom::SetPen(TTeeZoomPen* Value)
{
    if (!Value)
        FPen.reset();
    else
        GetPen()->Assign(Value);
}
