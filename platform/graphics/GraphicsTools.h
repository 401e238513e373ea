#pragma once
// The drawing tools of a canvas: TPen, TBrush and TFont, each a description
// (colour, width, style ...) plus a device object made from it on demand.
//
// Tools with equal descriptions share one device object, so reading Handle
// on a hundred equal fonts makes one font. A tool's Handle stays the same
// object until the description changes; assigning Handle adopts a device
// object made elsewhere (an extended pen, a font from LOGFONT), which the
// tool then owns and deletes when it no longer uses it.
//
// Every change of a property that differs from the current value fires
// OnChange once; a canvas listens to its own tools that way and re-selects
// them before its next drawing call.

#include "platform/classes/Events.h"
#include "platform/classes/Persistent.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/System.h"

#include <mutex>

class TBitmap;
struct TGdiResource; // a device object shared by equal tools (GraphicsTools.cpp)

STATION_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
// The sixteen mix modes of a pen, in the class library's order (the R2_ code
// of each is in PenModeToRop2).
STATION_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
             pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask,
             pmXor, pmNotXor)
STATION_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
             bsCross, bsDiagCross)
STATION_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
STATION_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)
using TFontStyles = TSet<TFontStyle, 8>;
using TFontCharset = Byte;
using TFontName = String;

// R2_BLACK .. R2_WHITE for a pen mode, and back.
int PenModeToRop2(TPenMode Mode);
// PS_SOLID .. PS_INSIDEFRAME for a pen style.
int PenStyleToGdi(TPenStyle Style);

// The screen's pixels per inch, which new fonts convert point sizes with.
Integer ScreenPixelsPerInch();

// Base of the tools: the change event and the lock of the canvas that owns
// the tool (a canvas detached from its tools, as the chart canvas does,
// sets it to nil so that changing a tool takes no lock).
class TGraphicsObject : public TPersistent {
    STATION_CLASS(TGraphicsObject, TPersistent)

public:
    TNotifyEvent OnChange;

    std::recursive_mutex* GetOwnerCriticalSection() const { return FOwnerLock; }
    void SetOwnerCriticalSection(std::recursive_mutex* Value) { FOwnerLock = Value; }
    // True when the device object exists (Handle was read or assigned).
    bool HandleAllocated() const { return FResource != nullptr; }

    ~TGraphicsObject() override;

protected:
    virtual void Changed();
    void Lock();
    void Unlock();

    // Takes a new device object (nil: made again when Handle is next read),
    // tells the listeners, then lets the old one go.
    void DescriptionChanged(TGdiResource* resource);
    // True when the device object was adopted through SetHandle: it has no
    // description, so a setter must not skip an unchanged value.
    bool IsAdopted() const;

    TGdiResource* FResource = nullptr; // the device object; nil until Handle is read

private:
    std::recursive_mutex* FOwnerLock = nullptr; // borrowed from the canvas
};

class TPen : public TGraphicsObject {
    STATION_CLASS(TPen, TGraphicsObject)

public:
    TPen();
    ~TPen() override;
    static void Publish(TPublisher<TPen>& p);

    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    // 0 and 1 both draw one pixel wide (0 is GDI's cosmetic pen); a
    // negative width is ignored.
    Integer GetWidth() const { return FWidth; }
    void SetWidth(Integer Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    // The mix mode; not part of the device object: the canvas sets the
    // device context's raster operation from it.
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode Value);

    HPEN GetHandle();
    // Adopts a pen made elsewhere. Colour, width and style read back as the
    // defaults (black, 1, solid), since an extended pen has no simple
    // description; the mode is kept.
    void SetHandle(HPEN Value);

private:
    TColor FColor = clBlack;
    Integer FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
    STATION_CLASS(TBrush, TGraphicsObject)

public:
    TBrush();
    ~TBrush() override;
    static void Publish(TPublisher<TBrush>& p);

    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    // A colour given to a clear brush makes it solid, as the class library
    // does, so that "Brush.Color := X; FillRect" fills.
    void SetColor(TColor Value);
    // bsClear keeps the colour (the chart brushes' Clear relies on it).
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // A pattern: when set the brush paints the bitmap's tiles and Style is
    // not used. Borrowed, not owned: the caller keeps the bitmap alive while
    // the brush refers to it.
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);

    HBRUSH GetHandle();
    // Adopts a brush made elsewhere; reads back its colour and style when
    // the graphics layer can describe it, else white and solid.
    void SetHandle(HBRUSH Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
};

class TFont : public TGraphicsObject {
    STATION_CLASS(TFont, TGraphicsObject)

public:
    TFont();
    ~TFont() override;
    static void Publish(TPublisher<TFont>& p);

    // Copies the description and the colour; when the two fonts convert
    // points at different resolutions, the point size is what carries over.
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    // Negative: the character height in pixels; positive: the cell height
    // (character plus internal leading).
    Integer GetHeight() const { return FHeight; }
    void SetHeight(Integer Value);
    // Points: -MulDiv(Height, 72, PixelsPerInch); setting stores
    // Height := -MulDiv(Size, PixelsPerInch, 72).
    Integer GetSize() const;
    void SetSize(Integer Value);
    // The resolution Size converts with; changing it keeps Height.
    Integer GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value);
    const TFontName& GetName() const { return FName; }
    void SetName(const TFontName& Value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Escapement and orientation of the characters, tenths of a degree
    // counter-clockwise.
    Integer GetOrientation() const { return FOrientation; }
    void SetOrientation(Integer Value);

    HFONT GetHandle();
    // Adopts a font made elsewhere and reads its description back from it.
    void SetHandle(HFONT Value);
    // The LOGFONT the handle is made from.
    LOGFONT GetLogFont() const;

private:
    TColor FColor = clWindowText;
    Integer FHeight = 0;
    Integer FPixelsPerInch = 96;
    TFontName FName;
    TFontStyles FStyle;
    TFontCharset FCharset = 1; // DEFAULT_CHARSET
    TFontPitch FPitch = fpDefault;
    Integer FOrientation = 0;
};

// The default font of new TFont objects: "MS Sans Serif", 8 points.
inline constexpr const char* DefaultFontName = "MS Sans Serif";
inline constexpr Integer DefaultFontSize = 8;
