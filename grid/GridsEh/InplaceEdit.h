#pragma once
// TInplaceEdit: the single-line masked editor the base grid places over
// its current cell. It applies the cell's edit mask, hands navigation keys
// to the grid and asks the grid whether its text may change.

#include "grid/GridsEh/GridTypes.h"
#include "platform/controls/Mask.h"
#include "platform/rtl/System.h"

class TCustomGridEh;

class TInplaceEdit : public TCustomMaskEdit {
    STATION_CLASS(TInplaceEdit, TCustomMaskEdit)
    STATION_MESSAGES(TInplaceEdit)

public:
    explicit TInplaceEdit(TComponent* AOwner);

    TCustomGridEh* GetGrid() const { return FGrid; }
    void SetGrid(TCustomGridEh* Value) { FGrid = Value; }
    LongInt GetClickTime() const { return FClickTime; }
    void SetClickTime(LongInt Value) { FClickTime = Value; }

    // A mask replaces the limit by its own length, so the limit asked for
    // is kept too: -1 (read-only) must survive a masked cell.
    void SetMaxLength(Integer Value);

    void Move(const TRect& Loc);
    void UpdateLoc(const TRect& Loc);
    void Hide();
    void Invalidate() override;
    bool PosEqual(const TRect& Rect);
    bool IsVisible(); // the window is visible
    void SetFocus() override;
    void Deselect();

    virtual void BoundsChanged();
    virtual void UpdateContents();

    void WndProc(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    bool EditCanModify() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    void InternalMove(const TRect& Loc, bool Redraw);

    void WMGetDlgCode(TWMGetDlgCode& Message);
    void WMPaste(TMessage& Message);
    void WMCut(TMessage& Message);
    void WMClear(TMessage& Message);
    void CMShowingChanged(TMessage& Message);

private:
    friend class TCustomGridEh;
    TCustomGridEh* FGrid = nullptr; // the host
    // Set while UpdateContents loads the text: the change notifications of
    // loading are no edits (a multi-line edit window sends none for them).
    bool FLoadingContents = false;
    Integer FAskedMaxLength = 0; // the last limit set, before the mask's own
    LongInt FClickTime = 0; // message time of the grid's last left press; 0 after use
};
