// Painting: the window surfaces the graphics layer draws on (GetDC),
// update regions, BeginPaint / EndPaint, the paint pass, scrolling window
// contents, and capturing a window as an image.
//
// Each window keeps its pixels in a backing image; painting (in or out of a
// paint message) goes into it and the widget shows it. So GetDC works at
// any time, and an exclusive-or drawn twice leaves the window as it was.
// What a DC draws reaches the screen when it is released, or, for a DC the
// program keeps (a control canvas's handle), when the event loop next turns.
// A child window styled WS_EX_TRANSPARENT shows its parent where it paints
// nothing: its paint starts from the parent's pixels beneath it, and it is
// painted again whenever the parent is.

#include "platform/controls/WindowHandle_p.h"

#include "platform/controls/WinInternal_p.h"
#include "platform/controls/WinUserConsts.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Whether a shown window may wait for paint: set when a window gains an
// update region or frame, cleared by a walk that leaves none waiting. The
// idle loop walks every window only while it is set.
bool GPaintMayWait = true;

QRegion ClientArea(TWindowHandle* H)
{
    return QRegion(0, 0, H->ClientRect.Width(), H->ClientRect.Height());
}

// A region that lies outside every surface: a DC clipped to nothing (an
// empty Visible region means the whole surface).
QRegion NothingVisible()
{
    return QRegion(-16, -16, 1, 1);
}

TWindowHandle* GPaintEventWindow = nullptr; // the window whose paint event runs
QRegion GPaintEventDrawn; // what was drawn on it meanwhile (widget coordinates)

class TSurfaceProvider final : public IWindowSurfaceProvider {
public:
    bool AcquireSurface(HWND Window, bool WholeWindow, TWindowSurface& Surface) override
    {
        TWindowHandle* h = StationWin::Live(Window);
        if (!h || h->HiddenWindow)
            return false;
        h->EnsureBacking();
        if (h->Backing.isNull())
            h->Backing = QImage(1, 1, QImage::Format_RGB32);
        Surface.Image = &h->Backing;
        if (WholeWindow) {
            Surface.Origin = h->WindowToWidget();
            Surface.Size = QSize(h->WindowWidth(), h->WindowHeight());
        } else {
            Surface.Origin = h->ClientToWidget();
            Surface.Size = QSize(h->ClientRect.Width(), h->ClientRect.Height());
        }
        if (Surface.Size.isEmpty() || h->WidgetSize().isEmpty())
            Surface.Visible = NothingVisible();
        else if (h->WindowRegion)
            Surface.Visible = h->WindowRegion->translated(h->WindowToWidget() - Surface.Origin);
        Surface.PixelsPerInch = 96;
        return true;
    }

    void ReleaseSurface(HWND Window, const TWindowSurface& Surface, const QRect& Drawn) override
    {
        TWindowHandle* h = StationWin::Live(Window);
        if (!h)
            return;
        const QRect area = Drawn.isEmpty() ? QRect(QPoint(0, 0), Surface.Size) : Drawn;
        StationWin::ShowDrawn(h, area.translated(Surface.Origin));
    }

    void ShowSurfaceDrawing(HWND Window, const TWindowSurface& Surface, const QRect& Drawn) override
    {
        if (TWindowHandle* h = StationWin::Live(Window))
            StationWin::ShowDrawn(h, Drawn.translated(Surface.Origin));
    }

    void SetWindowRegion(HWND Window, const QRegion* Region, bool Redraw) override
    {
        TWindowHandle* h = StationWin::Live(Window);
        if (!h)
            return;
        if (Region)
            h->WindowRegion = std::make_unique<QRegion>(*Region);
        else
            h->WindowRegion.reset();
        StationWin::UpdateWidgetMask(h);
        if (Redraw) {
            StationWin::InvalidateFrameOf(h);
            StationWin::InvalidateClient(h, ClientArea(h), true);
        }
    }

    bool GetWindowRegion(HWND Window, QRegion& Region) override
    {
        TWindowHandle* h = StationWin::Live(Window);
        if (!h || !h->WindowRegion)
            return false;
        Region = *h->WindowRegion;
        return true;
    }
};

