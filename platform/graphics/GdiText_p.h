#pragma once
// Private to platform/graphics: the text output that TextOut, ExtTextOut and
// DrawText share.

#include "platform/graphics/GdiTextFont_p.h"

#include <QString>

#include <vector>

struct TTextOutRequest {
    int X = 0; // logical reference point (the current position with TA_UPDATECP)
    int Y = 0;
    UINT Options = 0;           // ETO_OPAQUE, ETO_CLIPPED, ETO_RTLREADING
    const RECT* Rect = nullptr; // logical; for ETO_OPAQUE and ETO_CLIPPED
    UINT Align = 0;             // TA_* flags used for this call
    QString Text;
    std::vector<int> Dx; // logical advance of each UTF-16 unit; empty = the font's
};

// Writes one run with the DC's font, colours and background mode: the
// reference point through the mapping, the baseline along the escapement,
// into the open path instead while a path is being recorded.
BOOL DrawTextRun(TDeviceContext* DC, const TTextOutRequest& Request);

// Off: every run is drawn as text, none from the font's glyph table (tests
// compare the two).
extern bool GTextGlyphRuns;

// Logical width of a run (no tabs or breaks), character extra included.
int LogicalRunWidth(TDeviceContext* DC, const TGdiFontRealization& Font, const QString& Run);
