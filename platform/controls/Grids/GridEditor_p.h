#pragma once
// The plain grid's in-place editor: a borderless single-line edit over the
// current cell. It hands the keys that leave the cell to the grid, asks the
// grid before its text changes and reports each change to it.

#include "platform/controls/Grids.h"
#include "platform/controls/StdCtrls/Edit.h"

class TGridInplaceEditor : public TCustomEdit {
    STATION_CLASS(TGridInplaceEditor, TCustomEdit)
    STATION_MESSAGES(TGridInplaceEditor)

public:
    TGridInplaceEditor(TComponent* AOwner, TCustomGrid* AGrid);

    // Puts Value in without reporting a change, all of it selected.
    void Load(const String& Value);
    // The text Load put in: what a cancel restores.
    const String& GetLoadedText() const { return FLoadedText; }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void Change() override;
    void DblClick() override;
    void WMGetDlgCode(TWMGetDlgCode& Message);

private:
    TCustomGrid* FGrid; // the host, which owns the editor
    String FLoadedText;
    bool FLoading = false;
};
