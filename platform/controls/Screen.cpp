// TScreen and TMonitor on Qt's screens.

#include "platform/controls/Screen.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Cursors.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace {

// Hands out the pointer itself by reference, so that TScreenAccess::Get can fill it and DoneScreen
// and the destructor can clear it.
TScreen*& GlobalScreen()
{
    static TScreen* screen = nullptr;
    return screen;
}

TRect ScreenRectFromQt(const QRect& r)
{
    // TRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
    // itself. Adding the width gives 1920 for a screen 1920 wide at 0, where right() would give
    // 1919.
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Offscreen and headless runs still answer a desktop of this size.
const TRect FallbackDesktop{0, 0, 1280, 800};

// 0 means the point is inside. Right and Bottom are outside, so with Right at 1280 an X of 1279
// gives 0 and 1280 gives 1. The square is enough for comparing distances and needs no root.
Int64 SquaredDistanceToRect(const TRect& R, const TPoint& P)
{
    const Int64 dx = P.X < R.Left ? R.Left - P.X : (P.X >= R.Right ? P.X - R.Right + 1 : 0);
    const Int64 dy = P.Y < R.Top ? R.Top - P.Y : (P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0);
    return dx * dx + dy * dy;
}

} // namespace

// ---- TMonitor ------------------------------------------------------------------

TMonitor::TMonitor(Integer MonitorNum, const TRect& Bounds, const TRect& WorkArea, bool Primary)
    : FMonitorNum(MonitorNum), FBounds(Bounds), FWorkArea(WorkArea), FPrimary(Primary)
{
}

HMONITOR TMonitor::GetHandle() const
{
    // Looked up from the present bounds at each call, not stored, so it follows Update. The ::
    // picks the global function, not the TScreen method of the same name.
    return ::MonitorFromRect(&FBounds, MONITOR_DEFAULTTONEAREST);
}

// ---- TScreen ---------------------------------------------------------------------

TScreen* TScreenAccess::Get()
{
    TScreen*& screen = GlobalScreen();
    if (!screen)
        screen = new TScreen(nullptr);
    return screen;
}

void DoneScreen()
{
    // The pointer is cleared before the screen is freed, so code running during the destruction
    // does not get the dying object from GlobalScreen.
    if (TScreen* screen = std::exchange(GlobalScreen(), nullptr))
        screen->Free();
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen()
{
    // Covers a global screen destroyed other than through DoneScreen. Any other TScreen leaves the
    // pointer alone.
    if (GlobalScreen() == this)
        GlobalScreen() = nullptr;
}

void TMonitor::Update(const TRect& Bounds, const TRect& WorkArea, bool Primary)
{
    FBounds = Bounds;
    FWorkArea = WorkArea;
    FPrimary = Primary;
}

// Reads the displays again; monitors that were there keep their objects.
void TScreen::UpdateMonitors() const
{
    struct TDisplay {
        TRect Bounds;
        TRect WorkArea;
        bool Primary;
    };
    std::vector<TDisplay> displays;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QScreen* primary = QGuiApplication::primaryScreen();
        for (QScreen* s : QGuiApplication::screens())
            displays.push_back({ScreenRectFromQt(s->geometry()),
                                ScreenRectFromQt(s->availableGeometry()), s == primary});
    }
    // Without a GUI application or any screen, one primary display stands in. The list is thus
    // never empty, and after an update FMonitors.front() exists.
    if (displays.empty())
        displays.push_back({FallbackDesktop, FallbackDesktop, true});
    for (std::size_t i = 0; i < displays.size(); ++i) {
        // Displays are matched by position in Qt's list, not by device. If two displays become
        // one, object 1 stays with its old bounds; when a second display returns, that same object
        // is updated and counted again.
        const TDisplay& d = displays[i];
        if (i < FMonitors.size())
            FMonitors[i]->Update(d.Bounds, d.WorkArea, d.Primary);
        else
            FMonitors.push_back(std::make_unique<TMonitor>(static_cast<Integer>(i), d.Bounds,
                                                           d.WorkArea, d.Primary));
    }
    // Displays that went keep their objects (a pointer may still be held)
    // but are no longer counted.
    FMonitorCount = displays.size();
}

Integer TScreen::GetMonitorCount() const
{
    UpdateMonitors();
    return static_cast<Integer>(FMonitorCount);
}

TMonitor* TScreen::GetMonitors(Integer Index) const
{
    UpdateMonitors();
    // The limit is FMonitorCount, not FMonitors.size(), which may still include objects of
    // displays that have gone. The screen owns the monitor it returns.
    if (Index < 0 || Index >= static_cast<Integer>(FMonitorCount))
        throw EListError(Format(SListIndexError, {Index}));
    return FMonitors[static_cast<std::size_t>(Index)].get();
}

