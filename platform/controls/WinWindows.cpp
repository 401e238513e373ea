// Windows: the registry of live handles, creation and destruction, the
// window tree, styles and text, rectangles and coordinates, SetWindowPos,
// ShowWindow, monitors.
//
// Index
//   1. Registry and TWindowHandle
//   2. Creation and destruction
//   3. Tree, styles, text
//   4. Rectangles, coordinates, placement of the widgets
//   5. SetWindowPos, ShowWindow, enabling
//   6. Hit testing by point, monitors

#include "platform/controls/WindowHandle_p.h"

#include "platform/controls/WinControl.h"
#include "platform/controls/WinInternal_p.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QGuiApplication>
#include <QScreen>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// ---------------------------------------------------------------------------
// 1. Registry and TWindowHandle

namespace {

struct TWindowRegistry {
    std::unordered_map<TWindowHandle*, std::unique_ptr<TWindowHandle>> Live;
    std::vector<std::unique_ptr<TWindowHandle>> Dead; // destroyed, freed at depth 0
    std::vector<HWND> TopLevel;                       // bottom to top
};

TWindowRegistry& Registry()
{
    static TWindowRegistry registry;
    return registry;
}

void RemoveFrom(std::vector<HWND>& List, HWND Window)
{
    List.erase(std::remove(List.begin(), List.end(), Window), List.end());
}

} // namespace

// ---- The windows' memory: one address a window, for good ----------------------------
//
// A handle is the window's address, and a message can name a window that is
// gone: one posted before its end, or by another thread that read the handle
// before it (the post is checked again when it is queued, on the windows'
// thread). Had the next window made got the freed memory, such a message
// reached it (a form's release freed a stranger). So windows come out of
// blocks that are never unmapped, one slot after the other, and a slot is
// never used twice; a page whose slots were all freed goes back to the system
// (its addresses stay reserved), so what stays in memory is at most a page a
// live window. A block of 64 MiB holds 131,072 windows. Windows are made and
// freed on the windows' thread only.

namespace {

constexpr std::size_t WindowSlotSize = 512;        // bytes a window; divides any page size
constexpr std::size_t WindowBlockSize = 64u << 20; // address space taken at a time

struct TWindowSlots {
    std::byte* Next = nullptr; // the next slot never used
    std::byte* End = nullptr;  // the end of the block Next lies in
    std::size_t PageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::unordered_map<std::uintptr_t, std::size_t> FreedOnPage; // page start -> slots freed
};

// Never ended: windows still standing at the exit are freed by the end of
// the registry, which may come after the end of anything made after it.
TWindowSlots& WindowSlots()
{
    static TWindowSlots* const arena = new TWindowSlots;
    return *arena;
}

} // namespace

void* TWindowHandle::operator new(std::size_t Size)
{
    static_assert(sizeof(TWindowHandle) <= WindowSlotSize);
    static_assert(alignof(TWindowHandle) <= WindowSlotSize);
    if (Size > WindowSlotSize)
        throw std::bad_alloc();
    TWindowSlots& arena = WindowSlots();
    if (arena.Next == arena.End) {
        void* block = mmap(nullptr, WindowBlockSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
#if defined(__SANITIZE_ADDRESS__)
        // What a live window holds (its texts, image, lists) is reached from here.
        __lsan_register_root_region(block, WindowBlockSize);
#endif
        arena.Next = static_cast<std::byte*>(block);
        arena.End = arena.Next + WindowBlockSize;
    }
    void* slot = arena.Next;
    arena.Next += WindowSlotSize;
    return slot;
}

void TWindowHandle::operator delete(void* Memory) noexcept
{
    if (!Memory)
        return;
    TWindowSlots& arena = WindowSlots();
    const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(Memory) & ~(arena.PageSize - 1);
    std::size_t& freed = arena.FreedOnPage[page];
    if (++freed < arena.PageSize / WindowSlotSize)
        return;
    // Every slot of the page was used and freed: its memory goes, its
    // addresses stay taken.
    arena.FreedOnPage.erase(page);
    madvise(reinterpret_cast<void*>(page), arena.PageSize, MADV_DONTNEED);
}

TWindowHandle::TWindowHandle() = default;

TWindowHandle::~TWindowHandle()
{
    if (Widget) {
        Widget->Handle = nullptr;
        if (QCoreApplication::instance() && !Child)
            delete Widget;
    }
}

QSize TWindowHandle::WidgetSize() const
{
    const int w = WindowWidth() - Decoration.Left - Decoration.Right;
    const int h = WindowHeight() - Decoration.Top - Decoration.Bottom;
    return QSize(std::max(w, 0), std::max(h, 0));
}

void TWindowHandle::EnsureBacking()
{
    const QSize size = WidgetSize();
    if (Backing.size() == size && !Backing.isNull())
        return;
    if (size.isEmpty()) {
        Backing = QImage();
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!Backing.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, Backing);
    }
    Backing = std::move(image);
}

namespace StationWin {

TWindowHandle* Live(HWND Window)
{
    if (!Window)
        return nullptr;
    auto& live = Registry().Live;
    const auto it = live.find(Window);
    return it == live.end() || it->second->Destroying ? nullptr : Window;
}

const std::vector<HWND>& TopLevelWindows()
{
    return Registry().TopLevel;
}

void CollectDeadWindows()
{
    if (MessageDispatchDepth() != 0)
        return;
    Registry().Dead.clear();
}

} // namespace StationWin

bool IsLiveWindow(HWND Window)
{
    return StationWin::Live(Window) != nullptr;
}

