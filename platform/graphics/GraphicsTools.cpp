/*
 * Keeps pens, brushes and fonts as plain descriptions and turns them into device objects only when
 * a handle is asked for. A setter stores the new value and drops the held resource; the next
 * GetHandle builds a key from the description and gets a resource from one shared manager, which
 * hands tools with equal keys the same counted object. Assign copies the description and can take
 * over the source's resource with it, while SetHandle wraps a foreign handle that no key
 * describes. Pen mode and font colour stay outside the device object, so changing them only
 * notifies listeners.
 */
#include "platform/graphics/GraphicsTools.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Math.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

// Device objects shared by tools with equal descriptions. A tool holds one
// reference while it uses a resource; the last release deletes the object.
// The order of a change is: take the new resource, tell the listeners (a
// canvas deselects the old object), then release the old one, so that an
// object is never deleted while a canvas still has it selected.
struct TGdiResource {
    // An object without a key can still gain further holders through Assign, which adds references
    // directly.
    String Key; // empty for adopted and pattern objects: never shared
    HGDIOBJ Handle = nullptr;
    Integer RefCount = 0;
};

namespace {

// The mutex guards the counts as well as the map, since tools on different threads may hold the
// same resource.
class TGdiResourceManager {
public:
    template <typename F> TGdiResource* Acquire(const String& key, F create)
    {
        // Held while create runs, so two threads asking for one key cannot both build it. The
        // mutex is not recursive, so create must not call back into the manager.
        std::lock_guard<std::mutex> lock(FLock);
        if (!key.empty()) {
            const auto it = FShared.find(key);
            if (it != FShared.end()) {
                ++it->second->RefCount;
                return it->second;
            }
        }
        auto* resource = new TGdiResource{key, create(), 1};
        if (!key.empty())
            FShared.emplace(key, resource);
        return resource;
    }

    // Takes ownership of the handle: the last Release deletes it.
    TGdiResource* Adopt(HGDIOBJ handle) { return new TGdiResource{String(), handle, 1}; }

    void AddRef(TGdiResource* resource)
    {
        if (!resource)
            return;
        std::lock_guard<std::mutex> lock(FLock);
        ++resource->RefCount;
    }

    void Release(TGdiResource* resource)
    {
        if (!resource)
            return;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (--resource->RefCount > 0)
                return;
            // Erased under the same lock that took the count to zero, so Acquire cannot find a
            // resource about to be deleted.
            if (!resource->Key.empty())
                FShared.erase(resource->Key);
        }
        if (resource->Handle)
            DeleteObject(resource->Handle);
        delete resource;
    }

private:
    std::mutex FLock;
    std::unordered_map<String, TGdiResource*> FShared;
};

TGdiResourceManager& ToolResources()
{
    static TGdiResourceManager manager;
    return manager;
}

// Joins the kind letter and the raw bytes of each value: a pen's three four-byte values give a
// 13-byte key. The letter keeps a pen from matching a brush with the same bytes. Values must be
// plain data without padding, as only their bytes are compared.
template <typename... T> String ResourceKey(char kind, const T&... values)
{
    String key(1, kind);
    ((key.append(reinterpret_cast<const char*>(&values), sizeof(values))), ...);
    return key;
}

// Indexed by TPenMode, so the order must follow its enumerators and a mode must lie in 0 to 15.
constexpr int PenModeCodes[16] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};

constexpr int PenStyleCodes[7] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                  PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};

} // namespace

int PenModeToRop2(TPenMode Mode)
{
    return PenModeCodes[Mode];
}
int PenStyleToGdi(TPenStyle Style)
{
    return PenStyleCodes[Style];
}

Integer ScreenPixelsPerInch()
{
    return 96;
}

// ---- TGraphicsObject --------------------------------------------------------

TGraphicsObject::~TGraphicsObject()
{
    ToolResources().Release(FResource);
}

// Takes over one reference that the caller has already counted, or null to have the next GetHandle
// build a resource. The description fields must be set before the call, because listeners run
// inside it and may read them.
void TGraphicsObject::DescriptionChanged(TGdiResource* resource)
{
    TGdiResource* old = FResource;
    FResource = resource;
    Changed();
    ToolResources().Release(old);
}

// True for a handle that the description fields may not match, pattern brushes included; false
// while no resource is held. Setters test it so that a value equal to the field still replaces
// such a handle: after SetHandle a pen's FColor is clBlack, yet SetColor(clBlack) must drop the
// foreign pen.
bool TGraphicsObject::IsAdopted() const
{
    return FResource && FResource->Key.empty();
}

