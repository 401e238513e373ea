/*
 * Runs the engine's start-up and shutdown from the constructor and destructor of one static
 * object, with a flag that makes repeated calls harmless.
 */
#include "chart/TeEngine/Startup.h"

#include "chart/TeCanvas/Startup.h"
#include "chart/TeEngine/Axis.h"
#include "chart/TeEngine/Element.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Marks.h"
#include "chart/TeEngine/Sources.h"
#include "chart/TeEngine/Types.h"
#include "chart/TeeProcs/Routines.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Control.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Constant-initialized, so it is false before any constructor runs, even if another file's static
// object calls TeEngineStartup first.
bool TeEngineStarted = false;

struct TTeEngineUnit {
    TTeEngineUnit() { TeEngineStartup(); }
    ~TTeEngineUnit() { TeEngineShutdown(); }
};
const TTeEngineUnit TeEngineUnit;

} // namespace

void TeEngineStartup()
{
    if (TeEngineStarted)
        return;
    // Set before the steps below, so a call made from within one of them returns at once.
    TeEngineStarted = true;
    TeCanvasStartup();
    const TClass control = TControl::StaticClass();
    GroupDescendentsWith(TCustomChartElement::StaticClass(), control);
    GroupDescendentsWith(TTeeFunction::StaticClass(), control);
    GroupDescendentsWith(TTeeSeriesSource::StaticClass(), control);
    AxisPixelLimit = IsWindowsNT ? 0x3FFFFFF : 32767;
    RegisterClasses({TChartAxisTitle::StaticClass(), TChartAxis::StaticClass(),
                     TChartDepthAxis::StaticClass(), TSeriesMarks::StaticClass()});
}

void TeEngineShutdown()
{
    if (!TeEngineStarted)
        return;
    TeEngineStarted = false;
    // Keep this list equal to the one in TeEngineStartup. The class groups and AxisPixelLimit are
    // left as they are.
    UnRegisterClasses({TChartAxisTitle::StaticClass(), TChartAxis::StaticClass(),
                       TChartDepthAxis::StaticClass(), TSeriesMarks::StaticClass()});
}

void TeeDrawBitmapEditor(TCanvas* Canvas, TObject* Element, Integer X, Integer Y)
{
    TBitmap bitmap;
    TeeGetBitmapEditor(Element, &bitmap);
    Canvas->Draw(X, Y, &bitmap);
}