std::vector<HWND> AllWindows()
{
    std::vector<HWND> result;
    for (const auto& entry : Registry().Live)
        if (!entry.second->Destroying)
            result.push_back(entry.first);
    return result;
}

HWND WindowFromWidget(const QWidget* Widget)
{
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        if (const auto* host = dynamic_cast<const TWindowHost*>(w))
            return StationWin::Live(host->Handle);
    }
    return nullptr;
}

QWidget* WidgetOfWindow(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h ? h->Widget : nullptr;
}

BOOL IsWindow(HWND Window)
{
    return StationWin::Live(Window) ? TRUE : FALSE;
}

TRect TopLevelDecoration(DWORD Style, DWORD ExStyle)
{
    if (Style & WS_CHILD)
        return {};
    const bool caption = (Style & WS_CAPTION) == WS_CAPTION;
    if (!caption && !(Style & WS_THICKFRAME))
        return {};
    const int frame =
        (Style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    const int captionHeight = !caption                       ? 0
                              : (ExStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                                             : GetSystemMetrics(SM_CYCAPTION);
    return {frame, frame + captionHeight, frame, frame};
}

// ---------------------------------------------------------------------------
// 2. Creation and destruction

namespace {

Qt::WindowFlags TopLevelFlags(DWORD Style, DWORD ExStyle)
{
    Qt::WindowFlags flags;
    const bool decorated = (Style & WS_CAPTION) == WS_CAPTION || (Style & WS_THICKFRAME);
    if (decorated) {
        flags = (ExStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (Style & WS_SYSMENU)
            flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
        if (Style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (Style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    } else if (ExStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) {
        // Drop-downs and hints: placed exactly, never activated, keys stay
        // with the focused control of the form below.
        flags = Qt::ToolTip | Qt::FramelessWindowHint;
    } else {
        flags = Qt::Window | Qt::FramelessWindowHint;
    }
    if (ExStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Sets the owning control's handle as soon as the window exists (its
// handlers may look at it during WM_NCCALCSIZE and WM_CREATE).
std::unordered_map<TWindowHandle*, HWND*>& HandleSlots()
{
    static std::unordered_map<TWindowHandle*, HWND*> handleSlots;
    return handleSlots;
}

void SendSimple(HWND Window, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0)
{
    TMessage message{Msg, WParam, LParam, 0};
    StationWin::CallWindowProcedure(Window, message);
}

} // namespace

namespace StationWin {

HWND CreateWindowCommon(TWinControl* Control, const TCreateParams& Params, HWND* Slot,
                        const TWndMethod* Method)
{
    StationWin::InstallSurfaceProvider();
    auto owned = std::make_unique<TWindowHandle>();
    TWindowHandle* h = owned.get();
    h->Control = Control;
    h->Style = Params.Style & ~WS_VISIBLE;
    h->ExStyle = Params.ExStyle;
    h->ClassStyle = Params.WindowClass.style;
    h->ClassCursor = Params.WindowClass.hCursor;
    h->ClassBackground = Params.WindowClass.hbrBackground;
    h->Text = Params.Caption;
    h->ClassName = Params.WinClassName;
    // WS_POPUP wins over WS_CHILD, as with the window manager: such a window
    // (a drop-down whose control has a parent) is a popup owned by the
    // top-level window of the parent it names.
    h->Child = (Params.Style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
    TWindowHandle* parent = Live(Params.WndParent);
    if (h->Child && !parent) {
        const String name = Control ? Control->GetName() : String();
        throw EInvalidOperation(Format("Control '%s' has no parent window", {name}));
    }
    if (!h->Child)
        while (parent && parent->Child && parent->Parent)
            parent = parent->Parent;
    h->Parent = parent;
    h->WindowRect =
        Bounds(Params.X, Params.Y, std::max(Params.Width, 0), std::max(Params.Height, 0));
    h->Decoration = TopLevelDecoration(h->Style, h->ExStyle);
    h->ClientRect = Rect(0, 0, h->WindowWidth(), h->WindowHeight());
    h->HiddenWindow = Method != nullptr;
    Registry().Live.emplace(h, std::move(owned));
    if (Slot) {
        *Slot = h;
        HandleSlots()[h] = Slot;
    }
    if (!h->HiddenWindow) {
        QWidget* parentWidget = h->Child ? parent->Widget : nullptr;
        const Qt::WindowFlags flags =
            h->Child ? Qt::WindowFlags(Qt::Widget) : TopLevelFlags(h->Style, h->ExStyle);
        h->Widget = new TWindowHost(h, parentWidget, flags);
        if (!h->Child)
            h->Widget->setWindowTitle(QString::fromStdString(h->Text));
    }
    if (h->Child)
        parent->Children.push_back(h);
    else if (!h->HiddenWindow)
        Registry().TopLevel.push_back(h);

    SendSimple(h, WM_NCCREATE);
    if (!Live(h))
        return nullptr;
    RecalcNonClient(h);
    if (!Live(h))
        return nullptr;
    PlaceWidget(h);
    SendSimple(h, WM_CREATE);
    if (!Live(h))
        return nullptr;
    if (Params.Style & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    // A window's own method sees what comes after its creation, as a
    // procedure set on a window just made.
    if (Method)
        h->Method = *Method;
    return h;
}

HWND CreateControlWindow(TWinControl* Control, const TCreateParams& Params, HWND* Slot)
{
    return CreateWindowCommon(Control, Params, Slot, nullptr);
}

} // namespace StationWin

HWND AllocateHWnd(TWndMethod Method)
{
    TCreateParams params;
    params.WinClassName = "TPUtilWindow";
    return StationWin::CreateWindowCommon(nullptr, params, nullptr, &Method);
}

void DeallocateHWnd(HWND Window)
{
    // The method does not see the window's destruction.
    if (TWindowHandle* h = StationWin::Live(Window))
        h->Method = nullptr;
    DestroyWindow(Window);
}

BOOL DestroyWindow(HWND Window)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h)
        return FALSE;
    // Windows owned by this one (drop-downs, hints) go first. Destroying
    // one may destroy others of the list: look each up before touching it.
    for (HWND other : AllWindows())
        if (other != h && Live(other) && !other->Child && other->Parent == h)
            DestroyWindow(other);
    if (!Live(h))
        return TRUE;
    SendSimple(h, WM_DESTROY);
    for (HWND child : std::vector<HWND>(h->Children))
        DestroyWindow(child);
    h->Destroying = true;
    {
        TMessage message{WM_NCDESTROY, 0, 0, 0};
        if (h->Control || h->Method)
            CallWindowProcedure(h, message);
    }
    if (auto it = HandleSlots().find(h); it != HandleSlots().end()) {
        if (*it->second == h)
            *it->second = nullptr;
        HandleSlots().erase(it);
    }
    KillWindowTimers(h);
    DropPostedMessages(h);
    CaretWindowDestroyed(h);
    WindowDestroyed(h);
    if (TWindowHandle* parent = h->Parent; parent && h->Child)
        RemoveFrom(parent->Children, h);
    RemoveFrom(Registry().TopLevel, h);
    for (auto& entry : Registry().Live)
        if (entry.second->Parent == h)
            entry.second->Parent = nullptr;
    if (h->Widget) {
        TWindowHost* widget = h->Widget;
        h->Widget = nullptr;
        widget->Handle = nullptr;
        widget->hide();
        if (h->Child)
            widget->setParent(nullptr);
        widget->deleteLater();
    }
    auto& live = Registry().Live;
    auto it = live.find(h);
    Registry().Dead.push_back(std::move(it->second));
    live.erase(it);
    CollectDeadWindows();
    return TRUE;
}

// ---------------------------------------------------------------------------
// 3. Tree, styles, text

HWND GetParent(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h ? h->Parent : nullptr;
}

HWND SetParent(HWND Child, HWND NewParent)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Child);
    if (!h || h->HiddenWindow)
        return nullptr;
    TWindowHandle* parent = Live(NewParent);
    for (TWindowHandle* p = parent; p; p = p->Child ? p->Parent : nullptr)
        if (p == h)
            return nullptr; // a window cannot become its own descendant
    HWND old = h->Parent;
    const TPoint screen = WindowOriginOnScreen(h);
    if (h->Child && h->Parent)
        RemoveFrom(h->Parent->Children, h);
    RemoveFrom(Registry().TopLevel, h);
    const bool visible = h->IsVisibleFlag();
    const TSize size{h->WindowWidth(), h->WindowHeight()};
    h->Parent = parent;
    if (parent) {
        // As the window manager does: the style bit is not touched, the
        // window becomes a child of the new parent at its place there.
        h->Child = true;
        h->Style = (h->Style & ~WS_POPUP) | WS_CHILD;
        parent->Children.push_back(h);
        h->Widget->setParent(parent->Widget, Qt::Widget);
    } else {
        h->Child = false;
        h->Style &= ~WS_CHILD;
        Registry().TopLevel.push_back(h);
        h->Widget->setParent(nullptr, TopLevelFlags(h->Style, h->ExStyle));
    }
    h->Decoration = TopLevelDecoration(h->Style, h->ExStyle);
    // Keeps the screen position when leaving a parent, the client position
    // when joining one.
    const TPoint origin = parent ? TPoint{h->WindowRect.Left, h->WindowRect.Top} : screen;
    h->WindowRect = Bounds(origin.X, origin.Y, size.cx, size.cy);
    PlaceWidget(h);
    h->Widget->setVisible(visible);
    InvalidateClient(h, QRegion(0, 0, 1 << 20, 1 << 20), true);
    InvalidateFrameOf(h);
    return old;
}

BOOL IsChild(HWND Parent, HWND Window)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h || !Live(Parent))
        return FALSE;
    for (TWindowHandle* p = h->Child ? h->Parent : nullptr; p; p = p->Child ? p->Parent : nullptr)
        if (p == Parent)
            return TRUE;
    return FALSE;
}

HWND GetWindow(HWND Window, UINT Command)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h)
        return nullptr;
    if (Command == GW_CHILD)
        return h->Children.empty() ? nullptr : h->Children.back();
    if (Command == GW_OWNER)
        return h->Child ? nullptr : h->Parent;
    const std::vector<HWND>& siblings =
        h->Child && h->Parent ? h->Parent->Children : Registry().TopLevel;
    if (siblings.empty())
        return nullptr;
    const auto it = std::find(siblings.begin(), siblings.end(), h);
    switch (Command) {
    case GW_HWNDFIRST:
        return siblings.back();
    case GW_HWNDLAST:
        return siblings.front();
    case GW_HWNDNEXT: // the one below
        return it == siblings.end() || it == siblings.begin() ? nullptr : *(it - 1);
    case GW_HWNDPREV:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND Window)
{
    if (!Window)
        return Registry().TopLevel.empty() ? nullptr : Registry().TopLevel.back();
    return GetWindow(Window, GW_CHILD);
}

HWND GetDesktopWindow()
{
    return nullptr;
}

LongInt GetWindowLong(HWND Window, int Index)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return 0;
    switch (Index) {
    case GWL_STYLE:
        return static_cast<LongInt>(h->Style);
    case GWL_EXSTYLE:
        return static_cast<LongInt>(h->ExStyle);
    case GWL_ID:
        return h->Id;
    case GWL_USERDATA:
        return h->UserData;
    default:
        return 0;
    }
}

LongInt SetWindowLong(HWND Window, int Index, LongInt Value)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return 0;
    LongInt old = 0;
    switch (Index) {
    case GWL_STYLE:
        old = static_cast<LongInt>(h->Style);
        // Visibility and the child bit change through ShowWindow and
        // SetParent; the frame bits take effect with SWP_FRAMECHANGED.
        h->Style = (static_cast<DWORD>(Value) & ~(WS_VISIBLE | WS_CHILD)) |
                   (h->Style & (WS_VISIBLE | WS_CHILD));
        break;
    case GWL_EXSTYLE:
        old = static_cast<LongInt>(h->ExStyle);
        h->ExStyle = static_cast<DWORD>(Value);
        break;
    case GWL_ID:
        old = h->Id;
        h->Id = Value;
        break;
    case GWL_USERDATA:
        old = h->UserData;
        h->UserData = Value;
        break;
    default:
        break;
    }
    return old;
}