void TGraphicsObject::Changed()
{
    OnChange(this);
}

void TGraphicsObject::Lock()
{
    if (FOwnerLock)
        FOwnerLock->lock();
}

void TGraphicsObject::Unlock()
{
    if (FOwnerLock)
        FOwnerLock->unlock();
}

// ---- TPen ---------------------------------------------------------------------

TPen::TPen() = default;

TPen::~TPen() = default;

void TPen::Publish(TPublisher<TPen>& p)
{
    p.Property("Color", &TPen::GetColor, &TPen::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clBlack);
    STATION_PROPERTY(p, Mode).Default(pmCopy);
    STATION_PROPERTY(p, Style).Default(psSolid);
    STATION_PROPERTY(p, Width).Default(1);
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor && !IsAdopted())
        return;
    FColor = Value;
    DescriptionChanged(nullptr);
}

void TPen::SetWidth(Integer Value)
{
    if (Value < 0 || (Value == FWidth && !IsAdopted()))
        return;
    FWidth = Value;
    DescriptionChanged(nullptr);
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle && !IsAdopted())
        return;
    FStyle = Value;
    DescriptionChanged(nullptr);
}

void TPen::SetMode(TPenMode Value)
{
    // Mode is not in the resource key, so the device pen is kept, adopted or not.
    if (Value == FMode)
        return;
    FMode = Value;
    Changed();
}

HPEN TPen::GetHandle()
{
    if (!FResource) {
        // The key holds the resolved colour, so two TColor values that resolve to the same RGB
        // share one pen.
        const COLORREF rgb = ColorToRGB(FColor);
        const Integer width = FWidth;
        const int style = PenStyleToGdi(FStyle);
        FResource = ToolResources().Acquire(ResourceKey('P', rgb, width, style), [&] {
            LOGPEN data;
            data.lopnStyle = UINT(style);
            data.lopnWidth.X = width;
            data.lopnColor = rgb;
            return static_cast<HGDIOBJ>(CreatePenIndirect(&data));
        });
    }
    return static_cast<HPEN>(FResource->Handle);
}

void TPen::SetHandle(HPEN Value)
{
    if (FResource && FResource->Handle == Value)
        return;
    // The fields go back to defaults instead of being read from the pen; they count again once a
    // setter drops the handle.
    FColor = clBlack;
    FWidth = 1;
    FStyle = psSolid;
    DescriptionChanged(Value ? ToolResources().Adopt(Value) : nullptr);
}

void TPen::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TPen*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    if (source == this)
        return;
    Lock();
    const bool sameResource = FResource && FResource == source->FResource;
    // With an adopted handle on either side equal fields prove nothing, so the resource itself has
    // to be taken over.
    const bool adopted = IsAdopted() || source->IsAdopted();
    if (!sameResource && (adopted || FColor != source->FColor || FWidth != source->FWidth ||
                          FStyle != source->FStyle)) {
        FColor = source->FColor;
        FWidth = source->FWidth;
        FStyle = source->FStyle;
        // Counted before it is handed over. A source that has no resource yet passes null, and
        // this pen gets one in its own GetHandle.
        ToolResources().AddRef(source->FResource);
        DescriptionChanged(source->FResource);
    }
    SetMode(source->FMode);
    Unlock();
}

// ---- TBrush -------------------------------------------------------------------

TBrush::TBrush() = default;

TBrush::~TBrush() = default;

void TBrush::Publish(TPublisher<TBrush>& p)
{
    p.Property("Color", &TBrush::GetColor, &TBrush::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    STATION_PROPERTY(p, Style).Default(bsSolid);
}

void TBrush::SetColor(TColor Value)
{
    // Giving a clear brush a colour makes it solid, even when the colour equals the stored one,
    // since the style then differs.
    const TBrushStyle style = FStyle == bsClear ? bsSolid : FStyle;
    if (Value == FColor && style == FStyle && !IsAdopted())
        return;
    FColor = Value;
    FStyle = style;
    DescriptionChanged(nullptr);
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle && !IsAdopted())
        return;
    FStyle = Value;
    DescriptionChanged(nullptr);
}

void TBrush::SetBitmap(TBitmap* Value)
{
    // Setting null on a brush with an adopted handle and no bitmap is a real change: it drops that
    // handle. Passing the bitmap already set changes nothing, so a pattern already built keeps its
    // pixels.
    if (Value == FBitmap && !(IsAdopted() && !FBitmap))
        return;
    FBitmap = Value;
    DescriptionChanged(nullptr);
}

