// Device contexts: creation, surfaces, selection, SaveDC/RestoreDC, plain
// attributes, device capabilities, system metrics and the QPainter guard.
//
// Index
//   1. TDeviceContext
//   2. Creating and freeing DCs, window surfaces
//   3. Selecting objects
//   4. SaveDC / RestoreDC
//   5. Attributes
//   6. Device capabilities and system metrics
//   7. TDCPainter, FillDeviceRect

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/GdiRaster_p.h"
#include "platform/graphics/GdiVector_p.h"

#include <utility>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// 1. TDeviceContext

TDeviceContext::TDeviceContext(TKind AKind) : Kind(AKind)
{
    // State counts on one retain for each object it holds, so the stock objects are retained like
    // selected ones. With a pen, brush and font from the start, the first SelectObject has
    // something to give back.
    State.Pen = PenData(GetStockObject(BLACK_PEN));
    State.Brush = BrushData(GetStockObject(WHITE_BRUSH));
    State.Font = FontData(GetStockObject(SYSTEM_FONT));
    RetainObject(State.Pen);
    RetainObject(State.Brush);
    RetainObject(State.Font);
    // Only a memory DC starts with a bitmap. SelectObject refuses bitmaps for the other kinds,
    // whose surface is set when they are created.
    if (Kind == TKind::Memory) {
        State.Bitmap = DefaultBitmap();
        RetainObject(State.Bitmap);
    }
}

namespace {

// Gives back the four retains that one state holds. The current state and every entry of Saved
// hold their own, so each must pass through here once when it is dropped.
void ReleaseState(TDCState& S)
{
    ReleaseObject(S.Pen);
    ReleaseObject(S.Brush);
    ReleaseObject(S.Font);
    ReleaseObject(S.Bitmap);
}

// A TDCState is copied as plain pointers, so a copy that is to live on its own needs this call.
// SaveDC is the case in point.
void RetainState(const TDCState& S)
{
    RetainObject(S.Pen);
    RetainObject(S.Brush);
    RetainObject(S.Font);
    RetainObject(S.Bitmap);
}

// Keeps TGdiBitmapObject::SelectedInto right: a bitmap belongs to a DC while
// its current state or a saved state holds it.
void UpdateBitmapOwner(TDeviceContext* DC, TGdiBitmapObject* Bitmap)
{
    // Stock bitmaps get no owner, so several DCs may hold the same one at once.
    if (!Bitmap || Bitmap->Stock)
        return;
    bool held = DC->State.Bitmap == Bitmap;
    for (const TDCState& s : DC->Saved)
        held = held || s.Bitmap == Bitmap;
    // The owner is cleared only if it is this DC, so letting go of a bitmap here cannot wipe out
    // the claim of another DC.
    if (held)
        Bitmap->SelectedInto = DC;
    else if (Bitmap->SelectedInto == DC)
        Bitmap->SelectedInto = nullptr;
}

// Asks Qt for the primary screen only when a QGuiApplication exists. Without one, or with no
// screen attached, callers get a fixed 1280 x 800, so the size is never empty for want of a
// screen.
QSize ScreenSize()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->geometry().size();
    }
    return QSize(1280, 800);
}

// Window DCs that drew since the window last heard of it, and whether a
// turn of the event loop that shows it is asked for already.
std::vector<TDeviceContext*>& UnshownDCs()
{
    // The list does not own its DCs. MarkUnshown adds a DC when its Unshown rectangle stops being
    // empty, so whoever empties that rectangle must also take the DC off the list, or it would be
    // listed twice.
    static std::vector<TDeviceContext*> dcs;
    return dcs;
}

// True from the moment a ShowWindowDrawing call is queued until that call starts.
bool GShowingAskedFor = false;

} // namespace

TDeviceContext::~TDeviceContext()
{
    // A deleted DC left in the list would be dereferenced by the next ShowWindowDrawing. An empty
    // Unshown means that it is not listed, which spares the search.
    if (!Unshown.isEmpty())
        std::erase(UnshownDCs(), this);
    // The bitmaps are noted first and their owners updated last: UpdateBitmapOwner looks at State
    // and Saved, and must find neither holding the bitmap any more.
    std::vector<TGdiBitmapObject*> bitmaps;
    for (TDCState& s : Saved) {
        bitmaps.push_back(s.Bitmap);
        ReleaseState(s);
    }
    Saved.clear();
    bitmaps.push_back(State.Bitmap);
    ReleaseState(State);
    // With this slot null and Saved empty, no bitmap counts as held, so each one that named this
    // DC as its owner is set free for other DCs.
    State.Bitmap = nullptr;
    for (TGdiBitmapObject* b : bitmaps)
        UpdateBitmapOwner(this, b);
}