int GetWindowTextLength(HWND Window)
{
    if (!StationWin::Live(Window))
        return 0;
    return static_cast<int>(SendMessage(Window, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowText(HWND Window, char* Buffer, int MaxCount)
{
    if (!StationWin::Live(Window) || !Buffer || MaxCount <= 0)
        return 0;
    return static_cast<int>(SendMessage(Window, WM_GETTEXT, static_cast<WPARAM>(MaxCount),
                                        reinterpret_cast<LPARAM>(Buffer)));
}

BOOL SetWindowText(HWND Window, const char* Text)
{
    if (!StationWin::Live(Window))
        return FALSE;
    return SendMessage(Window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text ? Text : "")) ? TRUE
                                                                                          : FALSE;
}

int GetClassName(HWND Window, char* Buffer, int MaxCount)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Buffer || MaxCount <= 0)
        return 0;
    const int n = std::min<int>(static_cast<int>(h->ClassName.size()), MaxCount - 1);
    std::memcpy(Buffer, h->ClassName.data(), static_cast<std::size_t>(n));
    Buffer[n] = '\0';
    return n;
}

// ---------------------------------------------------------------------------
// 4. Rectangles, coordinates, placement of the widgets

namespace StationWin {

TWindowHandle* TopLevelOf(TWindowHandle* H)
{
    while (H && H->Child && H->Parent)
        H = H->Parent;
    return H;
}

TPoint WindowOriginOnScreen(TWindowHandle* H)
{
    if (H->Child && H->Parent) {
        const TPoint parent = ClientOriginOnScreen(H->Parent);
        return {parent.X + H->WindowRect.Left, parent.Y + H->WindowRect.Top};
    }
    return {H->WindowRect.Left, H->WindowRect.Top};
}

TPoint ClientOriginOnScreen(TWindowHandle* H)
{
    const TPoint origin = WindowOriginOnScreen(H);
    return {origin.X + H->ClientRect.Left, origin.Y + H->ClientRect.Top};
}

bool IsShownChain(TWindowHandle* H)
{
    for (; H; H = H->Child ? H->Parent : nullptr)
        if (!H->IsVisibleFlag())
            return false;
    return true;
}

bool IsEnabledChain(TWindowHandle* H)
{
    for (; H; H = H->Child ? H->Parent : nullptr)
        if (H->Style & WS_DISABLED)
            return false;
    return true;
}

// Geometry set by us: the Qt move and resize events it causes are not the user's.
int GInternalGeometry = 0;

void PlaceWidget(TWindowHandle* H)
{
    if (!H->Widget)
        return;
    const QSize size = H->WidgetSize();
    QPoint pos;
    if (H->Child && H->Parent)
        pos = QPoint(H->WindowRect.Left, H->WindowRect.Top) + H->Parent->ClientToWidget();
    else
        pos =
            QPoint(H->WindowRect.Left + H->Decoration.Left, H->WindowRect.Top + H->Decoration.Top);
    ++GInternalGeometry;
    if (H->Widget->geometry() != QRect(pos, size))
        H->Widget->setGeometry(QRect(pos, size));
    --GInternalGeometry;
    UpdateWidgetMask(H);
    H->EnsureBacking();
    for (HWND child : H->Children)
        PlaceWidget(child);
}

// Qt shows a child widget wherever it lies on its parent's widget; the
// window manager clips a child window to its parent's client area. Without
// the mask a page scrolled in a box covered the box's scroll bars on the
// screen (the captures, which compose by window, clipped it already).
//
// The mask never reaches beyond the widget: when Qt paints a parent whole
// (a window's first paint, an expose or a move that finds it dirty), it
// takes an opaque child's mask out of the siblings beneath the child, so a
// mask as wide as the parent's client area left a panel's neighbours
// unpainted, black on the screen until they drew again.
void UpdateWidgetMask(TWindowHandle* H)
{
    if (!H->Widget)
        return;
    std::optional<QRegion> mask;
    if (H->WindowRegion)
        mask = H->WindowRegion->translated(H->WindowToWidget());
    const QRect widget = H->Widget->geometry();
    if (H->Child && H->Parent) {
        const TWindowHandle* parent = H->Parent;
        const QRect client(parent->ClientToWidget(),
                           QSize(parent->ClientRect.Width(), parent->ClientRect.Height()));
        if (!client.contains(widget)) {
            const QRegion inside(client.translated(-widget.topLeft()));
            mask = mask ? *mask & inside : inside;
        }
    }
    if (!mask) {
        if (!H->Widget->mask().isEmpty())
            H->Widget->clearMask();
        return;
    }
    *mask &= QRect(QPoint(0, 0), widget.size());
    // An empty mask is no mask to Qt: a point far outside the widget, beyond
    // every sibling it would be taken out of, hides it.
    const QRegion wanted = mask->isEmpty() ? QRegion(-30000, -30000, 1, 1) : *mask;
    if (H->Widget->mask() != wanted)
        H->Widget->setMask(wanted);
}

void RestackChildren(TWindowHandle* H)
{
    for (HWND child : H->Children)
        if (child->Widget)
            child->Widget->raise();
}

void RecalcNonClient(TWindowHandle* H)
{
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = H->WindowRect;
    params.rgrc[1] = H->WindowRect;
    params.rgrc[2] = H->WindowRect;
    TMessage message{WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params), 0};
    CallWindowProcedure(H, message);
    if (!Live(H))
        return;
    TRect client = params.rgrc[0];
    OffsetRect(&client, -H->WindowRect.Left, -H->WindowRect.Top);
    // The client area stays inside the window and the widget.
    client.Left =
        std::clamp(client.Left, H->Decoration.Left, H->WindowWidth() - H->Decoration.Right);
    client.Top =
        std::clamp(client.Top, H->Decoration.Top, H->WindowHeight() - H->Decoration.Bottom);
    client.Right = std::clamp(client.Right, client.Left, H->WindowWidth() - H->Decoration.Right);
    client.Bottom = std::clamp(client.Bottom, client.Top, H->WindowHeight() - H->Decoration.Bottom);
    if (client == H->ClientRect)
        return;
    const bool originMoved = client.TopLeft() != H->ClientRect.TopLeft();
    H->ClientRect = client;
    InvalidateFrameOf(H);
    // Moved with the client's origin, clipped to its new size.
    for (HWND child : H->Children) {
        if (originMoved)
            PlaceWidget(child);
        else
            UpdateWidgetMask(child);
    }
}

} // namespace StationWin