HBRUSH TBrush::GetHandle()
{
    if (!FResource) {
        // A non-empty bitmap wins over colour and style; an empty one is passed over.
        if (FBitmap && !FBitmap->GetEmpty()) {
            // A pattern copies the bitmap as it is now: never shared.
            HBITMAP pattern = FBitmap->GetHandle();
            FResource = ToolResources().Acquire(
                String(), [&] { return static_cast<HGDIOBJ>(CreatePatternBrush(pattern)); });
        } else {
            LOGBRUSH data;
            data.lbColor = ColorToRGB(FColor);
            if (FStyle == bsSolid) {
                data.lbStyle = BS_SOLID;
            } else if (FStyle == bsClear) {
                data.lbStyle = BS_HOLLOW;
            } else {
                data.lbStyle = BS_HATCHED;
                // bsHorizontal gives 0, and the styles after it must keep the order of the hatch
                // codes.
                data.lbHatch = ULONG_PTR(FStyle - bsHorizontal); // HS_HORIZONTAL ..
            }
            FResource = ToolResources().Acquire(
                ResourceKey('B', data.lbStyle, data.lbColor, data.lbHatch),
                [&] { return static_cast<HGDIOBJ>(CreateBrushIndirect(&data)); });
        }
    }
    return static_cast<HBRUSH>(FResource->Handle);
}

void TBrush::SetHandle(HBRUSH Value)
{
    if (FResource && FResource->Handle == Value)
        return;
    FColor = clWhite;
    FStyle = bsSolid;
    // Cleared so that a later setter, dropping the handle, does not bring the old pattern back.
    FBitmap = nullptr;
    DescriptionChanged(Value ? ToolResources().Adopt(Value) : nullptr);
}

void TBrush::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TBrush*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    if (source == this)
        return;
    Lock();
    const bool sameResource = FResource && FResource == source->FResource;
    const bool unshared = IsAdopted() || source->IsAdopted();
    if (!sameResource && (unshared || FColor != source->FColor || FStyle != source->FStyle ||
                          FBitmap != source->FBitmap)) {
        FColor = source->FColor;
        FStyle = source->FStyle;
        FBitmap = source->FBitmap;
        // A pattern brush shares the source's copy of the pixels here instead of making a new one.
        ToolResources().AddRef(source->FResource);
        DescriptionChanged(source->FResource);
    }
    Unlock();
}

// ---- TFont --------------------------------------------------------------------

TFont::TFont()
    : FHeight(-MulDiv(DefaultFontSize, ScreenPixelsPerInch(), 72)),
      FPixelsPerInch(ScreenPixelsPerInch()), FName(DefaultFontName)
{
}

TFont::~TFont() = default;

void TFont::Publish(TPublisher<TFont>& p)
{
    STATION_PROPERTY(p, Charset);
    p.Property("Color", &TFont::GetColor, &TFont::SetColor).Type(NamedIntegerTypeInfo("TColor"));
    STATION_PROPERTY(p, Height);
    STATION_PROPERTY(p, Name);
    STATION_PROPERTY(p, Orientation).Default(0);
    STATION_PROPERTY(p, Pitch).Default(fpDefault);
    STATION_PROPERTY(p, Size).Stored(false);
    STATION_PROPERTY(p, Style).Default(TFontStyles());
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    // Colour is no part of LOGFONT, so the device font stays.
    FColor = Value;
    Changed();
}

void TFont::SetHeight(Integer Value)
{
    if (Value == FHeight && !IsAdopted())
        return;
    FHeight = Value;
    DescriptionChanged(nullptr);
}

Integer TFont::GetSize() const
{
    // At 96 pixels per inch a height of -13 gives MulDiv(-13, 72, 96) = -10, hence size 10;
    // SetSize(10) leads back to -13. A positive height gives a negative size.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(Integer Value)
{
    SetHeight(-MulDiv(Value, FPixelsPerInch, 72));
}

void TFont::SetPixelsPerInch(Integer Value)
{
    // Leaves FHeight alone, so the same font then reports another size: -13 is 10 at 96 and 5 at
    // 192. Refusing zero keeps the divisor in GetSize valid.
    if (Value > 0)
        FPixelsPerInch = Value;
}

void TFont::SetName(const TFontName& Value)
{
    if (Value.empty() || (Value == FName && !IsAdopted()))
        return;
    FName = Value;
    DescriptionChanged(nullptr);
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle && !IsAdopted())
        return;
    FStyle = Value;
    DescriptionChanged(nullptr);
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == FCharset && !IsAdopted())
        return;
    FCharset = Value;
    DescriptionChanged(nullptr);
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == FPitch && !IsAdopted())
        return;
    FPitch = Value;
    DescriptionChanged(nullptr);
}