void TDeviceContext::MarkUnshown(const QRect& DeviceRect)
{
    // An empty rectangle would leave Unshown empty after the DC was listed, and the next call
    // would list it a second time.
    if (DeviceRect.isEmpty())
        return;
    if (Unshown.isEmpty()) {
        UnshownDCs().push_back(this);
        // Posted once for all DCs that draw until the loop turns.
        if (!GShowingAskedFor && QCoreApplication::instance()) {
            GShowingAskedFor = true;
            // Queued, so the call runs once the current code has returned to the event loop, with
            // everything drawn until then gathered in the rectangles.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { ShowWindowDrawing(); },
                                      Qt::QueuedConnection);
        }
    }
    // Unites rectangles rather than keeping a region: 10 x 10 at (0, 0) and 5 x 5 at (20, 20)
    // become 25 x 25 at (0, 0), including pixels nobody drew.
    Unshown |= DeviceRect;
}

void ShowWindowDrawing()
{
    // Cleared before any surface is shown, so drawing that happens during the calls below can
    // queue another turn.
    GShowingAskedFor = false;
    std::vector<TDeviceContext*> dcs;
    // Works on a list of its own, since a provider that draws while showing adds to the shared
    // list, which would upset a loop over it.
    dcs.swap(UnshownDCs());
    IWindowSurfaceProvider* provider = WindowSurfaceProvider();
    for (TDeviceContext* dc : dcs) {
        // The rectangle is emptied before the call, so anything drawn during it is recorded
        // afresh. With no provider the record is simply dropped.
        const QRect drawn = std::exchange(dc->Unshown, QRect());
        if (provider)
            provider->ShowSurfaceDrawing(dc->Window, dc->WindowSurface, drawn);
    }
}

// Takes the DCs of Window off the list whose drawing lies wholly inside Shown. Unshown is in DC
// coordinates, so Origin is added before comparing: 10 x 10 at (0, 0) with Origin (5, 5) is tested
// as 10 x 10 at (5, 5). If even one pixel lies outside, the whole rectangle stays to be shown.
void ForgetWindowDrawing(HWND Window, const QRegion& Shown)
{
    std::erase_if(UnshownDCs(), [&](TDeviceContext* DC) {
        if (DC->Window != Window ||
            !QRegion(DC->Unshown.translated(DC->Origin)).subtracted(Shown).isEmpty())
            return false;
        // Emptied along with the removal, so the next MarkUnshown lists the DC again.
        DC->Unshown = QRect();
        return true;
    });
}

// The clip in DC coordinates: the surface rectangle, cut by Visible and by the clip region if one
// is set. The result is kept together with the values it was made from.
QRegion TDeviceContext::EffectiveClip() const
{
    // Regions share their data when copied, so an unchanged clip compares
    // by pointer.
    TClipCache& cache = FClipCache;
    const QSize size = SurfaceSize();
    // All inputs are compared on each call, so code that changes the size, Visible or the clip has
    // nothing to invalidate. A further input would have to join both this test and the cache.
    if (cache.Valid && cache.Size == size && cache.Visible == Visible && cache.Clip == State.Clip)
        return cache.Result;
    QRegion r(QRect(QPoint(0, 0), size));
    // The two limits treat emptiness differently: an empty Visible means no limit, while a clip
    // that is set but empty clips everything away.
    if (!Visible.isEmpty())
        r &= Visible;
    if (State.Clip)
        r &= *State.Clip;
    cache = TClipCache{true, size, Visible, State.Clip, r};
    return r;
}

COLORREF TDeviceContext::PenColor() const
{
    if (!State.Pen)
        return 0;
    // The DC pen has no fixed colour but takes the DC's, so SetDCPenColor works on a pen that is
    // already selected. BrushColor does the same for the DC brush.
    return State.Pen->DCPen ? State.DCPenColor : State.Pen->Color;
}

COLORREF TDeviceContext::BrushColor() const
{
    if (!State.Brush)
        return 0;
    return State.Brush->DCBrush ? State.DCBrushColor : State.Brush->Color;
}

// Points Image and DeviceSize at what a memory DC now draws on. It must run after each change of
// State.Bitmap, or drawing would go on into the previous bitmap.
void TDeviceContext::SurfaceChanged()
{
    if (Kind != TKind::Memory)
        return;
    // A bitmap of the program's own comes first. The default bitmap gives way to ExternalImage, so
    // a DC from CreateImageDC draws on its image again once the default bitmap is selected back.
    if (State.Bitmap && State.Bitmap != DefaultBitmap())
        Image = &State.Bitmap->Image;
    else if (ExternalImage)
        Image = ExternalImage;
    else
        Image = State.Bitmap ? &State.Bitmap->Image : nullptr;
    DeviceSize = Image ? Image->size() : QSize();
}