QPoint ClientToWidgetPoint(HWND Window, TPoint ClientPoint)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return QPoint(ClientPoint.X, ClientPoint.Y);
    return QPoint(ClientPoint.X, ClientPoint.Y) + h->ClientToWidget();
}

QPoint WidgetToGlobalPoint(HWND Window, QPoint WidgetPoint)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return WidgetPoint;
    const TPoint origin = StationWin::WindowOriginOnScreen(h);
    return WidgetPoint + QPoint(origin.X + h->Decoration.Left, origin.Y + h->Decoration.Top);
}

TRect WindowScreenRect(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return {};
    const TPoint origin = StationWin::WindowOriginOnScreen(h);
    return Bounds(origin.X, origin.Y, h->WindowWidth(), h->WindowHeight());
}

BOOL GetWindowRect(HWND Window, RECT* Rect)
{
    if (!StationWin::Live(Window) || !Rect)
        return FALSE;
    *Rect = WindowScreenRect(Window);
    return TRUE;
}

BOOL GetClientRect(HWND Window, RECT* Rect)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Rect)
        return FALSE;
    *Rect = ::Rect(0, 0, h->ClientRect.Width(), h->ClientRect.Height());
    return TRUE;
}

BOOL ClientToScreen(HWND Window, POINT* Point)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Point)
        return FALSE;
    const TPoint origin = StationWin::ClientOriginOnScreen(h);
    Point->X += origin.X;
    Point->Y += origin.Y;
    return TRUE;
}

