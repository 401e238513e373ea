#pragma once
// TScreen: the global `Screen`, what the program knows about the display and
// its own forms: size and work area, monitors, resolution (96 pixels per
// inch, the resolution the forms are designed for), installed fonts, the
// cursor table and the program-wide cursor, the forms in front-to-back
// order, and the active form and control.

#include "platform/classes/Classes.h"
#include "platform/controls/ControlTypes.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <vector>

class TCustomForm;
class TFont;
class TMonitor;
class TWinControl;

STATION_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary)

// One display. The screen keeps its monitors for the program's life and
// updates them in place, so a TMonitor* stays good.
class TMonitor : public TObject {
    friend class TScreen;

public:
    TMonitor(Integer MonitorNum, const TRect& Bounds, const TRect& WorkArea, bool Primary);

    HMONITOR GetHandle() const;
    Integer GetMonitorNum() const { return FMonitorNum; }
    Integer GetLeft() const { return FBounds.Left; }
    Integer GetTop() const { return FBounds.Top; }
    Integer GetWidth() const { return FBounds.Width(); }
    Integer GetHeight() const { return FBounds.Height(); }
    TRect GetBoundsRect() const { return FBounds; }
    // Without the panels the desktop keeps for itself.
    TRect GetWorkareaRect() const { return FWorkArea; }
    bool GetPrimary() const { return FPrimary; }

private:
    void Update(const TRect& Bounds, const TRect& WorkArea, bool Primary);

    Integer FMonitorNum;
    TRect FBounds;   // desktop coordinates
    TRect FWorkArea; // desktop coordinates
    bool FPrimary;
};

class TScreen : public TComponent {
    STATION_CLASS(TScreen, TComponent)

public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    // ---- The display --------------------------------------------------------------
    // The primary monitor.
    Integer GetWidth() const;
    Integer GetHeight() const;
    // Always 96: the resolution that form descriptions are scaled against.
    Integer GetPixelsPerInch() const { return 96; }
    TRect GetDesktopRect() const; // every monitor
    Integer GetDesktopLeft() const { return GetDesktopRect().Left; }
    Integer GetDesktopTop() const { return GetDesktopRect().Top; }
    Integer GetDesktopWidth() const { return GetDesktopRect().Width(); }
    Integer GetDesktopHeight() const { return GetDesktopRect().Height(); }
    // The primary monitor's work area.
    TRect GetWorkAreaRect() const;
    // False where the program's windows show on no display (Qt's offscreen
    // platform, whose 800 x 600 screen stands for none): nothing is fitted
    // to its size.
    bool GetOnDisplay() const;
    Integer GetWorkAreaLeft() const { return GetWorkAreaRect().Left; }
    Integer GetWorkAreaTop() const { return GetWorkAreaRect().Top; }
    Integer GetWorkAreaWidth() const { return GetWorkAreaRect().Width(); }
    Integer GetWorkAreaHeight() const { return GetWorkAreaRect().Height(); }

    Integer GetMonitorCount() const;
    TMonitor* GetMonitors(Integer Index) const;
    TMonitor* GetPrimaryMonitor() const;
    // The monitor the rectangle overlaps most; when it overlaps none, the
    // nearest (mdNearest), the primary (mdPrimary) or nil (mdNull).
    TMonitor* MonitorFromRect(const TRect& Rect,
                              TMonitorDefaultTo MonitorDefault = mdNearest) const;
    TMonitor* MonitorFromPoint(const TPoint& Point,
                               TMonitorDefaultTo MonitorDefault = mdNearest) const;
    TMonitor* MonitorFromWindow(HWND Window, TMonitorDefaultTo MonitorDefault = mdNearest) const;

    // ---- Fonts ------------------------------------------------------------------------------
    // The installed font families, sorted.
    TStrings* GetFonts();
    TFont* GetHintFont();
    TFont* GetMenuFont();
    TFont* GetIconFont();
    // The input method a control gets by default; none here.
    String GetDefaultIme() const { return String(); }

    // ---- Cursors --------------------------------------------------------------------------------
    // crDefault lets each control show its own cursor; anything else shows
    // everywhere in the program.
    TCursor GetCursor() const;
    void SetCursor(TCursor Value);
    // The cursor table: the built-in cursors below 0, the program's own
    // from 1; an index without a cursor answers the arrow.
    HCURSOR GetCursors(Integer Index) const;
    void SetCursors(Integer Index, HCURSOR Handle);

    // ---- Forms and focus
    // --------------------------------------------------------------------------
    Integer GetFormCount() const;
    TCustomForm* GetForms(Integer Index) const;
    Integer GetCustomFormCount() const { return static_cast<Integer>(FForms.size()); }
    TCustomForm* GetCustomForms(Integer Index) const;
    TCustomForm* GetActiveForm() const;
    TCustomForm* GetActiveCustomForm() const { return FActiveCustomForm; }
    TWinControl* GetActiveControl() const { return FActiveControl; }

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

    // ---- For the forms
    // ------------------------------------------------------------------------------
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    // Puts the form first in the front-to-back order.
    void MoveFormToFront(TCustomForm* Form);
    // The form that is active now and the control focused in it.
    void SetActiveCustomForm(TCustomForm* Form);
    void SetActiveControl(TWinControl* Control);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void UpdateMonitors() const;

    std::vector<TCustomForm*> FForms; // front to back
    TCustomForm* FActiveCustomForm = nullptr;
    TWinControl* FActiveControl = nullptr; // free-notified
    std::unique_ptr<TStringList> FFonts;
    std::unique_ptr<TFont> FHintFont;
    std::unique_ptr<TFont> FMenuFont;
    std::unique_ptr<TFont> FIconFont;
    mutable std::vector<std::unique_ptr<TMonitor>> FMonitors; // never shrinks
    mutable std::size_t FMonitorCount = 0;                    // displays there now
};

// The global screen object, made on first use.
class TScreenAccess {
public:
    TScreen* operator->() const { return Get(); }
    TScreen& operator*() const { return *Get(); }
    operator TScreen*() const { return Get(); }
    static TScreen* Get();
};
inline constexpr TScreenAccess Screen{};

// Frees the screen object (DoneApplication does, after the forms).
void DoneScreen();
