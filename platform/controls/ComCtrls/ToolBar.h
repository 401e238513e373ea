#pragma once
// TToolBar, TToolButton.
//
// The tool bar lays its buttons out in their order from the left (Indent
// first), ButtonWidth x ButtonHeight each (separators and dividers keep
// their own Width), and starts a new row where a button would pass the
// right edge when Wrapable. A button paints its image (Images[ImageIndex])
// and, with ShowCaptions, its caption below it.
//
// | Style        | a click                                               |
// |--------------|-------------------------------------------------------|
// | tbsButton    | OnClick                                               |
// | tbsCheck     | Down toggles (Grouped: the group's other button comes |
// |              | up; the down one stays down unless AllowAllUp), then  |
// |              | OnClick                                               |
// | tbsDropDown  | OnClick; the arrow part (the whole button without     |
// |              | OnClick) shows DropdownMenu below the button          |
// | tbsSeparator | nothing (a gap)                                       |
// | tbsDivider   | nothing (a gap with an etched line)                   |
//
// EdgeBorders draw a 2-pixel etched edge on the sides named; a top edge
// takes the place of the 2-pixel margin above the first row. With AutoSize
// the bar's height follows its rows: the margin or top edge, the rows, and
// the bottom edge.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <vector>

class TCustomImageList;
class TToolBar;

STATION_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider);
STATION_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = TSet<TEdgeBorder, 8>;

class TToolButton : public TGraphicControl {
    STATION_CLASS(TToolButton, TGraphicControl)
    STATION_MESSAGES(TToolButton)

public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;
    static void Publish(TPublisher<TToolButton>& p);

    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    bool GetGrouped() const { return FGrouped; }
    void SetGrouped(bool Value) { FGrouped = Value; }
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    bool GetIndeterminate() const { return FIndeterminate; }
    void SetIndeterminate(bool Value);
    bool GetMarked() const { return FMarked; }
    void SetMarked(bool Value);
    // A new row starts after this button.
    bool GetWrap() const { return FWrap; }
    void SetWrap(bool Value);
    // The menus unit's popup menu shown from the arrow of a tbsDropDown.
    TComponent* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TComponent* Value);
    TToolBar* GetToolBar() const { return FToolBar; }
    // The place among the tool bar's buttons.
    Integer GetIndex() const;

    void SetParent(TWinControl* AParent) override;
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMTextChanged(TMessage& Message);

private:
    friend class TToolBar;
    bool IsCheckStyle() const { return FStyle == tbsCheck; }
    bool IsGap() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
    // Down within a group: the others come up.
    void UpdateGroup();
    // Shows DropdownMenu below the button and waits for it to close; false
    // when there is no popup menu to show.
    bool DropDownMenu();

    TToolBar* FToolBar = nullptr;
    TComponent* FDropdownMenu = nullptr; // free-notified
    Integer FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false;
    bool FGrouped = false;
    bool FAllowAllUp = false;
    bool FIndeterminate = false;
    bool FMarked = false;
    bool FWrap = false;
    bool FPressed = false;     // the mouse holds it
    bool FInside = false;      // the held mouse is over it
    bool FDroppedDown = false; // its menu is open
};

class TToolBar : public TWinControl {
    STATION_CLASS(TToolBar, TWinControl)

public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;
    static void Publish(TPublisher<TToolBar>& p);

    Integer GetButtonCount() const { return static_cast<Integer>(FButtons.size()); }
    // EListError "List index out of bounds (%d)" outside 0..ButtonCount-1.
    TToolButton* GetButtons(Integer Index) const;
    Integer GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(Integer Value);
    Integer GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(Integer Value);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetWrapable() const { return FWrapable; }
    void SetWrapable(bool Value);
    Integer GetIndent() const { return FIndent; }
    void SetIndent(Integer Value);
    // None by default: a bar without them draws as before.
    TEdgeBorders GetEdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value);
    void SetAutoSize(bool Value) override;
    // Lays the buttons out again.
    void ArrangeButtons();

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void PaintWindow(HDC DC) override;
    void Loaded() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* Button);
    void RemoveButton(TToolButton* Button);

    std::vector<TToolButton*> FButtons;
    TCustomImageList* FImages = nullptr; // free-notified
    Integer FButtonWidth = 23;           // pixels
    Integer FButtonHeight = 22;          // pixels
    Integer FIndent = 0;                 // pixels before the first button
    Integer FRowsBottom = 0;             // client y below the last row, as last arranged
    TEdgeBorders FEdgeBorders;
    bool FShowCaptions = false;
    bool FFlat = false;
    bool FWrapable = true;
    bool FArranging = false;
};