BOOL ScreenToClient(HWND Window, POINT* Point)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Point)
        return FALSE;
    const TPoint origin = StationWin::ClientOriginOnScreen(h);
    Point->X -= origin.X;
    Point->Y -= origin.Y;
    return TRUE;
}

int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count)
{
    TPoint from{}, to{};
    if (TWindowHandle* h = StationWin::Live(From))
        from = StationWin::ClientOriginOnScreen(h);
    if (TWindowHandle* h = StationWin::Live(To))
        to = StationWin::ClientOriginOnScreen(h);
    const int dx = from.X - to.X;
    const int dy = from.Y - to.Y;
    for (UINT i = 0; Points && i < Count; ++i) {
        Points[i].X += dx;
        Points[i].Y += dy;
    }
    return MAKELONG(static_cast<Word>(dx), static_cast<Word>(dy));
}

BOOL AdjustWindowRectEx(RECT* Rect, DWORD Style, BOOL Menu, DWORD ExStyle)
{
    if (!Rect)
        return FALSE;
    TRect frame = TopLevelDecoration(Style, ExStyle);
    if (frame == TRect{}) {
        int border = 0;
        if (Style & WS_THICKFRAME)
            border = GetSystemMetrics(SM_CXFRAME);
        else if (Style & WS_DLGFRAME)
            border = GetSystemMetrics(SM_CXDLGFRAME);
        else if (Style & WS_BORDER)
            border = GetSystemMetrics(SM_CXBORDER);
        frame = {border, border, border, border};
    }
    if (ExStyle & WS_EX_CLIENTEDGE)
        frame = {frame.Left + 2, frame.Top + 2, frame.Right + 2, frame.Bottom + 2};
    if (ExStyle & WS_EX_STATICEDGE)
        frame = {frame.Left + 1, frame.Top + 1, frame.Right + 1, frame.Bottom + 1};
    Rect->Left -= frame.Left;
    Rect->Top -= frame.Top + (Menu ? GetSystemMetrics(SM_CYMENU) : 0);
    Rect->Right += frame.Right;
    Rect->Bottom += frame.Bottom;
    return TRUE;
}