// ---------------------------------------------------------------------------
// 2. Creating and freeing DCs, window surfaces

namespace {

IWindowSurfaceProvider*& ProviderSlot()
{
    static IWindowSurfaceProvider* provider = nullptr;
    return provider;
}

} // namespace

// The pointer is kept but not owned, so the provider must outlive its use here or be replaced by
// null first.
void SetWindowSurfaceProvider(IWindowSurfaceProvider* Provider)
{
    ProviderSlot() = Provider;
}

IWindowSurfaceProvider* WindowSurfaceProvider()
{
    return ProviderSlot();
}

// Takes over only the resolution of DC, not its surface, objects or attributes. With a null DC the
// resolution keeps its initial value.
HDC CreateCompatibleDC(HDC DC)
{
    auto dc = std::make_unique<TDeviceContext>(TDeviceContext::TKind::Memory);
    if (DC) {
        dc->Info.PixelsPerInchX = DC->Info.PixelsPerInchX;
        dc->Info.PixelsPerInchY = DC->Info.PixelsPerInchY;
    }
    // The constructor sets only State.Bitmap. This call derives Image and DeviceSize from it.
    dc->SurfaceChanged();
    return dc.release();
}

// The image is borrowed: the DC draws straight into it and does not free it, so it must live as
// long as the DC does.
HDC CreateImageDC(QImage* Image, int PixelsPerInch)
{
    auto dc = std::make_unique<TDeviceContext>(TDeviceContext::TKind::Memory);
    dc->ExternalImage = Image;
    dc->Info.PixelsPerInchX = dc->Info.PixelsPerInchY = PixelsPerInch;
    dc->SurfaceChanged();
    return dc.release();
}

HDC CreateDeviceDC(QPainter* Painter, QSize DeviceSize, const TDeviceInfo& Info)
{
    // A painter that is not active has nothing to paint on, so no DC is made for it. An accepted
    // painter stays the caller's, and drawing calls use it between save and restore.
    if (!Painter || !Painter->isActive())
        return nullptr;
    auto dc = std::make_unique<TDeviceContext>(TDeviceContext::TKind::Device);
    dc->ExternalPainter = Painter;
    dc->DeviceSize = DeviceSize;
    dc->Info = Info;
    return dc.release();
}

HDC CreateSurfaceDC(const TWindowSurface& Surface, HWND Window)
{
    // Either an image or a painter in use will do. A null result leaves the surface with the
    // caller, who must hand it back.
    if (!Surface.Image && !(Surface.Painter && Surface.Painter->isActive()))
        return nullptr;
    auto dc = std::make_unique<TDeviceContext>(TDeviceContext::TKind::Window);
    dc->Window = Window;
    dc->WindowSurface = Surface;
    dc->Image = Surface.Image;
    // Set only when there is no image, because TDCPainter looks at ExternalPainter first and would
    // otherwise pass the image by.
    dc->ExternalPainter = Surface.Image ? nullptr : Surface.Painter;
    dc->Origin = Surface.Origin;
    dc->DeviceSize = Surface.Size;
    dc->Visible = Surface.Visible;
    dc->Info.PixelsPerInchX = dc->Info.PixelsPerInchY = Surface.PixelsPerInch;
    return dc.release();
}

namespace {

// A null window means the screen, which needs no provider. For a real window the provider must
// supply a surface, and the DC keeps a copy of its description so that ReleaseDC can return it.
HDC WindowDC(HWND Window, bool WholeWindow)
{
    if (!Window) {
        auto dc = std::make_unique<TDeviceContext>(TDeviceContext::TKind::Screen);
        // Drawing on the screen reaches nothing visible: a one-pixel image
        // stands in for it, while the DC answers the screen's size.
        dc->OwnImage = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        dc->OwnImage->fill(0xFFFFFFFF);
        dc->Image = dc->OwnImage.get();
        dc->DeviceSize = ScreenSize();
        return dc.release();
    }
    IWindowSurfaceProvider* provider = WindowSurfaceProvider();
    TWindowSurface surface;
    if (!provider || !provider->AcquireSurface(Window, WholeWindow, surface))
        return nullptr;
    // If the acquired surface is not fit to draw on, it goes back at once with an empty drawn
    // rectangle, so the acquire is still matched by a release.
    HDC dc = CreateSurfaceDC(surface, Window);
    if (!dc)
        provider->ReleaseSurface(Window, surface, QRect());
    return dc;
}

} // namespace

HDC GetDC(HWND Window)
{
    return WindowDC(Window, false);
}