void TFont::SetOrientation(Integer Value)
{
    if (Value == FOrientation && !IsAdopted())
        return;
    FOrientation = Value;
    DescriptionChanged(nullptr);
}

LOGFONT TFont::GetLogFont() const
{
    LOGFONT data;
    data.lfHeight = FHeight;
    data.lfEscapement = FOrientation;
    // Both angles get the same value, so the font key needs only the escapement and SetHandle
    // reads back only that.
    data.lfOrientation = FOrientation;
    data.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    data.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
    data.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
    data.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
    data.lfCharSet = FCharset;
    data.lfOutPrecision = OUT_DEFAULT_PRECIS;
    data.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    data.lfQuality = DEFAULT_QUALITY;
    data.lfPitchAndFamily = FPitch == fpVariable ? VARIABLE_PITCH
                            : FPitch == fpFixed  ? FIXED_PITCH
                                                 : DEFAULT_PITCH;
    SetLogFontFaceName(data, FName);
    return data;
}

HFONT TFont::GetHandle()
{
    if (!FResource) {
        const LOGFONT data = GetLogFont();
        const String key =
            ResourceKey('F', data.lfHeight, data.lfEscapement, data.lfWeight, data.lfItalic,
                        data.lfUnderline, data.lfStrikeOut, data.lfCharSet, data.lfPitchAndFamily) +
            FName;
        FResource = ToolResources().Acquire(
            key, [&] { return static_cast<HGDIOBJ>(CreateFontIndirect(&data)); });
    }
    return static_cast<HFONT>(FResource->Handle);
}

void TFont::SetHandle(HFONT Value)
{
    if (FResource && FResource->Handle == Value)
        return;
    if (Value) {
        LOGFONT data;
        // If the query fails, the fields keep their values and the handle is adopted all the same.
        if (GetObject(Value, sizeof data, &data) == sizeof data) {
            FHeight = data.lfHeight;
            FOrientation = data.lfEscapement;
            FCharset = data.lfCharSet;
            FStyle.Clear();
            // The description knows only bold or not: weight 600 reads as normal, though the
            // adopted font keeps its own weight.
            if (data.lfWeight >= FW_BOLD)
                FStyle.Include(fsBold);
            if (data.lfItalic)
                FStyle.Include(fsItalic);
            if (data.lfUnderline)
                FStyle.Include(fsUnderline);
            if (data.lfStrikeOut)
                FStyle.Include(fsStrikeOut);
            const int pitch = data.lfPitchAndFamily & 0x03;
            FPitch = pitch == VARIABLE_PITCH ? fpVariable
                     : pitch == FIXED_PITCH  ? fpFixed
                                             : fpDefault;
            // A name that fills the whole array has no terminator, so the length is bounded.
            const String name(data.lfFaceName, strnlen(data.lfFaceName, LF_FACESIZE));
            if (!name.empty())
                FName = name;
        }
    }
    DescriptionChanged(Value ? ToolResources().Adopt(Value) : nullptr);
}

void TFont::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TFont*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    if (source == this)
        return;
    Lock();
    // Fonts converting points at different resolutions carry the point size.
    const bool sameScale = FPixelsPerInch == source->FPixelsPerInch;
    // Example: a source height of -13 at 96 is size 10, which at 192 here becomes -MulDiv(10, 192,
    // 72) = -27.
    const Integer height =
        sameScale ? source->FHeight : -MulDiv(source->GetSize(), FPixelsPerInch, 72);
    const bool sameResource = FResource && FResource == source->FResource;
    const bool differs = IsAdopted() || source->IsAdopted() ||
                         FHeight != height || FName != source->FName || FStyle != source->FStyle ||
                         FCharset != source->FCharset || FPitch != source->FPitch ||
                         FOrientation != source->FOrientation;
    const bool colorDiffers = FColor != source->FColor;
    // Set before any notification, so that listeners see the new colour; when the description
    // differs too, DescriptionChanged announces both at once.
    FColor = source->FColor;
    if (!sameResource && differs) {
        FHeight = height;
        FName = source->FName;
        FStyle = source->FStyle;
        FCharset = source->FCharset;
        FPitch = source->FPitch;
        FOrientation = source->FOrientation;
        // At another scale the source's font has the wrong pixel height, so none is shared and
        // GetHandle builds one from the converted height.
        TGdiResource* shared = sameScale ? source->FResource : nullptr;
        ToolResources().AddRef(shared);
        DescriptionChanged(shared);
    } else if (colorDiffers) {
        Changed();
    }
    Unlock();
}
