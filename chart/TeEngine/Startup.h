#pragma once
// The engine unit's start-up and shutdown, and its editor-image routine.
//
// Start-up (after the canvas unit's) sets AxisPixelLimit, puts chart
// elements, functions and series sources into the control class group and
// registers the classes form streams name (axis title, axis, depth axis,
// marks); shutdown unregisters them. Each runs its steps once however often
// it is called; start-up after shutdown starts the unit again. Start-up runs
// before main (and from every axis made, which also links this unit into
// any program with a chart), shutdown at program end.

#include "platform/rtl/System.h"

class TCanvas;
class TObject;

void TeEngineStartup();
void TeEngineShutdown();

// Draws the editor image of Element's class (or of its parent class) at
// (X, Y); nothing when neither has one.
void TeeDrawBitmapEditor(TCanvas* Canvas, TObject* Element, Integer X, Integer Y);