int RegionType(const QRegion& Region)
{
    if (Region.isEmpty())
        return NULLREGION;
    return Region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect ToQRect(const RECT& R)
{
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

RECT FromQRect(const QRect& R)
{
    return R.isEmpty() ? RECT{} : Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}

// Target's pixels from where they lie DX, DY away, in place: a scroll moves
// scan lines within the image instead of copying the area out and back
// (the grid scrolls its rows at every appended record).
void MovePixels(QImage& Image, const QRect& Target, int DX, int DY)
{
    const QRect to = Target.intersected(Image.rect());
    const QRect from = to.translated(-DX, -DY);
    if (to.isEmpty())
        return;
    if (Image.depth() % 8 != 0 || !Image.rect().contains(from)) {
        const QImage piece = Image.copy(from);
        QPainter painter(&Image);
        painter.drawImage(to.topLeft(), piece);
        return;
    }
    const qsizetype pixel = Image.depth() / 8;
    const qsizetype stride = Image.bytesPerLine();
    const std::size_t span = static_cast<std::size_t>(to.width() * pixel);
    uchar* bits = Image.bits();
    const auto line = [&](int Y) {
        std::memmove(bits + (to.top() + Y) * stride + to.left() * pixel,
                     bits + (from.top() + Y) * stride + from.left() * pixel, span);
    };
    // Lines are moved away from the side they move towards first, so none is
    // overwritten before it is read.
    if (DY > 0)
        for (int y = to.height() - 1; y >= 0; --y)
            line(y);
    else
        for (int y = 0; y < to.height(); ++y)
            line(y);
}

} // namespace

namespace StationWin {

void InstallSurfaceProvider()
{
    static TSurfaceProvider provider;
    if (WindowSurfaceProvider() != &provider)
        SetWindowSurfaceProvider(&provider);
}

bool InPaintEvent(TWindowHandle* H)
{
    return GPaintEventWindow == H;
}

void ShowDrawn(TWindowHandle* H, const QRect& WidgetRect)
{
    if (!H->Widget || WidgetRect.isEmpty())
        return;
    // The paint event shows what lies in its area; the rest of what its
    // paint drew (a grid's rows scrolled as it paints) is shown after it.
    if (InPaintEvent(H)) {
        GPaintEventDrawn += WidgetRect;
        return;
    }
    H->Widget->update(WidgetRect);
}

// Where a child's client area lies in its parent's client area.
QPoint ChildClientOffset(const TWindowHandle* Child)
{
    return QPoint(Child->WindowRect.Left + Child->ClientRect.Left,
                  Child->WindowRect.Top + Child->ClientRect.Top);
}

void InvalidateClient(TWindowHandle* H, const QRegion& ClientRegion, bool Erase)
{
    if (H->HiddenWindow)
        return;
    const QRegion region = ClientRegion.intersected(ClientArea(H));
    if (region.isEmpty())
        return;
    H->Update += region;
    H->UpdateErase = H->UpdateErase || Erase;
    GPaintMayWait = true;
    if (H->Widget)
        H->Widget->update(region.translated(H->ClientToWidget()));
    // Transparent children show what is painted here.
    for (HWND child : H->Children)
        if (TWindowHandle* c = Live(child); c && c->Child && (c->ExStyle & WS_EX_TRANSPARENT))
            InvalidateClient(c, region.translated(-ChildClientOffset(c)), Erase);
}

// A transparent child's paint starts from its parent's pixels beneath the
// region; the parent paints first.
void ShowParentBeneath(TWindowHandle* H, const QRegion& ClientRegion)
{
    if (!H->Child || !(H->ExStyle & WS_EX_TRANSPARENT) || ClientRegion.isEmpty())
        return;
    TWindowHandle* parent = Live(H->Parent);
    if (!parent || parent->HiddenWindow)
        return;
    PaintPending(parent);
    if (!Live(H) || !Live(parent))
        return;
    parent->EnsureBacking();
    H->EnsureBacking();
    if (parent->Backing.isNull() || H->Backing.isNull())
        return;
    // From this window's widget pixels to the parent's.
    const QPoint toParent = ChildClientOffset(H) + parent->ClientToWidget() - H->ClientToWidget();
    QPainter painter(&H->Backing);
    for (const QRect& r : ClientRegion) {
        const QRect target = r.translated(H->ClientToWidget());
        painter.drawImage(target.topLeft(), parent->Backing, target.translated(toParent));
    }
}

void InvalidateFrameOf(TWindowHandle* H)
{
    if (H->HiddenWindow)
        return;
    H->UpdateFrame = true;
    GPaintMayWait = true;
    if (H->Widget)
        H->Widget->update();
}

void InvalidateShownTree(TWindowHandle* H)
{
    InvalidateClient(H, ClientArea(H), true);
    InvalidateFrameOf(H);
    for (HWND child : H->Children)
        if (TWindowHandle* c = Live(child); c && c->IsVisibleFlag())
            InvalidateShownTree(c);
}

} // namespace StationWin

void PaintPending(HWND Window)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h || h->HiddenWindow || h->LockCount > 0 || h->PaintDepth > 0)
        return;
    h->EnsureBacking();
    if (h->UpdateFrame) {
        h->UpdateFrame = false;
        TMessage message{WM_NCPAINT, 1, 0, 0};
        CallWindowProcedure(h, message);
        if (!Live(h))
            return;
    }
    if (h->Update.isEmpty())
        return;
    const QRegion before = h->Update;
    TMessage message{WM_PAINT, 0, 0, 0};
    CallWindowProcedure(h, message);
    if (!Live(h))
        return;
    // A window that does not call BeginPaint is validated anyway, or it
    // would be asked again and again.
    if (h->Update == before) {
        h->Update = QRegion();
        h->UpdateErase = false;
    }
}