// ---------------------------------------------------------------------------
// 5. SetWindowPos, ShowWindow, enabling

namespace {

void SetWidgetShown(TWindowHandle* H, bool Show, bool Activate)
{
    if (!H->Widget)
        return;
    if (!Show) {
        H->Widget->hide();
        return;
    }
    if (!H->Child) {
        const bool noActivate =
            !Activate || (H->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) != 0;
        H->Widget->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
    H->Widget->show();
}

void MoveInZOrder(TWindowHandle* H, HWND InsertAfter)
{
    std::vector<HWND>& siblings = H->Child && H->Parent ? H->Parent->Children : Registry().TopLevel;
    if (std::find(siblings.begin(), siblings.end(), H) == siblings.end())
        return;
    RemoveFrom(siblings, H);
    if (InsertAfter == HWND_TOP || InsertAfter == HWND_TOPMOST || InsertAfter == HWND_NOTOPMOST)
        siblings.push_back(H);
    else if (InsertAfter == HWND_BOTTOM)
        siblings.insert(siblings.begin(), H);
    else {
        // Below InsertAfter.
        auto it = std::find(siblings.begin(), siblings.end(), InsertAfter);
        siblings.insert(it == siblings.end() ? siblings.end() : it, H);
    }
    if (H->Child && H->Parent)
        StationWin::RestackChildren(H->Parent);
    else if (H->Widget && InsertAfter != HWND_BOTTOM && H->Widget->isVisible() &&
             QGuiApplication::platformName() != QLatin1String("offscreen"))
        H->Widget->raise(); // the offscreen platform has no stacking to change
}

} // namespace

BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h)
        return FALSE;
    WINDOWPOS pos{h, InsertAfter, X, Y, Width, Height, Flags};
    if (Flags & SWP_NOMOVE) {
        pos.x = h->WindowRect.Left;
        pos.y = h->WindowRect.Top;
    }
    if (Flags & SWP_NOSIZE) {
        pos.cx = h->WindowWidth();
        pos.cy = h->WindowHeight();
    }
    if (!(Flags & SWP_NOSENDCHANGING)) {
        TMessage changing{WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos), 0};
        CallWindowProcedure(h, changing);
        if (!Live(h))
            return FALSE;
    }
    const TRect newRect = Bounds(pos.x, pos.y, std::max(pos.cx, 0), std::max(pos.cy, 0));
    const bool moved = newRect.TopLeft() != h->WindowRect.TopLeft();
    const bool sized = newRect.Width() != h->WindowWidth() || newRect.Height() != h->WindowHeight();
    const bool frame = (pos.flags & SWP_FRAMECHANGED) != 0;
    h->WindowRect = newRect;
    if (sized || frame) {
        RecalcNonClient(h);
        if (!Live(h))
            return FALSE;
    }
    if (!(pos.flags & SWP_NOZORDER))
        MoveInZOrder(h, pos.hwndInsertAfter);
    if (moved || sized || frame)
        PlaceWidget(h);
    const bool wasVisible = h->IsVisibleFlag();
    if ((pos.flags & SWP_SHOWWINDOW) && !wasVisible) {
        h->Style |= WS_VISIBLE;
        SetWidgetShown(h, true, !(pos.flags & SWP_NOACTIVATE));
        // The child windows come back with it: what they show is painted
        // again, or the screen would keep what lay there meanwhile.
        InvalidateShownTree(h);
    } else if ((pos.flags & SWP_HIDEWINDOW) && wasVisible) {
        h->Style &= ~WS_VISIBLE;
        SetWidgetShown(h, false, false);
    }
    if ((sized || frame) && !(pos.flags & SWP_NOREDRAW)) {
        InvalidateClient(h, QRegion(0, 0, 1 << 20, 1 << 20), true);
        InvalidateFrameOf(h);
    }
    WINDOWPOS changed = pos;
    changed.x = h->WindowRect.Left;
    changed.y = h->WindowRect.Top;
    changed.cx = h->WindowWidth();
    changed.cy = h->WindowHeight();
    changed.flags = pos.flags & ~(SWP_NOMOVE | SWP_NOSIZE);
    if (!moved)
        changed.flags |= SWP_NOMOVE;
    if (!sized && !frame)
        changed.flags |= SWP_NOSIZE;
    TMessage message{WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed), 0};
    CallWindowProcedure(h, message);
    return TRUE;
}

BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint)
{
    return SetWindowPos(Window, nullptr, X, Y, Width, Height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The rectangle a window leaves when it is maximized or minimized from its
// normal state, kept for the restore.
void KeepNormalRect(TWindowHandle* H, bool Normal)
{
    if (!Normal)
        return;
    H->NormalRect = H->WindowRect;
    H->NormalKept = true;
}

// Qt puts the widget back where it was; the kept rectangle (which
// SetWindowPlacement may have changed meanwhile) wins.
void RestoreNormalRect(TWindowHandle* H)
{
    H->Widget->showNormal();
    if (!StationWin::Live(H) || !H->NormalKept)
        return;
    H->NormalKept = false;
    const TRect r = H->NormalRect;
    SetWindowPos(H, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ShowsNormally(TWindowHandle* H)
{
    return !H->Widget || H->Child || (!H->Widget->isMaximized() && !H->Widget->isMinimized());
}

// The normal rectangle of a maximized or minimized window whose state Qt
// changed behind ShowWindow's back: Qt's own, with the frame around it.
TRect QtNormalRect(TWindowHandle* H)
{
    const QRect g = H->Widget->normalGeometry();
    if (!g.isValid())
        return H->WindowRect;
    return Rect(g.left() - H->Decoration.Left, g.top() - H->Decoration.Top,
                g.right() + 1 + H->Decoration.Right, g.bottom() + 1 + H->Decoration.Bottom);
}

} // namespace

BOOL GetWindowPlacement(HWND Window, WINDOWPLACEMENT* Placement)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Placement)
        return FALSE;
    Placement->flags = 0;
    Placement->ptMinPosition = Point(-1, -1);
    Placement->ptMaxPosition = Point(-1, -1);
    if (ShowsNormally(h)) {
        Placement->showCmd = SW_SHOWNORMAL;
        Placement->rcNormalPosition = WindowScreenRect(h);
        return TRUE;
    }
    Placement->showCmd = h->Widget->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWMINIMIZED;
    Placement->rcNormalPosition = h->NormalKept ? h->NormalRect : QtNormalRect(h);
    return TRUE;
}

BOOL SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* Placement)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Placement)
        return FALSE;
    const TRect r = Placement->rcNormalPosition;
    if (ShowsNormally(h)) {
        TPoint origin = r.TopLeft();
        if (h->Child) // the rectangle is on the screen, the window's in its parent
            ScreenToClient(h->Parent, &origin);
        SetWindowPos(h, nullptr, origin.X, origin.Y, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        h->NormalRect = r;
        h->NormalKept = true;
    }
    if (!StationWin::Live(h) || h->Child || !h->IsVisibleFlag())
        return TRUE;
    const UINT command = Placement->showCmd;
    const bool maximized = h->Widget && h->Widget->isMaximized();
    const bool minimized = h->Widget && h->Widget->isMinimized();
    if ((command == SW_SHOWMAXIMIZED && !maximized) ||
        ((command == SW_SHOWMINIMIZED || command == SW_MINIMIZE) && !minimized) ||
        ((command == SW_SHOWNORMAL || command == SW_RESTORE) && (maximized || minimized)))
        ShowWindow(h, static_cast<int>(command));
    return TRUE;
}

BOOL ShowWindow(HWND Window, int Command)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h || h->HiddenWindow)
        return FALSE;
    const bool wasVisible = h->IsVisibleFlag();
    const bool show = Command != SW_HIDE;
    if (show != wasVisible) {
        TMessage message{WM_SHOWWINDOW, static_cast<WPARAM>(show), 0, 0};
        CallWindowProcedure(h, message);
        if (!Live(h))
            return wasVisible;
    }
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    const bool noActivate = Command == SW_SHOWNA || Command == SW_SHOWNOACTIVATE ||
                            Command == SW_SHOWMINNOACTIVE || Command == SW_HIDE;
    if (noActivate)
        flags |= SWP_NOACTIVATE;
    SetWindowPos(h, nullptr, 0, 0, 0, 0, flags);
    if (!Live(h) || !h->Widget || h->Child)
        return wasVisible;
    const bool normal = !h->Widget->isMaximized() && !h->Widget->isMinimized();
    switch (Command) {
    case SW_SHOWMAXIMIZED:
        KeepNormalRect(h, normal);
        h->Widget->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        KeepNormalRect(h, normal);
        h->Widget->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (!normal)
            RestoreNormalRect(h);
        break;
    default:
        break;
    }
    if (show && !noActivate && !(h->ExStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
        SetActiveWindow(h);
    return wasVisible;
}

BOOL IsWindowVisible(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h && !h->HiddenWindow && StationWin::IsShownChain(h) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h && !(h->Style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND Window, BOOL Enable)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    const BOOL wasDisabled = (h->Style & WS_DISABLED) ? TRUE : FALSE;
    if (static_cast<bool>(Enable) == !wasDisabled)
        return wasDisabled;
    if (Enable)
        h->Style &= ~WS_DISABLED;
    else
        h->Style |= WS_DISABLED;
    if (!Enable) {
        // A disabled window gives up the focus and the capture.
        if (GetFocus() == h || IsChild(h, GetFocus()))
            SetFocus(nullptr);
        if (GetCapture() == h)
            ReleaseCapture();
    }
    TMessage message{WM_ENABLE, static_cast<WPARAM>(Enable ? 1 : 0), 0, 0};
    StationWin::CallWindowProcedure(h, message);
    return wasDisabled;
}

BOOL IsIconic(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h && h->Widget && !h->Child && h->Widget->isMinimized() ? TRUE : FALSE;
}

BOOL IsZoomed(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    return h && h->Widget && !h->Child && h->Widget->isMaximized() ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// 6. Hit testing by point, monitors

namespace {

bool ContainsScreenPoint(TWindowHandle* H, TPoint P)
{
    const TRect r = WindowScreenRect(H);
    if (P.X < r.Left || P.X >= r.Right || P.Y < r.Top || P.Y >= r.Bottom)
        return false;
    if (H->WindowRegion)
        return H->WindowRegion->contains(QPoint(P.X - r.Left, P.Y - r.Top));
    return true;
}

HWND DeepestAt(TWindowHandle* H, TPoint P)
{
    for (auto it = H->Children.rbegin(); it != H->Children.rend(); ++it) {
        TWindowHandle* child = *it;
        if (!child->IsVisibleFlag() || !ContainsScreenPoint(child, P))
            continue;
        // The client area clips the children.
        const TPoint origin = StationWin::ClientOriginOnScreen(H);
        if (P.X < origin.X || P.Y < origin.Y || P.X >= origin.X + H->ClientRect.Width() ||
            P.Y >= origin.Y + H->ClientRect.Height())
            continue;
        if (child->Style & WS_DISABLED)
            return H;
        return DeepestAt(child, P);
    }
    return H;
}

} // namespace

HWND WindowFromPoint(POINT Point)
{
    const std::vector<HWND>& top = Registry().TopLevel;
    // Topmost windows first, then the others, each group top to bottom.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = top.rbegin(); it != top.rend(); ++it) {
            TWindowHandle* h = *it;
            const bool topmost = (h->ExStyle & WS_EX_TOPMOST) != 0;
            if (topmost != (pass == 0) || !h->IsVisibleFlag() || !ContainsScreenPoint(h, Point))
                continue;
            // A window that calls itself transparent there (a hint) lets the
            // point through to the window below it.
            if (static_cast<int>(SendMessage(h, WM_NCHITTEST, 0, PointToLParam(Point))) ==
                HTTRANSPARENT)
                continue;
            return DeepestAt(h, Point);
        }
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND Parent, POINT Point)
{
    TWindowHandle* h = StationWin::Live(Parent);
    if (!h)
        return nullptr;
    if (Point.X < 0 || Point.Y < 0 || Point.X >= h->ClientRect.Width() ||
        Point.Y >= h->ClientRect.Height())
        return nullptr;
    for (auto it = h->Children.rbegin(); it != h->Children.rend(); ++it)
        if (PtInRect(&(*it)->WindowRect, Point))
            return *it;
    return Parent;
}

namespace {

// Monitors are Qt's screens, numbered from 1; without an application one
// screen of the graphics layer's size.
std::vector<QRect> MonitorRects(bool WorkArea)
{
    std::vector<QRect> result;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens())
            result.push_back(WorkArea ? screen->availableGeometry() : screen->geometry());
    }
    if (result.empty())
        result.push_back(QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    return result;
}

HMONITOR MonitorHandle(std::size_t Index)
{
    return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(Index + 1));
}