HDC GetWindowDC(HWND Window)
{
    return WindowDC(Window, true);
}

// Frees a DC of GetDC or GetWindowDC, but only with the window it was made for. On a mismatch it
// returns 0 and the DC stays alive.
int ReleaseDC(HWND Window, HDC DC)
{
    if (!DC)
        return 0;
    if (DC->Kind == TDeviceContext::TKind::Screen && !Window) {
        delete DC;
        return 1;
    }
    if (DC->Kind != TDeviceContext::TKind::Window || DC->Window != Window)
        return 0;
    // What it drew is shown with the rest now.
    if (!DC->Unshown.isEmpty()) {
        std::erase(UnshownDCs(), DC);
        DC->Unshown = QRect();
    }
    // Drawn covers all that was painted during the DC's life, not just what was still waiting to
    // be shown. The surface is returned before the delete because its description lives in the DC.
    if (IWindowSurfaceProvider* provider = WindowSurfaceProvider())
        provider->ReleaseSurface(Window, DC->WindowSurface, DC->Drawn);
    delete DC;
    return 1;
}

BOOL DeleteDC(HDC DC)
{
    if (!DC)
        return FALSE;
    // A window DC holds a surface of the provider, so it takes the way through ReleaseDC instead
    // of a bare delete.
    if (DC->Kind == TDeviceContext::TKind::Window)
        return ReleaseDC(DC->Window, DC) ? TRUE : FALSE;
    ClosePageClip(DC);
    delete DC;
    return TRUE;
}

int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw)
{
    IWindowSurfaceProvider* provider = WindowSurfaceProvider();
    if (!Window || !provider)
        return 0;
    const TGdiRegionObject* region = RegionData(Region);
    // A null handle is valid and takes the window's region away. A handle that is not a region is
    // refused before anything changes.
    if (Region && !region)
        return 0;
    if (region) {
        // The provider works from this copy, not from the object behind the handle, which is
        // deleted right after. Once the call has succeeded the caller must not use the handle
        // again; on failure it remains the caller's.
        const QRegion copy = region->Region;
        provider->SetWindowRegion(Window, &copy, Redraw != FALSE);
        DeleteObject(Region); // the system owns the region from now on
    } else {
        provider->SetWindowRegion(Window, nullptr, Redraw != FALSE);
    }
    return 1;
}

int GetWindowRgn(HWND Window, HRGN Region)
{
    IWindowSurfaceProvider* provider = WindowSurfaceProvider();
    TGdiRegionObject* region = RegionData(Region);
    if (!Window || !provider || !region)
        return ERROR;
    QRegion r;
    // Read into a local first, so the caller's region keeps its old contents when the provider has
    // none to give.
    if (!provider->GetWindowRegion(Window, r))
        return ERROR;
    region->Region = r;
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---------------------------------------------------------------------------
// 3. Selecting objects

namespace {

// Retains the new object before releasing the old one: if both are the same, the other order could
// free it halfway through. The old object is returned without a retain for the caller.
template <typename T> T* Swap(T*& Slot, T* Object)
{
    T* old = Slot;
    RetainObject(Object);
    Slot = Object;
    ReleaseObject(old);
    return old;
}

} // namespace

HPEN SelectObject(HDC DC, HPEN Pen)
{
    TGdiPenObject* pen = PenData(Pen);
    if (!DC || !pen)
        return nullptr;
    return Swap(DC->State.Pen, pen);
}

HBRUSH SelectObject(HDC DC, HBRUSH Brush)
{
    TGdiBrushObject* brush = BrushData(Brush);
    if (!DC || !brush)
        return nullptr;
    return Swap(DC->State.Brush, brush);
}

HFONT SelectObject(HDC DC, HFONT Font)
{
    TGdiFontObject* font = FontData(Font);
    if (!DC || !font)
        return nullptr;
    return Swap(DC->State.Font, font);
}

HBITMAP SelectObject(HDC DC, HBITMAP Bitmap)
{
    TGdiBitmapObject* bitmap = BitmapData(Bitmap);
    // Only memory DCs take bitmaps. Every refusal comes before the swap, so a failed call leaves
    // the selection as it was.
    if (!DC || !bitmap || DC->Kind != TDeviceContext::TKind::Memory)
        return nullptr;
    if (!bitmap->Stock && bitmap->SelectedInto && bitmap->SelectedInto != DC)
        return nullptr; // a bitmap can be selected into one DC only
    TGdiBitmapObject* old = Swap(DC->State.Bitmap, bitmap);
    // Runs after the swap, when State shows the new selection. The old bitmap still belongs to
    // this DC if a saved state holds it, because RestoreDC may bring it back.
    UpdateBitmapOwner(DC, old);
    UpdateBitmapOwner(DC, bitmap);
    DC->SurfaceChanged();
    return old;
}

// A region becomes the DC's clip, so the answer is the region type and not the previously selected
// object.
int SelectObject(HDC DC, HRGN Region)
{
    return SelectClipRgn(DC, Region);
}

// Finds the kind of an untyped handle by trying each in turn; it relies on the lookups answering
// null for an object of another kind.
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object)
{
    if (TGdiPenObject* pen = PenData(Object))
        return SelectObject(DC, static_cast<HPEN>(pen));
    if (TGdiBrushObject* brush = BrushData(Object))
        return SelectObject(DC, static_cast<HBRUSH>(brush));
    if (TGdiFontObject* font = FontData(Object))
        return SelectObject(DC, static_cast<HFONT>(font));
    if (TGdiBitmapObject* bitmap = BitmapData(Object))
        return SelectObject(DC, static_cast<HBITMAP>(bitmap));
    if (TGdiRegionObject* region = RegionData(Object)) {
        // GDI answers the region type in the handle.
        const int type = SelectClipRgn(DC, region);
        // The returned value is a small number dressed as a handle, so it must not be dereferenced
        // or selected back.
        return type == ERROR ? nullptr
                             : reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(type));
    }
    return nullptr;
}

