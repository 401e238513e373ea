/*
 * Keeps one set of images, a font and cursors for all grids, counted by calls to init and done.
 * The first init loads everything into locals and then moves it into a single static state, which
 * the getters read; the done call that brings the count to zero frees it again. The getters lend
 * pointers that stay owned here, and they give null before the first init and after the last done.
 */
#include "grid/DBGridEh/Resources.h"

#include "grid/DBGridEh/Interceptors.h"
#include "grid/DBGridEh/Style.h"
#include "grid/DoRirUDA.h"
#include "platform/controls/WinUser.h"
#include "platform/graphics/Bitmap.h"

#include <cstdlib>
#include <memory>

// The defaults hold from the program's start (constant initialization): a
// program that sets its own in main keeps them when its first grid starts
// the unit.
TShortCut DBGridEhInplaceSearchKey = scCtrl | 'F';
TShortCut DBGridEhInplaceSearchNextKey = scCtrl | VK_RETURN;
TShortCut DBGridEhInplaceSearchPriorKey = scCtrl | scShift | VK_RETURN;
TShortCut DBGridEhSetValueFromPrevRecordKey = scCtrl | 222; // the quote key
// Same default as DBGridEhInplaceSearchKey, so a handler that tests both keys acts on the one it
// checks first.
TShortCut DBGridEhFindDialogKey = scCtrl | 'F';
Integer DBGridEhInplaceSearchTimeOut = 1500; // milliseconds
// Image 6 of the indicators has this colour baked in, so a change after init shows there only once
// RecreateInplaceSearchIndicator runs.
TColor DBGridEhInplaceSearchColor = clYellow;
TColor DBGridEhInplaceSearchTextColor = clBlack;
bool DBGridEhDebugDraw = false;

namespace {

struct TDBGridEhUnitState {
    Integer Count = 0;
    std::unique_ptr<TCustomImageList> Indicators;
    std::unique_ptr<TCustomImageList> SortMarkerImages;
    std::unique_ptr<TFont> SortMarkerFont;
    HCURSOR Down = nullptr, Right = nullptr, Left = nullptr;
};

TDBGridEhUnitState& UnitState()
{
    static TDBGridEhUnitState state;
    return state;
}

std::unique_ptr<TBitmap> LoadGridBitmap(const char* Name)
{
    auto bmp = std::make_unique<TBitmap>();
    BitmapLoadFromResourceName(bmp.get(), nullptr, Name);
    return bmp;
}

HCURSOR LoadCursorEh(const char* Name)
{
    HCURSOR cursor = LoadCursor(nullptr, Name);
    if (!cursor)
        throw EOutOfResources("Cannot load cursor resource");
    return cursor;
}

// Loaded cursors are the loader's to free: nothing else ever frees them.
void FreeCursorsEh(TDBGridEhUnitState& s)
{
    for (HCURSOR* cursor : {&s.Down, &s.Right, &s.Left}) {
        // Nulling each handle makes a second pass harmless: after the last done, the program-end
        // handler finds nothing left to destroy.
        if (*cursor)
            DestroyCursor(*cursor);
        *cursor = nullptr;
    }
}

// Grids start the unit and none shuts it down, so the program's end does.
// Registered once the cursor table stands, so it runs before that goes.
void ShutDownAtProgramEnd()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    GetCursor();
    // Init has already called UnitState, so the state was built before this registration and is
    // destroyed after the handler has run.
    std::atexit([] { FreeCursorsEh(UnitState()); });
}

} // namespace