HMONITOR NearestMonitor(const QRect& Area, DWORD Flags)
{
    const std::vector<QRect> monitors = MonitorRects(false);
    std::size_t best = 0;
    long long bestArea = -1;
    long long bestDistance = -1;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const QRect common = monitors[i].intersected(Area);
        const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        const QPoint d = monitors[i].center() - Area.center();
        const long long distance = 1LL * d.x() * d.x() + 1LL * d.y() * d.y();
        if (area > bestArea || (area == bestArea && distance < bestDistance)) {
            best = i;
            bestArea = area;
            bestDistance = distance;
        }
    }
    if (bestArea <= 0 && Flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (bestArea <= 0 && Flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(0);
    return MonitorHandle(best);
}

} // namespace

HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags)
{
    if (!Rect)
        return MonitorHandle(0);
    return NearestMonitor(QRect(QPoint(Rect->Left, Rect->Top), QPoint(Rect->Right, Rect->Bottom))
                              .normalized()
                              .adjusted(0, 0, 1, 1),
                          Flags);
}

HMONITOR MonitorFromPoint(POINT Point, DWORD Flags)
{
    return NearestMonitor(QRect(Point.X, Point.Y, 1, 1), Flags);
}

HMONITOR MonitorFromWindow(HWND Window, DWORD Flags)
{
    const TRect r = WindowScreenRect(Window);
    return MonitorFromRect(&r, Flags);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info)
{
    const auto index = reinterpret_cast<std::uintptr_t>(Monitor);
    const std::vector<QRect> screens = MonitorRects(false);
    const std::vector<QRect> work = MonitorRects(true);
    if (!Info || index == 0 || index > screens.size())
        return FALSE;
    const QRect s = screens[index - 1];
    const QRect w = work[index - 1];
    Info->rcMonitor = Bounds(s.x(), s.y(), s.width(), s.height());
    Info->rcWork = Bounds(w.x(), w.y(), w.width(), w.height());
    Info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

QWidget* WidgetOf(TWinControl* Control)
{
    return Control ? WidgetOfWindow(Control->GetHandle()) : nullptr;
}

TWinControl* FindControlOf(const QWidget* Widget)
{
    TWindowHandle* h = StationWin::Live(WindowFromWidget(Widget));
    return h ? h->Control : nullptr;
}

BOOL SystemParametersInfo(UINT Action, UINT /*Param*/, void* Value, UINT /*WinIni*/)
{
    if (!Value)
        return FALSE;
    switch (Action) {
    case SPI_GETWORKAREA: {
        MONITORINFO info;
        if (!GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
            return FALSE;
        *static_cast<RECT*>(Value) = info.rcWork;
        return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(Value) = 3;
        return TRUE;
    case SPI_GETKEYBOARDDELAY:
        *static_cast<int*>(Value) = 1;
        return TRUE; // 500 ms
    case SPI_GETKEYBOARDSPEED:
        *static_cast<int*>(Value) = 31;
        return TRUE; // the fastest
    case SPI_GETBORDER:
        *static_cast<int*>(Value) = 1;
        return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
        *static_cast<BOOL*>(Value) = FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}
