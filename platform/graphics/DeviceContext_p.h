#pragma once
// Private to platform/: the data behind HDC and the GDI object handles.
//
// A DC draws on a surface: a QImage (memory DCs: the selected bitmap's
// image; window DCs: the image the controls layer supplies; the screen DC: a
// one-pixel image of its own while it answers the screen's size) or, for
// printers, paint events and pictures, a
// QPainter that the creator keeps active. Coordinates pass through the
// world transform (GM_ADVANCED) and the window/viewport mapping into device
// units; device (0,0) sits at Origin on the surface.
//
// Primitives are rasterised by our own code (GdiRaster_p.h) so that pixels
// follow GDI's rules and all sixteen mix modes are exact; text and other
// QPainter work goes through TDCPainter, which sets up a painter for the
// DC's surface and clip.

#include "platform/graphics/Windows.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// ---------------------------------------------------------------------------
// GDI objects

// Book-keeping shared by every object.
class TGdiObjectState {
public:
    virtual ~TGdiObjectState() = default;
    int SelectCount = 0; // DCs (and saved DC states) holding the object: DeleteObject refuses
    bool Stock = false;  // GetStockObject: never deleted
};

class TGdiPenObject final : public TGdiPen, public TGdiObjectState {
public:
    DWORD Style = PS_SOLID; // PS_* type, join, end cap and style bits
    int Width = 0;          // logical units; 0 is one device pixel
    COLORREF Color = 0;
    UINT BrushStyle = BS_SOLID; // ExtCreatePen's brush (solid and hatched only)
    ULONG_PTR Hatch = 0;
    std::vector<DWORD> UserStyle; // PS_USERSTYLE dash and gap lengths
    bool Extended = false;        // made by ExtCreatePen: GetObject fills EXTLOGPEN
    bool DCPen = false;           // the DC_PEN stock pen: colour from the DC

