#pragma once
// Settings and helpers of the canvas's round solids (TTeeCanvas3D's
// ellipses, cylinders, cones and pies: RoundSolids.cpp).

#include "platform/rtl/System.h"

// Sides of every cylinder and cone (16); may be changed before drawing.
extern Integer TeeNumCylinderSides;
// Replaces a cone percent of 0 (0).
extern Integer TeeDefaultConePercent;

// Points of one arc of a 3D pie: one per 2 degrees, at least 2, at most 96.
Integer TeePieArcPoints(double StartAngle, double EndAngle);

// The angles in degrees, counter-clockwise from the right, of the rays
// through (X3, Y3) and (X4, Y4) from the centre of (X1, Y1)-(X2, Y2): the
// inverse of the Pie and Arc arguments. An end angle of 0 becomes 360.
void CalcPieAngles(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3,
                   Integer X4, Integer Y4, Extended& StartAngle, Extended& EndAngle);
