#pragma once
// The grid library's own small widgets: edit-button faces (drop-down arrow,
// ellipsis, up/down, check box, plus, minus) in their normal, pressed, flat,
// hot and disabled looks, check boxes placed in cells, images centred in a
// rectangle, tree connectors, the default flat button sizes, and where a
// drop-down window opens beside its master.
//
// Faces are drawn once per distinct look into a bitmap of a cache and then
// copied: a grid paints one face per visible button cell.

#include "grid/DoRirUDA.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Lists.h"

#include <memory>
#include <optional>

class TCanvas;
class TCustomImageList;
class TWinControl;

STATION_ENUM(TDrawButtonControlStyleEh, bcsDropDownEh, bcsEllipsisEh, bcsUpDownEh, bcsCheckboxEh,
             bcsPlusEh, bcsMinusEh)
STATION_ENUM(TTreeElementEh, tehMinusUpDown, tehMinusUp, tehMinusDown, tehPlusUpDown, tehPlusUp,
             tehPlusDown, tehCrossUpDown, tehCrossUp, tehCrossDown, tehVLine)
// Where a drop-down window lines up with its master.
STATION_ENUM(TDropDownAlign, daLeft, daRight, daCenter)

// A unit-wide size measured on the screen the first time it is read (the
// screen does not exist before the application object); assignable.
class TUnitMetricEh {
public:
    explicit TUnitMetricEh(Integer (*Measure)()) : FMeasure(Measure) {}
    operator Integer()
    {
        if (!FValue)
            FValue = FMeasure();
        return *FValue;
    }
    TUnitMetricEh& operator=(Integer Value)
    {
        FValue = Value;
        return *this;
    }
    // Measures again at the next read.
    void Reset() { FValue.reset(); }

private:
    Integer (*FMeasure)();
    std::optional<Integer> FValue;
};

// When set, faces are drawn once into cached bitmaps and copied.
extern bool UseButtonsBitmapCache;
extern TUnitMetricEh FlatButtonWidth;
// A quarter of the width and a third of the height of the system check-box
// bitmap (4 x 3 images).
extern TUnitMetricEh DefaultCheckBoxWidth;
extern TUnitMetricEh DefaultCheckBoxHeight;

// ---- The button bitmap cache ------------------------------------------------------------
// One look of a face. Fields a style does not use are 0: LowerHalf for every
// style but up/down, CheckState for every style but the check box. The
// parent colour is no part of it: what shows the parent is drawn after the
// cached face is copied.
struct TButtonBitmapKeyEh {
    Integer Width = 0;
    Integer Height = 0;
    TDrawButtonControlStyleEh Style = bcsDropDownEh;
    bool Flat = false;
    bool Pressed = false;
    bool Active = false;
    bool Enabled = false;
    bool LowerHalf = false;
    TCheckBoxState CheckState = cbUnchecked;
    friend bool operator==(const TButtonBitmapKeyEh&, const TButtonBitmapKeyEh&) = default;
};

class TButtonBitmapInfoBitmapEh : public TObject {
    STATION_CLASS(TButtonBitmapInfoBitmapEh, TObject)

public:
    TButtonBitmapInfoBitmapEh(const TButtonBitmapKeyEh& Key, std::unique_ptr<TBitmap> Bitmap)
        : ButtonBitmapKey(Key), Bitmap(std::move(Bitmap))
    {
    }
    TButtonBitmapKeyEh ButtonBitmapKey;
    std::unique_ptr<TBitmap> Bitmap; // owned
};

// Searched linearly, never evicted; items live until Clear.
class TButtonsBitmapCache : public TObjectList {
public:
    TButtonsBitmapCache() : TObjectList(false) {}
    ~TButtonsBitmapCache() override;
    // The bitmap of the look, drawn on a miss.
    TBitmap* GetButtonBitmap(const TButtonBitmapKeyEh& Key);
    void Clear() override;
    TButtonBitmapInfoBitmapEh* GetItem(Integer Index) const
    {
        return static_cast<TButtonBitmapInfoBitmapEh*>(GetItems(Index));
    }
};
TButtonsBitmapCache* ButtonsBitmapCache();

// ---- Routines ------------------------------------------------------------------------------
// DownButton: 0 none, 1 the button (or the upper half), 2 the lower half.
void PaintButtonControlEh(HDC DC, TRect ARect, TColor ParentColor, TDrawButtonControlStyleEh Style,
                          Integer DownButton, bool Flat, bool Active, bool Enabled,
                          TCheckBoxState State);
void ClearButtonsBitmapCache();
Integer GetDefaultFlatButtonWidth();
Integer DefaultEditButtonHeight(Integer EditButtonWidth, bool Flat);
TRect AdjustCheckBoxRect(TRect ClientRect, TAlignment Alignment, TTextLayout Layout);
void DrawImage(HDC DC, TRect ARect, TCustomImageList* Images, Integer ImageIndex, bool Selected);
// Screen position for DropDownWin beside MasterAbsRect (screen coordinates);
// may narrow or shorten the window and tells it where its grip belongs.
TPoint AlignDropDownWindowRect(TRect MasterAbsRect, TWinControl* DropDownWin, TDropDownAlign Align);
TPoint AlignDropDownWindow(TWinControl* MasterWinControl, TWinControl* DropDownWin,
                           TDropDownAlign Align);
// BackDot: the odd-row phase of the dotted vertical lines.
void DrawTreeElement(TCanvas* Canvas, TRect ARect, TTreeElementEh TreeElement, bool BackDot,
                     double ScaleX, double ScaleY, bool RightToLeft);
