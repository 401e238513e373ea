#pragma once
// The folder where the station keeps the user's settings: the registry file
// and ini files named without a folder.
//
// In order: the folder set with SetStationConfigDir, the environment variable
// STATION_CONFIG_DIR, the user's configuration folder followed by "station"
// (~/.config/station). Tests point it at a temporary folder.

#include "platform/rtl/System.h"

String StationConfigDir();
// "" returns to the environment variable or the user's folder.
void SetStationConfigDir(const String& Directory);

// A string compared as the registry and ini files compare names: case-folded.
String FoldNameCase(const String& Name);

// Writes `Text` to `FileName` through a temporary file in the same folder and
// a rename, creating the folder when missing, so that a reader never sees half
// a file and a failed write leaves the old file alone. False on failure.
bool WriteFileAtomically(const String& FileName, const String& Text);
