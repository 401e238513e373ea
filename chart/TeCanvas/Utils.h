#pragma once
// Small utilities of the canvas unit: swapping, distances, the point at a
// distance along a line, and TFloatXYZ, a persistent triple of doubles.

#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/System.h"

// Degrees to radians: pi / 180.
inline constexpr Double TeePiStep = 3.14159265358979323846 / 180.0;

void SwapDouble(Double& A, Double& B);
void SwapInteger(Integer& A, Integer& B);
// sqrt(X^2 + Y^2).
Double TeeDistance(Double X, Double Y);
// The point Distance pixels from P1 on the line from P1 toward P0, each
// coordinate rounded halves to even: ((0,0), (10,0), 4) gives (6,0).
TPoint PointAtDistance(const TPoint& P0, const TPoint& P1, Integer Distance);

struct TFloatPoint3D {
    Double X = 0;
    Double Y = 0;
    Double Z = 0;
    friend bool operator==(const TFloatPoint3D&, const TFloatPoint3D&) = default;
};

// Three doubles published as X, Y, Z; a change notifies the owner's handler.
class TFloatXYZ : public TPersistent {
    STATION_CLASS(TFloatXYZ, TPersistent)

public:
    TFloatXYZ() = default;
    static void Publish(TPublisher<TFloatXYZ>& p);

    // From another TFloatXYZ: the three values without notifying.
    void Assign(TPersistent* Source) override;

    Double GetX() const { return FX; }
    void SetX(Double Value) { SetDoubleProperty(FX, Value); }
    Double GetY() const { return FY; }
    void SetY(Double Value) { SetDoubleProperty(FY, Value); }
    Double GetZ() const { return FZ; }
    void SetZ(Double Value) { SetDoubleProperty(FZ, Value); }
    TFloatPoint3D Point() const { return {FX, FY, FZ}; }

    // Assigned by the owner; called with this object as sender.
    TNotifyEvent OnChange;

protected:
    // Store and notify when the value differs (exact comparison).
    void SetDoubleProperty(Double& Field, Double Value);

private:
    Double FX = 0;
    Double FY = 0;
    Double FZ = 0;
};