TMonitor* TScreen::GetPrimaryMonitor() const
{
    UpdateMonitors();
    for (std::size_t i = 0; i < FMonitorCount; ++i)
        if (FMonitors[i]->GetPrimary())
            return FMonitors[i].get();
    // No display is marked primary, so the first one serves.
    return FMonitors.front().get();
}

Integer TScreen::GetWidth() const
{
    return GetPrimaryMonitor()->GetWidth();
}

Integer TScreen::GetHeight() const
{
    return GetPrimaryMonitor()->GetHeight();
}

TRect TScreen::GetDesktopRect() const
{
    UpdateMonitors();
    // Starts from a real monitor, not an empty rectangle, which would wrongly pull 0,0 into the
    // result. Monitors 0,0,1920,1080 and 1920,0,3200,1024 give 0,0,3200,1080, including the corner
    // that neither covers.
    TRect all = FMonitors.front()->GetBoundsRect();
    for (std::size_t i = 0; i < FMonitorCount; ++i) {
        const TRect r = FMonitors[i]->GetBoundsRect();
        all = TRect{std::min(all.Left, r.Left), std::min(all.Top, r.Top),
                    std::max(all.Right, r.Right), std::max(all.Bottom, r.Bottom)};
    }
    return all;
}

TRect TScreen::GetWorkAreaRect() const
{
    return GetPrimaryMonitor()->GetWorkareaRect();
}

