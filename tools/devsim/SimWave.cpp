/*
 * Computes a probe's reading purely from its wave, number and the time, with no stored state, so
 * equal arguments give equal readings. Sine and ramp share one phase calculation, noise comes from
 * a hash, and the results are rounded and limited to the 24-bit magnitude.
 */
#include "tools/devsim/SimWave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

std::int32_t ClampToMagnitude(double value)
{
    const double limited =
        std::clamp(std::round(value), -double(SimMaxMagnitude), double(SimMaxMagnitude));
    return static_cast<std::int32_t>(limited);
}

// Phase 0 .. 1 of `probe` at `nowMs`.
double WavePhase(int probe, std::uint64_t nowMs, std::uint32_t periodMs)
{
    // A period of 0 counts as 1 ms, which avoids a division by zero.
    const std::uint32_t period = std::max<std::uint32_t>(periodMs, 1);
    // Probe 2 at 3500 ms with a period of 4000 gets 0.875 + 0.25 = 1.125; dropping the whole part
    // leaves phase 0.125.
    const double cycle = double(nowMs % period) / period + probe / 8.0;
    return cycle - std::floor(cycle);
}

std::uint64_t SplitMix64(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

std::int32_t SimWaveValue(const TSimWave& wave, int probe, std::uint64_t nowMs,
                          std::uint32_t periodMs)
{
    const double amplitude = std::clamp(wave.Amplitude, -SimMaxMagnitude, SimMaxMagnitude);
    switch (wave.Kind) {
    case swConstant:
        return ClampToMagnitude(amplitude);
    case swSine:
        return ClampToMagnitude(amplitude *
                                std::sin(2 * std::numbers::pi * WavePhase(probe, nowMs, periodMs)));
    case swRamp:
        return ClampToMagnitude(amplitude * (2 * WavePhase(probe, nowMs, periodMs) - 1));
    case swNoise: {
        // The probe goes into the top 16 bits, away from the time, so probes differ within the
        // same millisecond.
        const std::uint64_t hash = SplitMix64((std::uint64_t(probe) << 48) ^ nowMs);
        // The shift keeps 53 bits, as many as a double holds exactly, so the result stays below 1.
        const double unit = double(hash >> 11) / double(1ull << 53); // 0 .. 1
        return ClampToMagnitude(amplitude * (2 * unit - 1));
    }
    }
    return 0;
}

std::optional<TSimWaveKind> SimWaveKindFromName(const std::string& name)
{
    // Matching against SimWaveKindName keeps the spellings in one place; a new kind must also join
    // this list to be found.
    for (const TSimWaveKind kind : {swConstant, swSine, swRamp, swNoise})
        if (name == SimWaveKindName(kind))
            return kind;
    return std::nullopt;
}

const char* SimWaveKindName(TSimWaveKind kind)
{
    switch (kind) {
    case swConstant:
        return "constant";
    case swSine:
        return "sine";
    case swRamp:
        return "ramp";
    case swNoise:
        return "noise";
    }
    return "?";
}
