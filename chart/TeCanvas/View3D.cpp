/*
 * Holds the view settings of a 3D chart and turns each effective change into a repaint of the
 * parent control. The property setters share one pattern: compare with the stored value, return if
 * equal, otherwise store and call Repaint. Zoom and the two offsets add an event, which fires
 * before the store for zoom and after the repaint for the offsets. Assign bypasses the setters and
 * writes the fields directly, so its caller has to ask for a repaint.
 */
#include "chart/TeCanvas/View3D.h"

#include "chart/TeCanvas/Utils.h"
#include "platform/controls/WinControl.h"
#include "platform/rtl/Math.h"

#include <cmath>

namespace {

// The published integer of a double option: halves to even.
Integer View3DRounded(Double Value)
{
    return static_cast<Integer>(Round(Value));
}

} // namespace

TView3DOptions::TView3DOptions(TWinControl* Parent) : FParent(Parent) {}

void TView3DOptions::Publish(TPublisher<TView3DOptions>& p)
{
    // The three double options are published through integer accessors, so a fractional part is
    // lost on a round trip through the published properties: an elevation of 344.7 is read as 345,
    // which equals the default.
    p.Property("Elevation", &TView3DOptions::GetElevation, &TView3DOptions::SetElevationInteger)
        .Default(345);
    STATION_PROPERTY(p, FontZoom).Default(100);
    STATION_PROPERTY(p, HorizOffset).Default(0);
    STATION_PROPERTY(p, OrthoAngle).Default(45);
    STATION_PROPERTY(p, Orthogonal).Default(true);
    STATION_PROPERTY(p, Perspective).Default(100);
    p.Property("Rotation", &TView3DOptions::GetRotation, &TView3DOptions::SetRotationInteger)
        .Default(345);
    STATION_PROPERTY(p, Tilt).Default(0);
    STATION_PROPERTY(p, VertOffset).Default(0);
    p.Property("Zoom", &TView3DOptions::GetZoom, &TView3DOptions::SetZoomInteger).Default(100);
    STATION_PROPERTY(p, ZoomText).Default(true);
}

void TView3DOptions::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TView3DOptions*>(Source);
    if (!source)
        return;
    FElevation = source->FElevation;
    FFontZoom = source->FFontZoom;
    FHorizOffset = source->FHorizOffset;
    FOrthoAngle = source->FOrthoAngle;
    FOrthogonal = source->FOrthogonal;
    FPerspective = source->FPerspective;
    FRotation = source->FRotation;
    FTilt = source->FTilt;
    FVertOffset = source->FVertOffset;
    FZoom = source->FZoom;
    FZoomText = source->FZoomText;
}

void TView3DOptions::Repaint()
{
    // The panel passes itself; an options object made without one has
    // nobody to repaint.
    if (FParent)
        FParent->Invalidate();
}

Double TView3DOptions::CalcOrthoRatio() const
{
    if (!FOrthogonal)
        return 1;
    // Angles above 90 are mirrored to keep the slope positive: 135 becomes 45 and gives 1, and 120
    // becomes 60 and gives about 1.73.
    Integer angle = FOrthoAngle;
    if (angle > 90)
        angle = 180 - angle;
    Extended sine = 0;
    Extended cosine = 0;
    // The degree step is the double TeePiStep; the product and the rest in
    // extended precision (at 90 degrees the ratio is about 1.6e16).
    SinCos(static_cast<Extended>(angle) * static_cast<Extended>(TeePiStep), sine, cosine);
    return static_cast<Double>(sine / cosine);
}

Integer TView3DOptions::GetElevation() const
{
    return View3DRounded(FElevation);
}

void TView3DOptions::SetElevation(Double Value)
{
    if (FElevation == Value)
        return;
    FElevation = Value;
    Repaint();
}

Integer TView3DOptions::GetRotation() const
{
    return View3DRounded(FRotation);
}

void TView3DOptions::SetRotation(Double Value)
{
    if (FRotation == Value)
        return;
    FRotation = Value;
    Repaint();
}

Integer TView3DOptions::GetZoom() const
{
    return View3DRounded(FZoom);
}

void TView3DOptions::SetZoom(Double Value)
{
    if (FZoom == Value)
        return;
    // The event has to fire before the store, because GetZoom still returns the old value here.
    // Going from 100 to 150 reports 100.
    if (OnZoomChanging)
        OnZoomChanging(GetZoom());
    FZoom = Value;
    Repaint();
}

void TView3DOptions::SetHorizOffset(Integer Value)
{
    if (FHorizOffset == Value)
        return;
    FHorizOffset = Value;
    Repaint();
    // The handler runs last, after the new offset is stored and the repaint requested; true marks
    // the horizontal offset and false, in SetVertOffset, the vertical one.
    if (OnOffsetChanged)
        OnOffsetChanged(true);
}

void TView3DOptions::SetVertOffset(Integer Value)
{
    if (FVertOffset == Value)
        return;
    FVertOffset = Value;
    Repaint();
    if (OnOffsetChanged)
        OnOffsetChanged(false);
}

void TView3DOptions::SetIntegerProperty(Integer& Field, Integer Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Repaint();
}

void TView3DOptions::SetBooleanProperty(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Repaint();
}
