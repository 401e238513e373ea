#pragma once
// TPageControl, TTabSheet.
//
// A page control shows one of its sheets under a strip of tabs painted on
// top. A sheet joins the control through its PageControl (a description's
// sheets are read as children of the page control and join it so). The
// user changes pages by clicking a tab or with Ctrl+Tab / Ctrl+Shift+Tab:
// OnChanging may refuse, OnChange follows a change. Setting ActivePage or
// ActivePageIndex from the program raises neither.

#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <vector>

class TCustomImageList;
class TPageControl;

STATION_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight);
STATION_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons);

using TTabChangingEvent = TDelegate<void(TObject* Sender, bool& AllowChange)>;

class TTabSheet : public TWinControl {
    STATION_CLASS(TTabSheet, TWinControl)
    STATION_MESSAGES(TTabSheet)

public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    static void Publish(TPublisher<TTabSheet>& p);

    TPageControl* GetPageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // The place among the page control's sheets (-1 without one).
    Integer GetPageIndex() const;
    void SetPageIndex(Integer Value);
    // The place among the visible tabs (-1 when its tab is hidden).
    Integer GetTabIndex() const;
    bool GetTabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    Integer GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    bool GetHighlighted() const { return FHighlighted; }
    void SetHighlighted(bool Value);

    void SetParentComponent(TComponent* Value) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CMTextChanged(TMessage& Message);

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    Integer FImageIndex = -1;
    bool FTabVisible = true;
    bool FHighlighted = false;
};

class TPageControl : public TWinControl {
    STATION_CLASS(TPageControl, TWinControl)
    STATION_MESSAGES(TPageControl)

public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    static void Publish(TPublisher<TPageControl>& p);

    Integer GetPageCount() const { return static_cast<Integer>(FPages.size()); }
    // EListError "List index out of bounds (%d)" outside 0..PageCount-1.
    TTabSheet* GetPages(Integer Index) const;
    TTabSheet* GetActivePage() const { return FActivePage; }
    // A sheet of another control (or nil) shows nothing.
    void SetActivePage(TTabSheet* Page);
    Integer GetActivePageIndex() const;
    // Outside 0..PageCount-1 no page is active.
    void SetActivePageIndex(Integer Value);
    // The active page's place among the visible tabs (-1: none).
    Integer GetTabIndex() const;
    void SetTabIndex(Integer Value);
    // The next (or previous) sheet after CurPage, round the end; nil when
    // there is none to go to.
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
    // As the user's Ctrl+Tab: OnChanging, the change, OnChange.
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
    // The visible tab under a client point (its index among visible tabs), or -1.
    Integer IndexOfTabAt(Integer X, Integer Y);
    // The rectangle of the visible tab TabIndex (client coordinates).
    TRect TabRect(Integer TabIndex);
    // The area the sheets take.
    TRect GetDisplayRect();

    TTabPosition GetTabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    TTabStyle GetStyle() const { return FStyle; }
    void SetStyle(TTabStyle Value);
    // 0: as high as the font asks.
    SmallInt GetTabHeight() const { return FTabHeight; }
    void SetTabHeight(SmallInt Value);
    // 0: as wide as the caption asks.
    SmallInt GetTabWidth() const { return FTabWidth; }
    void SetTabWidth(SmallInt Value);
    bool GetMultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value) { FHotTrack = Value; }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    virtual bool CanChange();
    virtual void Change();
    // A user's change: false when OnChanging refused it.
    bool ChangeActivePage(TTabSheet* Page);
    void AdjustClientRect(TRect& Rect) override;
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMLButtonDown(TWMLButtonDown& Message);
    void CMDialogKey(TCMDialogKey& Message);
    void CMFontChanged(TMessage& Message);

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, Integer NewIndex);
    void UpdateTabs();
    Integer TabStripHeight();
    std::vector<TTabSheet*> VisibleTabs() const;

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TCustomImageList* FImages = nullptr; // free-notified
    TTabPosition FTabPosition = tpTop;
    TTabStyle FStyle = tsTabs;
    SmallInt FTabHeight = 0;
    SmallInt FTabWidth = 0;
    bool FMultiLine = false;
    bool FHotTrack = false;
};