bool TScreen::GetOnDisplay() const
{
    // The offscreen platform has a GUI application and screens too, so its name has to be checked
    // as well.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo MonitorDefault) const
{
    UpdateMonitors();
    TMonitor* best = nullptr;
    Int64 bestArea = 0;
    for (std::size_t i = 0; i < FMonitorCount; ++i) {
        const TRect b = FMonitors[i]->GetBoundsRect();
        // Zero or negative means no overlap on that axis. For a rectangle from 1800 to 2100, 100
        // high, over monitors that meet at 1920, the areas are 120 * 100 = 12000 and 180 * 100 =
        // 18000, so the second wins. Both signs are tested because two negative sides would
        // multiply to a positive area.
        const Int64 w = Int64{std::min(b.Right, Rect.Right)} - std::max(b.Left, Rect.Left);
        const Int64 h = Int64{std::min(b.Bottom, Rect.Bottom)} - std::max(b.Top, Rect.Top);
        if (w > 0 && h > 0 && w * h > bestArea) {
            best = FMonitors[i].get();
            bestArea = w * h;
        }
    }
    if (best)
        return best;
    // Nothing overlaps, which is also the case for an empty rectangle lying inside a monitor. The
    // middle point still finds that monitor, and MonitorDefault decides only when the point is off
    // them all.
    return MonitorFromPoint(TPoint{(Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2},
                            MonitorDefault);
}

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point, TMonitorDefaultTo MonitorDefault) const
{
    UpdateMonitors();
    TMonitor* nearest = nullptr;
    Int64 nearestDistance = 0;
    for (std::size_t i = 0; i < FMonitorCount; ++i) {
        TMonitor* m = FMonitors[i].get();
        const Int64 d = SquaredDistanceToRect(m->GetBoundsRect(), Point);
        if (d == 0)
            return m;
        // On equal distances the monitor with the lower index stays.
        if (!nearest || d < nearestDistance) {
            nearest = m;
            nearestDistance = d;
        }
    }
    switch (MonitorDefault) {
    case mdNull:
        return nullptr;
    case mdPrimary:
        return GetPrimaryMonitor();
    default:
        return nearest;
    }
}

TMonitor* TScreen::MonitorFromWindow(HWND Window, TMonitorDefaultTo MonitorDefault) const
{
    RECT r;
    // Without a window rectangle there is no place to measure from, so mdNearest gets the primary
    // monitor just as mdPrimary does.
    if (!Window || !GetWindowRect(Window, &r))
        return MonitorDefault == mdNull ? nullptr : GetPrimaryMonitor();
    return MonitorFromRect(r, MonitorDefault);
}

TStrings* TScreen::GetFonts()
{
    // The families are read once and the list is kept, so later calls return the same object,
    // which the screen owns.
    if (!FFonts) {
        FFonts = std::make_unique<TStringList>();
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            for (const QString& family : QFontDatabase::families())
                FFonts->Add(family.toStdString());
        FFonts->SetSorted(true);
    }
    return FFonts.get();
}

TFont* TScreen::GetHintFont()
{
    // Made when first asked for and then shared: a change made through the pointer is seen by
    // everyone who asks later. The menu and icon fonts work the same way.
    if (!FHintFont)
        FHintFont = std::make_unique<TFont>();
    return FHintFont.get();
}

TFont* TScreen::GetMenuFont()
{
    if (!FMenuFont)
        FMenuFont = std::make_unique<TFont>();
    return FMenuFont.get();
}

TFont* TScreen::GetIconFont()
{
    if (!FIconFont)
        FIconFont = std::make_unique<TFont>();
    return FIconFont.get();
}

// ---- Cursors ------------------------------------------------------------------------

TCursor TScreen::GetCursor() const
{
    return GetScreenCursor();
}

void TScreen::SetCursor(TCursor Value)
{
    SetScreenCursor(Value);
}

HCURSOR TScreen::GetCursors(Integer Index) const
{
    return GetCursorTableEntry(static_cast<TCursor>(Index));
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle)
{
    SetCursorTableEntry(static_cast<TCursor>(Index), Handle);
}

// ---- Forms ---------------------------------------------------------------------------

Integer TScreen::GetFormCount() const
{
    // FForms also holds custom forms that are not TForm. They are left out here, so an index for
    // GetForms is not the same as one for GetCustomForms.
    return static_cast<Integer>(std::count_if(FForms.begin(), FForms.end(), [](TCustomForm* f) {
        return dynamic_cast<TForm*>(f) != nullptr;
    }));
}

TCustomForm* TScreen::GetForms(Integer Index) const
{
    Integer i = 0;
    // i moves on only at a TForm, because && skips the increment otherwise. With a plain custom
    // form, A and B in the list, Index 1 answers B. A negative or too large Index matches nothing
    // and reaches the throw.
    for (TCustomForm* f : FForms)
        if (dynamic_cast<TForm*>(f) && i++ == Index)
            return f;
    throw EListError(Format(SListIndexError, {Index}));
}

TCustomForm* TScreen::GetCustomForms(Integer Index) const
{
    if (Index < 0 || Index >= GetCustomFormCount())
        throw EListError(Format(SListIndexError, {Index}));
    return FForms[static_cast<std::size_t>(Index)];
}

TCustomForm* TScreen::GetActiveForm() const
{
    // An active custom form that is not a TForm answers nil here, though FActiveCustomForm is set.
    return dynamic_cast<TForm*>(FActiveCustomForm) ? FActiveCustomForm : nullptr;
}

void TScreen::AddForm(TCustomForm* Form)
{
    if (Form && std::find(FForms.begin(), FForms.end(), Form) == FForms.end())
        FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form)
{
    // The form leaves the list first, so the change events fired below no longer find it there.
    std::erase(FForms, Form);
    if (FActiveCustomForm == Form)
        SetActiveCustomForm(nullptr);
    if (FActiveControl && GetParentForm(FActiveControl) == Form)
        SetActiveControl(nullptr);
}

void TScreen::MoveFormToFront(TCustomForm* Form)
{
    const auto it = std::find(FForms.begin(), FForms.end(), Form);
    // Brings the form to index 0 and keeps the order of the rest: A, B, C with C moved becomes C,
    // A, B. As SetActiveCustomForm calls this, recently active forms come first. A form not in the
    // list changes nothing.
    if (it != FForms.end())
        std::rotate(FForms.begin(), it, std::next(it));
}

void TScreen::SetActiveCustomForm(TCustomForm* Form)
{
    if (Form == FActiveCustomForm)
        return;
    // The active form can itself be the active control. One free notification then serves both
    // fields, so it is dropped only when the other field does not need it. Without that test the
    // remaining pointer would not be cleared when the form is destroyed.
    if (FActiveCustomForm && static_cast<TWinControl*>(FActiveCustomForm) != FActiveControl)
        RemoveFreeNotification(FActiveCustomForm);
    FActiveCustomForm = Form;
    if (Form)
        FreeNotification(Form);
    if (Form)
        MoveFormToFront(Form);
    // Called last, so the handler sees the new active form and list order. Setting the form that
    // is already active returns above and fires nothing.
    if (OnActiveFormChange)
        OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control)
{
    if (Control == FActiveControl)
        return;
    // The same rule from the other side: the notification stays while the control is still the
    // active form.
    if (FActiveControl && FActiveControl != static_cast<TWinControl*>(FActiveCustomForm))
        RemoveFreeNotification(FActiveControl);
    FActiveControl = Control;
    if (Control)
        FreeNotification(Control);
    if (OnActiveControlChange)
        OnActiveControlChange(this);
}

void TScreen::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // The component is going away, so the fields are cleared directly, not through the setters,
    // and no change event fires. The tests are independent because one object can be both active
    // control and active form.
    if (AComponent == FActiveControl)
        FActiveControl = nullptr;
    if (AComponent == FActiveCustomForm)
        FActiveCustomForm = nullptr;
    // Compares plain pointers without casting AComponent down, since its derived part may already
    // be destroyed by now. A component that is no form matches nothing.
    std::erase(FForms, AComponent);
}