    UINT PenStyle() const { return Style & PS_STYLE_MASK; }
    bool Geometric() const { return (Style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

class TGdiBrushObject final : public TGdiBrush, public TGdiObjectState {
public:
    UINT Style = BS_SOLID;    // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN
    COLORREF Color = 0;       // solid and hatch colour
    int Hatch = 0;            // HS_*
    QImage Pattern;           // BS_PATTERN: a copy of the bitmap
    bool MonoPattern = false; // a 1-bit pattern: 0 bits in text colour, 1 bits in bk colour
    bool DCBrush = false;     // the DC_BRUSH stock brush: colour from the DC
};

// The text code keeps what it derives from the LOGFONT (the QFont, metrics)
// in a realisation of its own type, created on first use.
class TGdiFontRealization;

class TGdiFontObject final : public TGdiFont, public TGdiObjectState {
public:
    LOGFONT LogFont;
    std::shared_ptr<TGdiFontRealization> Realization; // owned by the text code
};

class TGdiRegionObject final : public TGdiRegion, public TGdiObjectState {
public:
    QRegion Region; // device units
    // The exact outline of an elliptic, round or polygon region (device
    // units, pixel centres on integers), standing for the region while
    // Region is still OutlineOf: a printer page clips to the outline instead
    // of the rows.
    QPainterPath Outline;
    QRegion OutlineOf;
};

class TGdiBitmapObject final : public TGdiBitmap, public TGdiObjectState {
public:
    // Format_Mono (1 bit, colour table black, white), Format_BGR888 (24-bit
    // DIB layout), Format_RGB32 (device bitmaps) or Format_ARGB32 (32-bit
    // with alpha, B G R A in memory). A DIB section's caller holds a pointer
    // into these pixels: keep no shallow copy of the image while it draws
    // (a write would then detach and move the pixels); copy() instead.
    QImage Image;
    bool DIBSection = false;
    TDeviceContext* SelectedInto = nullptr; // a bitmap is in at most one DC
};

// Typed access to a handle; nullptr when the handle is of another kind.
TGdiPenObject* PenData(HGDIOBJ Object);
TGdiBrushObject* BrushData(HGDIOBJ Object);
TGdiFontObject* FontData(HGDIOBJ Object);
TGdiRegionObject* RegionData(HGDIOBJ Object);
TGdiBitmapObject* BitmapData(HGDIOBJ Object);

// Selection counting: a DC (or a saved DC state) holding an object retains
// it, and DeleteObject fails while it is retained.
void RetainObject(TGdiObject* Object);
void ReleaseObject(TGdiObject* Object);
// The 1x1 monochrome bitmap of a new memory DC (a stock object).
TGdiBitmapObject* DefaultBitmap();

// A new bitmap object around an image (the class library's TBitmap keeps its
// pixels this way). The image is not converted.
HBITMAP CreateBitmapFromImage(QImage Image, bool DIBSection = false);
// The LOGFONT of a stock font (SYSTEM_FONT, DEFAULT_GUI_FONT ...).
LOGFONT StockFontLogFont(int Index);

// ---------------------------------------------------------------------------
// The surface a DC draws on

struct TDeviceInfo {
    int PixelsPerInchX = 96;
    int PixelsPerInchY = 96;
    int Technology = DT_RASDISPLAY;
    QSize PhysicalSize;    // whole page of a printer, device units (empty: the surface)
    QPoint PhysicalOffset; // printable area's offset on the page
};

// What the controls layer gives a window DC to draw on.
struct TWindowSurface {
    QImage* Image = nullptr;     // the window's backing image, or
    QPainter* Painter = nullptr; // an active painter (paint event), when there is no image
    QPoint Origin;               // where the window's (0,0) lies on the surface
    QSize Size;                  // client (or window) size in pixels
    QRegion Visible;             // window coordinates; empty = the whole Size
    int PixelsPerInch = 96;
};

// Implemented by platform/controls and installed at start-up. GetDC asks it
// for the window's surface and ReleaseDC gives it back with the rectangle
// drawn on (window coordinates), so the window can be updated.
class IWindowSurfaceProvider {
public:
    virtual ~IWindowSurfaceProvider() = default;
    virtual bool AcquireSurface(HWND Window, bool WholeWindow, TWindowSurface& Surface) = 0;
    virtual void ReleaseSurface(HWND Window, const TWindowSurface& Surface, const QRect& Drawn) = 0;
    // A DC still held drew on the surface (Drawn: the DC's coordinates, not
    // empty): the window shows that part when the event loop next turns.
    virtual void ShowSurfaceDrawing(HWND Window, const TWindowSurface& Surface,
                                    const QRect& Drawn) = 0;
    // SetWindowRgn: nullptr removes the region. Window coordinates.
    virtual void SetWindowRegion(HWND Window, const QRegion* Region, bool Redraw) = 0;
    virtual bool GetWindowRegion(HWND Window, QRegion& Region) = 0;
};
void SetWindowSurfaceProvider(IWindowSurfaceProvider* Provider);
IWindowSurfaceProvider* WindowSurfaceProvider();

// Drawing on a window DC between paints reaches the screen without waiting
// for ReleaseDC: a DC kept for long (a control canvas's handle) notes what it
// drew, and the first note since the last showing asks the event loop for
// one turn, where every note is handed to the provider. ShowWindowDrawing
// does that turn's work now.
void ShowWindowDrawing();
// A paint event of Window composed Shown (surface coordinates) from the
// backing image: notes of its DCs that lie inside it are done with.
void ForgetWindowDrawing(HWND Window, const QRegion& Shown);

// ---------------------------------------------------------------------------
// The device context

// Everything SaveDC keeps.
struct TDCState {
    TGdiPenObject* Pen = nullptr;
    TGdiBrushObject* Brush = nullptr;
    TGdiFontObject* Font = nullptr;
    TGdiBitmapObject* Bitmap = nullptr; // memory DCs
    COLORREF TextColor = 0x000000;
    COLORREF BkColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    UINT TextAlign = TA_LEFT | TA_TOP;
    int CharacterExtra = 0; // logical units added after each character
    int Rop2 = R2_COPYPEN;
    int PolyFillMode = ALTERNATE;
    int StretchBltMode = BLACKONWHITE;
    int ArcDirection = AD_COUNTERCLOCKWISE;
    COLORREF DCPenColor = 0x000000;
    COLORREF DCBrushColor = 0xFFFFFF;
    TPoint BrushOrigin;     // device units
    TPoint CurrentPosition; // logical units
    int MapMode = MM_TEXT;
    int GraphicsMode = GM_COMPATIBLE;
    TPoint WindowOrg;
    TSize WindowExt{1, 1};
    TPoint ViewportOrg;
    TSize ViewportExt{1, 1};
    XFORM World;                 // identity unless GM_ADVANCED
    std::optional<QRegion> Clip; // device units; none = the whole surface
    // A clip made of an elliptic, round or polygon region and rectangles: the
    // region's outline and the rectangle that cuts it, while Clip is still
    // Of (see ShapedClip).
    struct TClipOutline {
        QPainterPath Outline;
        QRect Box;
        QRegion Of;
    };
    std::optional<TClipOutline> ClipOutline;
};

// A path between BeginPath and EndPath, in device units.
struct TDCPath {
    enum class TState { None, Open, Closed };
    TState State = TState::None;
    QPainterPath Path;
    bool FigureOpen = false; // a figure has been started and may be extended
};

class TDeviceContext {
public:
    enum class TKind { Memory, Window, Screen, Device, Info };

    TDeviceContext(TKind Kind);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    TKind Kind;
    TDCState State;
    std::vector<TDCState> Saved; // SaveDC stack; Saved.size() is the depth
    TDCPath Path;
    TDeviceInfo Info;

    // Surface: the image drawn on, or the painter of a device DC.
    QImage* Image = nullptr;
    QPainter* ExternalPainter = nullptr;
    QSize DeviceSize; // device units (memory DCs: see SurfaceSize)
    QPoint Origin;    // device (0,0) on the surface
    QRegion Visible;  // device units; empty = the whole DeviceSize
    HWND Window = nullptr;
    TWindowSurface WindowSurface;
    QImage* ExternalImage = nullptr;  // CreateImageDC: drawn on while no bitmap is selected
    std::unique_ptr<QImage> OwnImage; // the screen DC's image
    QRect Drawn;                      // device units drawn since creation
    QRect Unshown;                    // window DCs: device units drawn and not shown yet
    int PenStylePosition = 0;         // pixels of the pen style walked since MoveToEx
    // A clip (and the origin's shift) left on a printer page's painter
    // after a figure, for the figures after it under the same clip (a
    // gradient's 255 rings in a pie slice each wrote the slice's outline
    // again, and each band of a gradient the page's whole state). Kept per
    // DC, as the painter is: two documents printed at once never see each
    // other's. Anything else drawn on the painter, another clip or origin,
    // or the DC's end takes it off (ClosePageClip).
    struct TOpenPageClip {
        bool Open = false;
        bool Clipped = false; // the clip set: false while what it drew lay inside
        QRegion Clip;         // the effective clip it stands for
        QPoint Origin;
    };
    TOpenPageClip OpenPageClip;
    // Small pictures put on a printer page or into a recording, by a hash of
    // their pixels: the same pixels drawn again go as the same image, which
    // the page writes once (a printed gradient's bands, once for each piece
    // of an area). See VectorPicture.
    std::unordered_multimap<std::size_t, QImage> PagePictures;
    qsizetype PagePicturePixels = 0;

private:
    // The last EffectiveClip and what it was made of: a paint asks it for
    // every cell and text run while the clip stays the same.
    struct TClipCache {
        bool Valid = false;
        QSize Size;
        QRegion Visible;
        std::optional<QRegion> Clip;
        QRegion Result;
    };
    mutable TClipCache FClipCache;

public:

    // The device size; a memory DC follows its bitmap, even when the image
    // was replaced while selected.
    QSize SurfaceSize() const
    {
        return Kind == TKind::Memory && Image ? Image->size() : DeviceSize;
    }
    // The clip that drawing honours: the selected clip, the visible part and
    // the surface, in device units.
    QRegion EffectiveClip() const;
    // Logical to device, world transform included.
    QTransform LogicalToDevice() const;
    QPointF ToDevice(double X, double Y) const { return LogicalToDevice().map(QPointF(X, Y)); }
    // Rounded as GDI rounds (halves away from zero).
    TPoint ToDevicePoint(int X, int Y) const;
    // The device scale of one logical unit along x and y (absolute values).
    double ScaleX() const;
    double ScaleY() const;
    bool IsIdentityMapping() const;

    COLORREF PenColor() const;   // the selected pen's colour (DC_PEN aware)
    COLORREF BrushColor() const; // the selected brush's colour (DC_BRUSH aware)

    // Notes a drawn device rectangle (for window updates).
    void MarkDrawn(const QRect& DeviceRect)
    {
        Drawn |= DeviceRect;
        if (Kind == TKind::Window)
            MarkUnshown(DeviceRect);
    }
    // Re-reads the selected bitmap's image after it was replaced.
    void SurfaceChanged();

private:
    void MarkUnshown(const QRect& DeviceRect);
};

// A DC on a painter that the caller keeps active (printer pages, paint
// events, pictures); DeviceSize in device units. Free with DeleteDC.
HDC CreateDeviceDC(QPainter* Painter, QSize DeviceSize, const TDeviceInfo& Info);
// A DC on a window surface (what GetDC does after asking the provider).
HDC CreateSurfaceDC(const TWindowSurface& Surface, HWND Window);
// A memory DC drawing straight on an image (no bitmap object); the image
// must outlive the DC.
HDC CreateImageDC(QImage* Image, int PixelsPerInch = 96);

// ---------------------------------------------------------------------------
// Painting with QPainter on a DC (text, themed pieces)

// A painter on the DC's surface for the time of one operation, aliased,
// clipped to EffectiveClip(), in device coordinates (Origin applied). When
// the surface cannot take a painter (1-bit or indexed images) it paints on a
// transparent layer over Bounds that is copied onto the surface, blended by
// its alpha, when the guard ends. Bounds: device units, where painting goes.
class TDCPainter {
public:
    TDCPainter(TDeviceContext* DC, const QRect& Bounds);
    ~TDCPainter();
    TDCPainter(const TDCPainter&) = delete;
    TDCPainter& operator=(const TDCPainter&) = delete;

    bool IsActive() const { return FPainter != nullptr; }
    // On a painter the caller keeps (printer pages, paint events): what an
    // operation changes in its state must be put back.
    bool IsShared() const { return FRestoreExternal; }
    QPainter& Painter() { return *FPainter; }
    QPainter* operator->() { return FPainter; }

private:
    TDeviceContext* FDC;
    QRect FBounds;
    QPainter* FPainter = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    std::unique_ptr<QImage> FLayer;
    bool FRestoreExternal = false;
};

// Fills a device rectangle with a colour, clipped (ETO_OPAQUE backgrounds).
void FillDeviceRect(TDeviceContext* DC, const QRect& DeviceRect, COLORREF Color);
// Adds a closed outline in device units to the open path (text into paths).
void AddToPath(TDeviceContext* DC, const QPainterPath& DevicePath);

// Colour conversions.
inline QColor ToQColor(COLORREF C)
{
    return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}
inline COLORREF FromQRgb(QRgb C)
{
    return RGB(qRed(C), qGreen(C), qBlue(C));
}
