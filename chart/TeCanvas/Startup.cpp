/*
 * Fills in the canvas unit's global entry points, clip region and default font at program start,
 * and releases them at exit. A static object drives both through its constructor and destructor.
 * One flag guards the pair, so a repeated call does nothing and a start after a shutdown runs in
 * full.
 */
#include "chart/TeCanvas/Startup.h"

#include "chart/TeCanvas/Clip.h"
#include "chart/TeCanvas/Fonts.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Control.h"
#include "platform/rtl/StringList.h"

bool IsWindowsNT = false;
bool UseAlphaBlend = false;
TAlphaBlendProc MsImgAlphaBlend = nullptr;
TSetDCColorProc TeeSetDCBrushColor = nullptr;
TSetDCColorProc TeeSetDCPenColor = nullptr;
TStringList* TeeCustomEditColors = nullptr;
TTeeGradientRotateProc TeeGradientRotate = nullptr;
TTeeGradientTurn TeeGradientTurn{};

namespace {

// Constant-initialised, so a start-up called earlier from another file's static initialisation is
// not undone here.
bool TeCanvasStarted = false;

// The unit's start-up before main, its shutdown after.
struct TTeCanvasUnit {
    TTeCanvasUnit() { TeCanvasStartup(); }
    ~TTeCanvasUnit() { TeCanvasShutdown(); }
};
const TTeCanvasUnit TeCanvasUnit;

} // namespace

void TeCanvasStartup()
{
    if (TeCanvasStarted)
        return;
    TeCanvasStarted = true;
    IsWindowsNT = true;
    MsImgAlphaBlend = &AlphaBlend;
    UseAlphaBlend = IsWindowsNT && MsImgAlphaBlend != nullptr;
    SavedClipRegion = CreateRectRgn(0, 0, 0, 0);
    HasSavedClip = false;
    TeeInitDefaultFont();
    ActivateClassGroup(TControl::StaticClass());
    TeeSetDCBrushColor = &SetDCBrushColor;
    TeeSetDCPenColor = &SetDCPenColor;
}

void TeCanvasShutdown()
{
    if (!TeCanvasStarted)
        return;
    TeCanvasStarted = false;
    TeeSetDCBrushColor = nullptr;
    TeeSetDCPenColor = nullptr;
    MsImgAlphaBlend = nullptr;
    UseAlphaBlend = false;
    if (SavedClipRegion)
        DeleteObject(SavedClipRegion);
    // Cleared so that no deleted handle stays behind.
    SavedClipRegion = nullptr;
    HasSavedClip = false;
    delete TeeCustomEditColors;
    TeeCustomEditColors = nullptr;
    TeeDoneDefaultFont();
}
