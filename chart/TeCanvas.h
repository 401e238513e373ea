#pragma once
// The chart library's drawing canvas and its attributes (unit TeCanvas):
// geometry helpers, pens and brushes, 3D view options, fonts, small
// utilities, the canvas interface, the 3D canvas and its GDI implementation
// with projection, text and clipping, gradient fills, solids, pies and
// donuts, gradients, blending, and the unit's start-up;
// shadows, picture filters and pictures, smooth stretching.

#include "chart/TeCanvas/Blend.h"
#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/Filters.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Pictures.h"
#include "chart/TeCanvas/RoundSolids.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/Startup.h"
#include "chart/TeCanvas/Stretch.h"
#include "chart/TeCanvas/Utils.h"
#include "chart/TeCanvas/View3D.h"