namespace {

void CollectWindows(HWND Window, std::vector<HWND>& Order)
{
    Order.push_back(Window);
    for (HWND child : Window->Children)
        CollectWindows(child, Order);
}

bool Waits(const TWindowHandle* H)
{
    return H->UpdateFrame || !H->Update.isEmpty();
}

} // namespace

void UpdateAllWindows()
{
    if (GPaintMayWait) {
        std::vector<HWND> order;
        for (HWND top : StationWin::TopLevelWindows())
            CollectWindows(top, order);
        GPaintMayWait = false;
        for (HWND w : order)
            if (StationWin::Live(w) && Waits(w) && StationWin::IsShownChain(w))
                PaintPending(w);
        // Painting may invalidate others, and a locked window keeps its
        // region; one not shown is invalidated again when it is shown.
        for (HWND w : order)
            if (StationWin::Live(w) && Waits(w) && StationWin::IsShownChain(w))
                GPaintMayWait = true;
    }
    StationWin::CollectDeadWindows();
}

QImage CaptureWindowImage(HWND Window)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h || h->HiddenWindow)
        return QImage();
    PaintPending(h);
    if (!Live(h))
        return QImage();
    h->EnsureBacking();
    QImage image = h->Backing.isNull() ? QImage() : h->Backing.copy();
    if (image.isNull())
        return image;
    QPainter painter(&image);
    const QRect clientOnWidget(h->ClientToWidget(),
                               QSize(h->ClientRect.Width(), h->ClientRect.Height()));
    painter.setClipRect(clientOnWidget);
    for (HWND child : std::vector<HWND>(h->Children)) {
        if (!Live(child) || !child->IsVisibleFlag())
            continue;
        const QImage childImage = CaptureWindowImage(child);
        if (childImage.isNull())
            continue;
        const QPoint at =
            QPoint(child->WindowRect.Left, child->WindowRect.Top) + h->ClientToWidget();
        painter.drawImage(at, childImage);
    }
    return image;
}

BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    const QRegion region = Rect ? QRegion(ToQRect(*Rect)) : ClientArea(h);
    StationWin::InvalidateClient(h, region, Erase != FALSE);
    return TRUE;
}

BOOL InvalidateRgn(HWND Window, HRGN Region, BOOL Erase)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    const TGdiRegionObject* data = RegionData(Region);
    StationWin::InvalidateClient(h, data ? data->Region : ClientArea(h), Erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND Window, const RECT* Rect)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    if (Rect)
        h->Update -= QRegion(ToQRect(*Rect));
    else
        h->Update = QRegion();
    if (h->Update.isEmpty())
        h->UpdateErase = false;
    return TRUE;
}

