#pragma once
// A sum of finite doubles that never leaves the doubles: totals, stacks and
// shares of values near the largest double. While the plain sum stays
// finite it is that sum, bit for bit; an addition that would overflow
// halves everything by powers of two instead (exact but for the tiniest
// terms), so the ratio of two sums, and the share of a value in a sum, stay
// what they are for the same data scaled down.

#include <cfloat>
#include <cmath>

class TScaledSum {
public:
    TScaledSum() = default;
    explicit TScaledSum(double Value) : FScaled(Value) {}

    // Adds Value; one that is not finite makes the sum what it makes the
    // plain sum.
    void Add(double Value) { AddAt(Value, 0); }
    // Adds another sum (a pie's other slice, whose members pass the doubles).
    void Add(const TScaledSum& Other) { AddAt(Other.FScaled, Other.FShift); }
    // The sum itself: infinite where it lies beyond the doubles.
    double Value() const { return FShift == 0 ? FScaled : std::ldexp(FScaled, FShift); }
    // The sum held within the doubles (±DBL_MAX beyond them).
    double Saturated() const
    {
        if (FShift == 0 || !std::isfinite(FScaled))
            return FScaled;
        const double value = Value();
        return std::isfinite(value) ? value : std::copysign(DBL_MAX, value);
    }
    // The sum times 2^-Shift, for a Shift at or above the sum's own.
    double At(int Shift) const { return std::ldexp(FScaled, FShift - Shift); }
    int Shift() const { return FShift; }
    bool IsZero() const { return FScaled == 0; }
    // False for a sum that met a value which is no number or infinite.
    bool IsFinite() const { return std::isfinite(FScaled); }
    bool operator>=(const TScaledSum& Other) const
    {
        const int shift = FShift > Other.FShift ? FShift : Other.FShift;
        return At(shift) >= Other.At(shift);
    }

    // Part × Of / Whole, for a Whole not zero. Plain sums give the plain
    // quotient; a product that overflows divides first.
    static double Share(const TScaledSum& Part, const TScaledSum& Whole, double Of)
    {
        const int shift = Part.FShift > Whole.FShift ? Part.FShift : Whole.FShift;
        const double part = Part.At(shift);
        const double whole = Whole.At(shift);
        const double result = part * Of / whole;
        return std::isfinite(result) ? result : part / whole * Of;
    }
    static double Share(double Part, const TScaledSum& Whole, double Of)
    {
        return Share(TScaledSum(Part), Whole, Of);
    }

private:
    // Adds Value × 2^ValueShift.
    void AddAt(double Value, int ValueShift)
    {
        if (!std::isfinite(Value) || !std::isfinite(FScaled)) {
            FScaled += Value;
            return;
        }
        if (ValueShift > FShift) {
            FScaled = std::ldexp(FScaled, FShift - ValueShift);
            FShift = ValueShift;
        }
        double next = FScaled + std::ldexp(Value, ValueShift - FShift);
        while (!std::isfinite(next)) {
            FShift += ShiftStep;
            FScaled = std::ldexp(FScaled, -ShiftStep);
            next = FScaled + std::ldexp(Value, ValueShift - FShift);
        }
        FScaled = next;
    }

    static constexpr int ShiftStep = 4;
    double FScaled = 0; // the sum times 2^-FShift
    int FShift = 0;
};