// Answers the selected object without retaining it. The clip is not available here, so asking for
// a region gives null, like an unknown type.
HGDIOBJ GetCurrentObject(HDC DC, UINT ObjectType)
{
    if (!DC)
        return nullptr;
    switch (ObjectType) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return DC->State.Pen;
    case OBJ_BRUSH:
        return DC->State.Brush;
    case OBJ_FONT:
        return DC->State.Font;
    case OBJ_BITMAP:
        return DC->State.Bitmap;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// 4. SaveDC / RestoreDC

int SaveDC(HDC DC)
{
    if (!DC)
        return 0;
    // The retains are for the copy pushed next. From then on the current state and the saved one
    // can each be released without harm to the other.
    RetainState(DC->State);
    DC->Saved.push_back(DC->State);
    // The depth is also the number RestoreDC takes for this state: the first save returns 1, which
    // is index 0.
    return int(DC->Saved.size());
}

BOOL RestoreDC(HDC DC, int SavedDC)
{
    if (!DC || SavedDC == 0)
        return FALSE;
    const int depth = int(DC->Saved.size());
    // Positive numbers count from the bottom, negative ones from the top. With three saved states,
    // 2 gives index 1 and -1 gives index 2, while 4 and -4 give 3 and -1, which the next test
    // refuses.
    const int index = SavedDC > 0 ? SavedDC - 1 : depth + SavedDC;
    if (index < 0 || index >= depth)
        return FALSE;
    // Every bitmap that may lose its hold is noted here, as its owner can only be judged once the
    // final state is in place.
    std::vector<TGdiBitmapObject*> bitmaps{DC->State.Bitmap};
    // The chosen state becomes current (its retains move with it); the
    // states above it are dropped.
    TDCState restored = DC->Saved[std::size_t(index)];
    for (int i = index + 1; i < depth; ++i) {
        bitmaps.push_back(DC->Saved[std::size_t(i)].Bitmap);
        ReleaseState(DC->Saved[std::size_t(i)]);
    }
    // Drops the chosen entry too, so a saved state can be restored only once. Its retains were not
    // released above: they pass to the current state with the copy.
    DC->Saved.resize(std::size_t(index));
    ReleaseState(DC->State);
    DC->State = restored;
    for (TGdiBitmapObject* b : bitmaps)
        UpdateBitmapOwner(DC, b);
    UpdateBitmapOwner(DC, DC->State.Bitmap);
    // The restored state may hold another bitmap, so Image and DeviceSize have to follow.
    DC->SurfaceChanged();
    return TRUE;
}

// ---------------------------------------------------------------------------
// 5. Attributes

namespace {

// Stores the new value and returns the old one, which is what the setters below answer on success.
template <typename T> T Exchange(T& Slot, T Value)
{
    T old = Slot;
    Slot = Value;
    return old;
}

} // namespace

COLORREF SetDCBrushColor(HDC DC, COLORREF Color)
{
    // The mask drops the top byte, so 0x02123456 is stored as 0x123456. CLR_INVALID has that byte
    // set and so cannot be mistaken for a previous colour; the other colour setters work the same
    // way.
    return DC ? Exchange(DC->State.DCBrushColor, Color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetDCBrushColor(HDC DC)
{
    return DC ? DC->State.DCBrushColor : CLR_INVALID;
}
COLORREF SetDCPenColor(HDC DC, COLORREF Color)
{
    return DC ? Exchange(DC->State.DCPenColor, Color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetDCPenColor(HDC DC)
{
    return DC ? DC->State.DCPenColor : CLR_INVALID;
}
COLORREF SetTextColor(HDC DC, COLORREF Color)
{
    return DC ? Exchange(DC->State.TextColor, Color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC DC)
{
    return DC ? DC->State.TextColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC DC, COLORREF Color)
{
    return DC ? Exchange(DC->State.BkColor, Color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC DC)
{
    return DC ? DC->State.BkColor : CLR_INVALID;
}
int SetBkMode(HDC DC, int Mode)
{
    // Unknown modes are refused without touching the state, so drawing code only meets the two
    // known ones. As neither is 0, that value is free to mean failure.
    if (!DC || (Mode != TRANSPARENT && Mode != OPAQUE))
        return 0;
    return Exchange(DC->State.BkMode, Mode);
}
int GetBkMode(HDC DC)
{
    return DC ? DC->State.BkMode : 0;
}
UINT SetTextAlign(HDC DC, UINT Align)
{
    return DC ? Exchange(DC->State.TextAlign, Align & TA_MASK) : GDI_ERROR;
}
UINT GetTextAlign(HDC DC)
{
    return DC ? DC->State.TextAlign : GDI_ERROR;
}
int SetTextCharacterExtra(HDC DC, int Extra)
{
    // Zero and negative spacing are proper values, so failure is told by the lowest int instead.
    return DC ? Exchange(DC->State.CharacterExtra, Extra) : int(0x80000000);
}
int GetTextCharacterExtra(HDC DC)
{
    return DC ? DC->State.CharacterExtra : int(0x80000000);
}
int SetROP2(HDC DC, int Mode)
{
    // The mix modes form one unbroken range from R2_BLACK to R2_WHITE, so the two ends are enough
    // to check.
    if (!DC || Mode < R2_BLACK || Mode > R2_WHITE)
        return 0;
    return Exchange(DC->State.Rop2, Mode);
}
int GetROP2(HDC DC)
{
    return DC ? DC->State.Rop2 : 0;
}
int SetPolyFillMode(HDC DC, int Mode)
{
    if (!DC || (Mode != ALTERNATE && Mode != WINDING))
        return 0;
    return Exchange(DC->State.PolyFillMode, Mode);
}
int GetPolyFillMode(HDC DC)
{
    return DC ? DC->State.PolyFillMode : 0;
}
int SetArcDirection(HDC DC, int Direction)
{
    if (!DC || (Direction != AD_COUNTERCLOCKWISE && Direction != AD_CLOCKWISE))
        return 0;
    return Exchange(DC->State.ArcDirection, Direction);
}
int GetArcDirection(HDC DC)
{
    return DC ? DC->State.ArcDirection : 0;
}
int SetStretchBltMode(HDC DC, int Mode)
{
    if (!DC || Mode < BLACKONWHITE || Mode > HALFTONE)
        return 0;
    return Exchange(DC->State.StretchBltMode, Mode);
}
int GetStretchBltMode(HDC DC)
{
    return DC ? DC->State.StretchBltMode : 0;
}
BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* Previous)
{
    if (!DC)
        return FALSE;
    // The old origin is handed out before it is overwritten. Previous may be null.
    if (Previous)
        *Previous = DC->State.BrushOrigin;
    DC->State.BrushOrigin = {X, Y};
    return TRUE;
}
BOOL GetBrushOrgEx(HDC DC, POINT* Origin)
{
    if (!DC || !Origin)
        return FALSE;
    *Origin = DC->State.BrushOrigin;
    return TRUE;
}

BOOL GdiFlush()
{
    return TRUE;
}

// ---------------------------------------------------------------------------
// 6. Device capabilities and system metrics

namespace {
// What GetDeviceCaps answers for NUMCOLORS on anything but a device DC. It is shared by all DCs.
int ScreenPaletteColors = -1;
} // namespace

int SetScreenPaletteColors(int NumColors)
{
    // Returns the previous count, so a caller can put it back later.
    return std::exchange(ScreenPaletteColors, NumColors);
}

int GetDeviceCaps(HDC DC, int Index)
{
    if (!DC)
        return 0;
    const bool device = DC->Kind == TDeviceContext::TKind::Device;
    // Memory and window DCs answer for the display they are compatible with.
    const QSize size = device ? DC->DeviceSize : ScreenSize();
    // At least 1, since the millimetre sizes below divide by it.
    const int ppiX = std::max(1, DC->Info.PixelsPerInchX);
    const int ppiY = std::max(1, DC->Info.PixelsPerInchY);
    switch (Index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DC->Info.Technology;
    case HORZSIZE:
        // Pixels to millimetres at 25.4 to the inch: 1920 pixels at 96 per inch are 1920 * 25.4 /
        // 96 = 508.
        return int(std::lround(size.width() * 25.4 / ppiX));
    case VERTSIZE:
        return int(std::lround(size.height() * 25.4 / ppiY));
    case HORZRES:
        return size.width();
    case VERTRES:
        return size.height();
    case BITSPIXEL:
        // A memory DC with a one-bit image answers 1, so code that asks for the depth sees a
        // monochrome surface as such.
        if (DC->Kind == TDeviceContext::TKind::Memory && DC->Image && DC->Image->depth() == 1)
            return 1;
        return device ? 24 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return device ? -1 : ScreenPaletteColors;
    case NUMBRUSHES:
    case NUMPENS:
        return -1; // true colour
    case NUMFONTS:
        return 0;
    case CURVECAPS:
        return 511;
    case LINECAPS:
        return 254;
    case POLYGONALCAPS:
        return 255;
    case TEXTCAPS:
        return 0x7807;
    case CLIPCAPS:
        return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL |
               RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
        return ppiX;
    case LOGPIXELSY:
        return ppiY;
    case SIZEPALETTE:
        return 0;
    case NUMRESERVED:
        return 20;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        return device ? DC->Info.PhysicalSize.width() : 0;
    case PHYSICALHEIGHT:
        return device ? DC->Info.PhysicalSize.height() : 0;
    case PHYSICALOFFSETX:
        return device ? DC->Info.PhysicalOffset.x() : 0;
    case PHYSICALOFFSETY:
        return device ? DC->Info.PhysicalOffset.y() : 0;
    case VREFRESH:
        return device ? 0 : 60;
    case DESKTOPHORZRES:
        // This is the screen's size even for a device DC, where HORZRES and VERTRES answer the
        // size of the page.
        return ScreenSize().width();
    case DESKTOPVERTRES:
        return ScreenSize().height();
    case SHADEBLENDCAPS:
        return SB_CONST_ALPHA | SB_PIXEL_ALPHA;
    default:
        return 0;
    }
}

// Only the sizes taken from the screen vary; the rest are constants that do not follow the
// desktop's settings or scaling.
int GetSystemMetrics(int Index)
{
    const QSize screen = ScreenSize();
    switch (Index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.height();
    case SM_CYFULLSCREEN:
        // The height less the 19 pixels that SM_CYCAPTION answers: 781 on a screen 800 high. The
        // two should change together.
        return screen.height() - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_DBCSENABLED:
        return 1; // multi-byte UTF-8 plays the double-byte part
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXSMSIZE:
        return 12;
    case SM_CYSMSIZE:
        return 14;
    case SM_CXMAXTRACK:
        return screen.width() + 12;
    case SM_CYMAXTRACK:
        return screen.height() + 12;
    case SM_CXMAXIMIZED:
        return screen.width() + 8;
    case SM_CYMAXIMIZED:
        return screen.height() + 8;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    // Zero serves both as an answer and for an unknown index. The virtual screen thus starts at
    // (0, 0), in keeping with its size being that of the primary screen.
    case SM_SWAPBUTTON:
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// 7. TDCPainter, FillDeviceRect

namespace {

// False sends drawing through a 32-bit layer, which the destructor of TDCPainter blends in with
// FetchPixels and StorePixels.
bool PainterCanDraw(const QImage& Image)
{
    switch (Image.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return false;
    default:
        return true;
    }
}

} // namespace

// Picks one of three ways to paint: the DC's external painter, a painter on the image itself, or a
// layer blended in at the end. If none applies, FPainter stays null and the destructor does
// nothing. In each case the caller draws in DC coordinates.
TDCPainter::TDCPainter(TDeviceContext* DC, const QRect& Bounds) : FDC(DC), FBounds(Bounds)
{
    if (!DC)
        return;
    const QRegion clip = DC->EffectiveClip();
    if (DC->ExternalPainter) {
        FPainter = DC->ExternalPainter;
        // Comes before save, so whatever it changes on the painter is not undone by the restore in
        // the destructor.
        ClosePageClip(DC);
        FPainter->save();
        FRestoreExternal = true;
        // Must come before the clip, which is in DC coordinates and is mapped through the
        // transform in force when it is set.
        FPainter->translate(DC->Origin);
        // A printer page without unprintable margins clips to itself: its
        // whole-page clip, set anew for every call, doubled a PDF page.
        const bool wholePage = DC->Info.Technology == DT_RASPRINTER &&
                               DC->Info.PhysicalOffset.isNull() && !DC->State.Clip &&
                               DC->Visible.isEmpty();
        // Intersecting keeps any clip the painter's owner has set; replacing it would let drawing
        // out of that area.
        if (!wholePage)
            FPainter->setClipRegion(clip, Qt::IntersectClip);
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    if (!DC->Image || DC->Image->isNull())
        return;
    if (PainterCanDraw(*DC->Image)) {
        FOwnPainter = std::make_unique<QPainter>();
        // Fails when another painter is already active on the image, as Qt allows only one at a
        // time.
        if (FOwnPainter->begin(DC->Image)) {
            FPainter = FOwnPainter.get();
            FPainter->translate(DC->Origin);
            // A clip holding the whole surface clips nothing; setting it
            // cost every text run a region clip of its own.
            const QRect surface(-DC->Origin, DC->Image->size());
            if (clip.rectCount() != 1 || !clip.boundingRect().contains(surface))
                FPainter->setClipRegion(clip);
            return;
        }
        FOwnPainter.reset(); // painted by someone else: fall back to a layer
    }
    const QRect area = FBounds.intersected(clip.boundingRect());
    if (area.isEmpty())
        return;
    // Narrowed to what can be seen, because the destructor uses FBounds both to place the layer
    // and to mark what was drawn.
    FBounds = area;
    FLayer = std::make_unique<QImage>(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Fully transparent, so the pixels nobody paints keep alpha 0 and are skipped when the layer
    // is blended.
    FLayer->fill(0);
    FOwnPainter = std::make_unique<QPainter>(FLayer.get());
    FPainter = FOwnPainter.get();
    // Moves the area's corner to the layer's (0, 0): with an area starting at (30, 40), the point
    // (32, 41) lands on pixel (2, 1).
    FPainter->translate(-area.topLeft());
    FPainter->setClipRegion(clip);
}

TDCPainter::~TDCPainter()
{
    if (!FPainter)
        return;
    if (FRestoreExternal) {
        FPainter->restore();
        FDC->MarkDrawn(FBounds);
        return;
    }
    // The painter must be finished before the layer's pixels are read below.
    FOwnPainter->end();
    FDC->MarkDrawn(FBounds);
    if (!FLayer)
        return;
    // Blend the layer onto the surface row by row, by its alpha.
    QImage& image = *FDC->Image;
    const int w = FLayer->width();
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(w));
    for (int y = 0; y < FLayer->height(); ++y) {
        const int sy = FBounds.top() + y + FDC->Origin.y();
        const int sx = FBounds.left() + FDC->Origin.x();
        // The fetch and store below take a run of w pixels, so only a row that fits the image as a
        // whole is let through.
        if (sy < 0 || sy >= image.height() || sx < 0 || sx + w > image.width())
            continue;
        const auto* src = reinterpret_cast<const std::uint32_t*>(FLayer->constScanLine(y));
        FetchPixels(image, sx, sy, w, dest.data());
        // Stays false for a row without any painted pixel, which is then not written back.
        bool changed = false;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t s = src[x];
            const std::uint32_t a = s >> 24;
            if (a == 0)
                continue;
            changed = true;
            std::uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t sc = (s >> shift) & 0xFF; // premultiplied
                const std::uint32_t dc = (dest[std::size_t(x)] >> shift) & 0xFF;
                // The source is already multiplied by its alpha, so only the destination is
                // weighted. With a = 128, sc = 128 and dc = 100 this is 128 + (12700 + 127) / 255
                // = 178; the 127 rounds to nearest.
                out |= std::min<std::uint32_t>(255, sc + (dc * (255 - a) + 127) / 255) << shift;
            }
            dest[std::size_t(x)] = out;
        }
        if (changed)
            StorePixels(image, sx, sy, w, dest.data());
    }
}

void FillDeviceRect(TDeviceContext* DC, const QRect& DeviceRect, COLORREF Color)
{
    if (!DC || DeviceRect.isEmpty())
        return;
    // Tried first so that the rectangle can stay a vector shape. Pixels are written only when this
    // answers false.
    if (VectorFillRegion(DC, QRegion(DeviceRect), RgbOf(Color), R2_COPYPEN))
        return;
    TSpanWriter writer(DC, R2_COPYPEN);
    if (writer.Idle())
        return;
    TPaintSource source;
    source.Rgb = RgbOf(Color);
    // Cutting to the clip bounds keeps the loop short for a huge rectangle. If nothing is left,
    // the loop does not run.
    const QRect r = DeviceRect.intersected(writer.ClipBounds());
    // QRect's bottom and right are the last pixels inside, while Fill takes an end one past the
    // last, hence the + 1.
    for (int y = r.top(); y <= r.bottom(); ++y)
        writer.Fill(y, r.left(), r.right() + 1, source);
}