BOOL ValidateRgn(HWND Window, HRGN Region)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    if (const TGdiRegionObject* data = RegionData(Region))
        h->Update -= data->Region;
    else
        h->Update = QRegion();
    if (h->Update.isEmpty())
        h->UpdateErase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL Erase)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    if (Rect)
        *Rect = FromQRect(h->Update.boundingRect());
    if (Erase && !h->Update.isEmpty() && h->UpdateErase) {
        if (HDC dc = GetDC(h)) {
            SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            ReleaseDC(h, dc);
        }
        if (StationWin::Live(h))
            h->UpdateErase = false;
    }
    return h->Update.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND Window, HRGN Region, BOOL Erase)
{
    TWindowHandle* h = StationWin::Live(Window);
    TGdiRegionObject* data = RegionData(Region);
    if (!h || !data)
        return ERROR;
    data->Region = h->Update;
    GetUpdateRect(Window, nullptr, Erase);
    return RegionType(data->Region);
}

BOOL UpdateWindow(HWND Window)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    if (StationWin::IsShownChain(h))
        PaintPending(h);
    StationWin::CollectDeadWindows();
    return TRUE;
}

BOOL RedrawWindow(HWND Window, const RECT* Update, HRGN UpdateRegion, UINT Flags)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return FALSE;
    QRegion region = ClientArea(h);
    if (const TGdiRegionObject* data = RegionData(UpdateRegion))
        region = data->Region;
    else if (Update)
        region = QRegion(ToQRect(*Update));
    if (Flags & RDW_INVALIDATE)
        StationWin::InvalidateClient(h, region, (Flags & RDW_ERASE) != 0);
    if (Flags & RDW_VALIDATE) {
        h->Update -= region;
        if (h->Update.isEmpty())
            h->UpdateErase = false;
    }
    if ((Flags & RDW_FRAME) && (Flags & RDW_INVALIDATE))
        StationWin::InvalidateFrameOf(h);
    if ((Flags & RDW_ALLCHILDREN) && (Flags & (RDW_INVALIDATE | RDW_VALIDATE)))
        for (HWND child : h->Children)
            RedrawWindow(child, nullptr, nullptr, Flags & ~RDW_UPDATENOW & ~RDW_ERASENOW);
    if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        UpdateWindow(h);
        if (Flags & RDW_ALLCHILDREN)
            for (HWND child : std::vector<HWND>(h->Children))
                RedrawWindow(child, nullptr, nullptr, Flags & (RDW_UPDATENOW | RDW_ALLCHILDREN));
    }
    return TRUE;
}

HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || !Paint)
        return nullptr;
    const QRegion region = h->Update.intersected(ClientArea(h));
    const bool erase = h->UpdateErase;
    h->Update = QRegion();
    h->UpdateErase = false;
    StationWin::ShowParentBeneath(h, region);
    if (!StationWin::Live(Window))
        return nullptr;
    TWindowSurface surface;
    StationWin::InstallSurfaceProvider();
    if (!WindowSurfaceProvider()->AcquireSurface(h, false, surface))
        return nullptr;
    surface.Visible = region.isEmpty() ? NothingVisible() : region;
    HDC dc = CreateSurfaceDC(surface, h);
    if (!dc)
        return nullptr;
    ++h->PaintDepth;
    *Paint = PAINTSTRUCT{};
    Paint->hdc = dc;
    Paint->rcPaint = FromQRect(region.boundingRect());
    if (erase && !region.isEmpty()) {
        const LRESULT erased = SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        Paint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND Window, const PAINTSTRUCT* Paint)
{
    if (Paint && Paint->hdc)
        DeleteDC(Paint->hdc);
    if (TWindowHandle* h = StationWin::Live(Window))
        h->PaintDepth = std::max(h->PaintDepth - 1, 0);
    return TRUE;
}

