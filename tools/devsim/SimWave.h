#pragma once
// What a simulated probe reads over time.

#include <cstdint>
#include <optional>
#include <string>

enum TSimWaveKind {
    swConstant, // always the amplitude
    swSine,     // amplitude x sin, one period per PeriodMs
    swRamp,     // saw tooth from -amplitude to +amplitude, one period per PeriodMs
    swNoise     // uniform in -amplitude .. +amplitude, a fresh value every millisecond
};

struct TSimWave {
    TSimWaveKind Kind = swConstant;
    std::int32_t Amplitude = 1000; // counts, |value| up to 0xFFFFFF
};

// Largest magnitude a reading can carry (24 bits).
inline constexpr std::int32_t SimMaxMagnitude = 0x00FFFFFF;

// The value of probe `probe` (from 0) at `nowMs`. Probes are shifted by an
// eighth of a period each, so that neighbouring sines and ramps differ; noise
// is a hash of probe and time, so a run on virtual time repeats exactly.
std::int32_t SimWaveValue(const TSimWave& wave, int probe, std::uint64_t nowMs,
                          std::uint32_t periodMs);

// "constant", "sine", "ramp", "noise".
std::optional<TSimWaveKind> SimWaveKindFromName(const std::string& name);
const char* SimWaveKindName(TSimWaveKind kind);
