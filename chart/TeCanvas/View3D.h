#pragma once
// TView3DOptions: how a chart panel looks at its 3D scene (rotation,
// elevation, tilt, perspective, zoom, the oblique projection and its angle,
// offsets, and whether text follows the zoom). The panel owns one and the 3D
// canvas reads it every frame; every change repaints the parent control.
//
// Elevation, Rotation and Zoom are held as doubles and published as integers:
// reading rounds halves to even (100.5 reads 100, 101.5 reads 102). No value
// is range-checked.

#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"

class TWinControl;

// After HorizOffset (Horizontal true) or VertOffset (false) changed.
using TTeeOffsetChangedEvent = TDelegate<void(bool Horizontal)>;
// Before a new Zoom is stored, with the zoom as it was, rounded.
using TTeeZoomChangingEvent = TDelegate<void(Integer OldZoom)>;

class TView3DOptions : public TPersistent {
    STATION_CLASS(TView3DOptions, TPersistent)

public:
    // Parent is repainted on every change; it is not owned.
    explicit TView3DOptions(TWinControl* Parent);
    static void Publish(TPublisher<TView3DOptions>& p);

    // From another TView3DOptions: every value, without repainting and
    // keeping this object's parent and events. Other sources are ignored.
    void Assign(TPersistent* Source) override;
    // The parent's (virtual) Invalidate.
    void Repaint();

    // The slope of the depth axis in the oblique projection: 1 when not
    // Orthogonal, else tan(OrthoAngle), the angle mirrored above 90 degrees.
    Double CalcOrthoRatio() const;

    TWinControl* GetParent() const { return FParent; }

    // ---- Angles and zoom: doubles, published rounded ------------------------
    Integer GetElevation() const;
    Double GetElevationFloat() const { return FElevation; }
    void SetElevation(Double Value);
    void SetElevationInteger(Integer Value) { SetElevation(Value); }
    Integer GetRotation() const;
    Double GetRotationFloat() const { return FRotation; }
    void SetRotation(Double Value);
    void SetRotationInteger(Integer Value) { SetRotation(Value); }
    Integer GetZoom() const;
    Double GetZoomFloat() const { return FZoom; }
    void SetZoom(Double Value);
    void SetZoomInteger(Integer Value) { SetZoom(Value); }

    // ---- Integer and Boolean options ------------------------------------------
    Integer GetFontZoom() const { return FFontZoom; }
    void SetFontZoom(Integer Value) { SetIntegerProperty(FFontZoom, Value); }
    Integer GetHorizOffset() const { return FHorizOffset; }
    void SetHorizOffset(Integer Value);
    Integer GetVertOffset() const { return FVertOffset; }
    void SetVertOffset(Integer Value);
    bool GetOrthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool Value) { SetBooleanProperty(FOrthogonal, Value); }
    Integer GetOrthoAngle() const { return FOrthoAngle; }
    void SetOrthoAngle(Integer Value) { SetIntegerProperty(FOrthoAngle, Value); }
    Integer GetPerspective() const { return FPerspective; }
    void SetPerspective(Integer Value) { SetIntegerProperty(FPerspective, Value); }
    Integer GetTilt() const { return FTilt; }
    void SetTilt(Integer Value) { SetIntegerProperty(FTilt, Value); }
    bool GetZoomText() const { return FZoomText; }
    void SetZoomText(bool Value) { SetBooleanProperty(FZoomText, Value); }

    // Public hooks, not published; nothing in the library assigns them.
    TTeeOffsetChangedEvent OnOffsetChanged;
    TTeeZoomChangingEvent OnZoomChanging;

protected:
    // Store and repaint when the value differs.
    void SetIntegerProperty(Integer& Field, Integer Value);
    void SetBooleanProperty(bool& Field, bool Value);

private:
    Double FElevation = 345;        // degrees above the horizon
    Integer FFontZoom = 100;        // percent
    Integer FHorizOffset = 0;       // pixels
    bool FOrthogonal = true;        // oblique projection instead of the rotated one
    Integer FOrthoAngle = 45;       // degrees of the depth axis in the oblique projection
    Integer FPerspective = 100;     // percent
    Double FRotation = 345;         // degrees around the vertical axis
    Integer FTilt = 0;              // degrees in the screen plane
    Integer FVertOffset = 0;        // pixels
    Double FZoom = 100;             // percent
    bool FZoomText = true;          // text scales with the zoom
    TWinControl* FParent = nullptr; // borrowed: the panel
};
