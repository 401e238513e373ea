/*
 * Swaps numbers, measures lengths and finds a point a given distance back from a line's end, using
 * plain functions with no shared state, and implements a published triple of doubles whose
 * property setters report real changes to a handler.
 */
#include "chart/TeCanvas/Utils.h"

#include "platform/rtl/Math.h"

#include <cmath>
#include <utility>

void SwapDouble(Double& A, Double& B)
{
    std::swap(A, B);
}

void SwapInteger(Integer& A, Integer& B)
{
    std::swap(A, B);
}

Double TeeDistance(Double X, Double Y)
{
    return std::sqrt(X * X + Y * Y);
}

TPoint PointAtDistance(const TPoint& P0, const TPoint& P1, Integer Distance)
{
    // A vertical line needs no angle; only Y moves, toward P0. From P0 (5,20) to P1 (5,0) with
    // Distance 4 the result is (5,4).
    if (P0.X == P1.X) {
        if (P1.Y < P0.Y)
            return TPoint{P1.X, P1.Y + Distance};
        return TPoint{P1.X, P1.Y - Distance};
    }
    const Extended angle =
        ArcTan2(static_cast<Extended>(P1.Y) - P0.Y, static_cast<Extended>(P1.X) - P0.X);
    Extended sine = 0;
    Extended cosine = 0;
    SinCos(angle, sine, cosine);
    return TPoint{P1.X - static_cast<Integer>(Round(cosine * Distance)),
                  P1.Y - static_cast<Integer>(Round(sine * Distance))};
}

// ---- TFloatXYZ ------------------------------------------------------------------

void TFloatXYZ::Publish(TPublisher<TFloatXYZ>& p)
{
    STATION_PROPERTY(p, X);
    STATION_PROPERTY(p, Y);
    STATION_PROPERTY(p, Z);
}

void TFloatXYZ::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TFloatXYZ*>(Source)) {
        FX = source->FX;
        FY = source->FY;
        FZ = source->FZ;
        return;
    }
    inherited::Assign(Source);
}

void TFloatXYZ::SetDoubleProperty(Double& Field, Double Value)
{
    if (Field == Value)
        return;
    // The value is stored before the handler runs, so a handler that reads this object sees the
    // new number.
    Field = Value;
    if (OnChange)
        OnChange(this);
}