void InitDBGridEhUnit()
{
    TDBGridEhUnitState& s = UnitState();
    if (s.Count > 0) {
        ++s.Count;
        return;
    }
    auto probe = LoadGridBitmap("DBSMDOWNEH");
    auto font = std::make_unique<TFont>();
    // A negative height asks for character height without leading, here one pixel less than the
    // marker bitmap: a bitmap 10 high gives -9.
    font->SetHeight(1 - probe->GetHeight());
    font->SetName("Arial");
    ShutDownAtProgramEnd();
    // Serves only as a holder: if the second cursor fails to load, the first is freed and the
    // shared state is still untouched.
    TDBGridEhUnitState cursors;
    try {
        cursors.Down = LoadCursorEh("DOWNCUREH");
        cursors.Right = LoadCursorEh("RIGHTCUREH");
        cursors.Left = LoadCursorEh("LEFTCUREH");
    } catch (...) {
        FreeCursorsEh(cursors);
        throw;
    }

    auto arrow = LoadGridBitmap("DBGARROWEH");
    auto indicators =
        std::make_unique<TCustomImageList>(nullptr, arrow->GetWidth(), arrow->GetHeight());
    indicators->AddMasked(arrow.get(), clWhite);
    for (const char* name : {"DBEDITEH", "DBINSERTEH", "DBMULTIDOTEH", "DBMULTIARROWEH"})
        indicators->AddMasked(LoadGridBitmap(name).get(), clWhite);
    // The order of adding fixes the indexes: this is image 5, and the search arrow follows as 6.
    indicators->AddMasked(LoadGridBitmap("DBGARROWEHW").get(), clTeal);
    auto sortDown = LoadGridBitmap("DBSMDOWNEH");
    auto markers =
        std::make_unique<TCustomImageList>(nullptr, sortDown->GetWidth(), sortDown->GetHeight());
    markers->AddMasked(sortDown.get(), clFuchsia);
    markers->AddMasked(LoadGridBitmap("DBSMUPEH").get(), clFuchsia);
    markers->AddMasked(LoadGridBitmap("DROPDOWNEH").get(), clWhite);

    s.SortMarkerFont = std::move(font);
    s.Down = cursors.Down;
    s.Right = cursors.Right;
    s.Left = cursors.Left;
    s.Indicators = std::move(indicators);
    s.SortMarkerImages = std::move(markers);
    // Set only after all the loads, so a throw from one of them leaves 0 and the next call starts
    // over.
    s.Count = 1;
    CreateDBGridEhDefaultStyle();
    RegisterColumnsEhPropertyInterceptors();
    RecreateInplaceSearchIndicator();
}

void DoneDBGridEhUnit()
{
    TDBGridEhUnitState& s = UnitState();
    // With two grids the count goes 2, 1, 0 and only the last step frees; a surplus call stops at
    // 0.
    if (s.Count == 0 || --s.Count > 0)
        return;
    s.Indicators.reset();
    s.SortMarkerImages.reset();
    s.SortMarkerFont.reset();
    FreeDBGridEhDefaultStyle();
    FreeCursorsEh(s);
}

void RecreateInplaceSearchIndicator()
{
    TDBGridEhUnitState& s = UnitState();
    if (!s.Indicators)
        return;
    auto bmp = LoadGridBitmap("DBGARROWEHW");
    TCustomImageList composer(nullptr, bmp->GetWidth(), bmp->GetHeight());
    TColor back = DBGridEhInplaceSearchColor;
    // Teal is the mask colour below, so a teal background would turn transparent with it; a shade
    // one step off stays visible.
    composer.SetBkColor(ColorToRGB(back) == ColorToRGB(clTeal) ? RGB(0, 127, 127) : back);
    composer.AddMasked(bmp.get(), clWhite);
    TBitmap composed;
    composer.GetBitmap(0, &composed);
    // Init arrives here with six images and just appends; later calls drop the old last one first,
    // so the index stays 6.
    if (s.Indicators->GetCount() == 7)
        s.Indicators->Delete(6);
    s.Indicators->AddMasked(&composed, clTeal);
}

TCustomImageList* DBGridEhIndicators()
{
    return UnitState().Indicators.get();
}

TCustomImageList* DBGridEhSortMarkerImages()
{
    return UnitState().SortMarkerImages.get();
}

TFont* DBGridEhSortMarkerFont()
{
    return UnitState().SortMarkerFont.get();
}

HCURSOR DBGridEhDownCursor()
{
    return UnitState().Down;
}

HCURSOR DBGridEhRightCursor()
{
    return UnitState().Right;
}

HCURSOR DBGridEhLeftCursor()
{
    return UnitState().Left;
}
