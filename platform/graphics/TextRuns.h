#pragma once
// A look at every run of text the device contexts write (TextOut,
// ExtTextOut, DrawText and DrawTextEx, whoever calls them), for tests that
// check where captions land and in which font: they read what was drawn
// instead of repeating each control's layout.
//
//   TTextRunObserver before = SetTextRunObserver([&](const TTextRunWritten& Run) { ... });
//   ... paint ...
//   SetTextRunObserver(before);
//
// The observer runs after the run is drawn, on the drawing thread; the DC is
// still in the state the run was drawn with (its font is the run's font).
// Runs added to an open path are not drawn, so not reported.

#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <functional>

struct TTextRunWritten {
    HDC DC = nullptr;
    String Text;          // UTF-8 as written: DrawText has taken out prefix marks and tabs
    TRect Cell;           // device pixels: the run's advance by the font's height
    bool Clipped = false; // kept to ClipRect (ETO_CLIPPED; DrawText without DT_NOCLIP)
    TRect ClipRect;       // device pixels, when Clipped
};

using TTextRunObserver = std::function<void(const TTextRunWritten& Run)>;

// Installs Observer (empty: none) and answers the one it replaces.
TTextRunObserver SetTextRunObserver(TTextRunObserver Observer);