HDC GetDCEx(HWND Window, HRGN Clip, DWORD Flags)
{
    TWindowHandle* h = StationWin::Live(Window);
    if (!h)
        return nullptr;
    const bool whole = (Flags & DCX_WINDOW) != 0;
    HDC dc = whole ? GetWindowDC(h) : GetDC(h);
    const TGdiRegionObject* data = RegionData(Clip);
    if (!dc || !data || !(Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
        return dc;
    // The region is in screen coordinates, as WM_NCPAINT's.
    const TPoint origin =
        whole ? StationWin::WindowOriginOnScreen(h) : StationWin::ClientOriginOnScreen(h);
    const QRegion local = data->Region.translated(-origin.X, -origin.Y);
    QRegion visible =
        dc->Visible.isEmpty() ? QRegion(QRect(QPoint(0, 0), dc->DeviceSize)) : dc->Visible;
    visible = (Flags & DCX_INTERSECTRGN) ? visible.intersected(local) : visible.subtracted(local);
    dc->Visible = visible.isEmpty() ? NothingVisible() : visible;
    return dc;
}

int ScrollWindowEx(HWND Window, int DX, int DY, const RECT* Scroll, const RECT* Clip, HRGN Update,
                   RECT* UpdateRect, UINT Flags)
{
    using namespace StationWin;
    TWindowHandle* h = Live(Window);
    if (!h)
        return ERROR;
    h->EnsureBacking();
    const QRect client(0, 0, h->ClientRect.Width(), h->ClientRect.Height());
    const QRect source = Scroll ? ToQRect(*Scroll).intersected(client) : client;
    const QRect clip = Clip ? ToQRect(*Clip).intersected(client) : client;
    const QRect target = source.translated(DX, DY).intersected(clip);
    if (!h->Backing.isNull() && !target.isEmpty())
        MovePixels(h->Backing, target.translated(h->ClientToWidget()), DX, DY);
    // What was invalid moves with the pixels.
    const QRegion movedUpdate = h->Update.intersected(source).translated(DX, DY).intersected(clip);
    h->Update = h->Update.subtracted(QRegion(source).intersected(clip)) + movedUpdate;
    const QRegion uncovered = QRegion(source).intersected(clip).subtracted(target);
    if (Flags & SW_INVALIDATE)
        InvalidateClient(h, uncovered, (Flags & SW_ERASE) != 0);
    if (TGdiRegionObject* data = RegionData(Update))
        data->Region = uncovered;
    if (UpdateRect)
        *UpdateRect = FromQRect(uncovered.boundingRect());
    if (Flags & SW_SCROLLCHILDREN || !Scroll) {
        for (HWND child : std::vector<HWND>(h->Children)) {
            if (!Live(child))
                continue;
            if (Scroll && !source.intersects(ToQRect(child->WindowRect)))
                continue;
            SetWindowPos(child, nullptr, child->WindowRect.Left + DX, child->WindowRect.Top + DY, 0,
                         0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (Live(h))
        ShowDrawn(h, clip.translated(h->ClientToWidget()));
    return RegionType(uncovered);
}

BOOL ScrollWindow(HWND Window, int DX, int DY, const RECT* Scroll, const RECT* Clip)
{
    const int result = ScrollWindowEx(Window, DX, DY, Scroll, Clip, nullptr, nullptr,
                                      SW_INVALIDATE | SW_ERASE | (Scroll ? 0 : SW_SCROLLCHILDREN));
    return result == ERROR ? FALSE : TRUE;
}

BOOL LockWindowUpdate(HWND Window)
{
    static HWND locked = nullptr;
    if (!Window) {
        if (TWindowHandle* h = StationWin::Live(locked)) {
            h->LockCount = 0;
            StationWin::InvalidateClient(h, ClientArea(h), true);
            StationWin::InvalidateFrameOf(h);
        }
        locked = nullptr;
        return TRUE;
    }
    TWindowHandle* h = StationWin::Live(Window);
    if (!h || (locked && StationWin::Live(locked)))
        return FALSE;
    locked = h;
    h->LockCount = 1;
    return TRUE;
}

// ---- The widget's paint event ----------------------------------------------------------

void TWindowHost::paintEvent(QPaintEvent* Event)
{
    TWindowHandle* h = StationWin::Live(Handle);
    if (!h)
        return;
    TWindowHandle* const outer = GPaintEventWindow;
    const QRegion outerDrawn = std::exchange(GPaintEventDrawn, QRegion());
    GPaintEventWindow = h;
    PaintPending(h);
    GPaintEventWindow = outer;
    const QRegion drawn = std::exchange(GPaintEventDrawn, outerDrawn);
    if (!StationWin::Live(h))
        return;
    QPainter painter(this);
    const QRect area = Event->rect();
    if (!h->Backing.isNull())
        painter.drawImage(area, h->Backing, area);
    if (const QRegion beyond = drawn.subtracted(QRegion(area)); !beyond.isEmpty())
        update(beyond);
    // Drawn through a DC the program keeps and shown here: no second paint.
    ForgetWindowDrawing(h, Event->region());
    StationWin::PaintCaretOverlay(h, painter);
}
