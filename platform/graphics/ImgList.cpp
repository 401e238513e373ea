/*
 * Keeps a list of equally sized ARGB images and draws them in several styles. Bitmaps pass through
 * ImageOfBitmap, which turns a mask or key colour into alpha, and SplitStrip, which cuts them to
 * the list's size; icons and the images of other lists are scaled instead. The shorter Draw
 * overloads fill in the list's settings and end in the longest one, which does the painting. Edits
 * report through Change, which notifies the registered links and OnChange, or waits for the
 * outermost EndUpdate. Changing the size empties the list, so it has to be set before images are
 * added.
 */
#include "platform/graphics/ImgList.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsImages_p.h"
#include "platform/graphics/Icon.h"

#include <QPainter>

#include <algorithm>

// The images, each Width x Height in Format_ARGB32 (not premultiplied):
// masked pixels have alpha 0.
struct TImageListImages {
    // Each item must measure exactly FWidth x FHeight, because drawing and GetIcon use the list's
    // size without looking at the item's own.
    std::vector<QImage> Items;
};

namespace {

QColor ImageListColor(TColor color)
{
    const COLORREF rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The pixels of a bitmap with their alpha: 0 where the mask bitmap is white
// or the pixel has the key colour.
QImage ImageOfBitmap(TBitmap* image, TBitmap* mask, TColor maskColor)
{
    const TRect bounds = Rect(0, 0, image->GetWidth(), image->GetHeight());
    QImage pixels = GrabDCImage(image->GetCanvas()->GetHandle(), bounds);
    QImage maskPixels;
    // The mask is read over the bounds of the image, so both have the same rows and columns in the
    // loop below.
    if (mask && !mask->GetEmpty())
        maskPixels = GrabDCImage(mask->GetCanvas()->GetHandle(), bounds);
    const bool keyed = maskColor != clNone;
    const COLORREF key = keyed ? ColorToRGB(maskColor) : 0;
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        const auto* maskLine = maskPixels.isNull()
                                   ? nullptr
                                   : reinterpret_cast<const QRgb*>(maskPixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb p = line[x];
            const bool byMask = maskLine && (maskLine[x] & 0xFFFFFF) == 0xFFFFFF;
            // Compared as COLORREF, whose red is in the low byte, while a QRgb has blue there.
            // Pure red is 0x0000FF in the key but 0xFF0000 in the pixel, so the raw values must
            // not be compared.
            const bool byKey = keyed && RGB(qRed(p), qGreen(p), qBlue(p)) == key;
            // Only the alpha is cleared; the colour bits of a masked pixel are kept.
            if (byMask || byKey)
                line[x] = p & 0x00FFFFFF;
        }
    }
    return pixels;
}

// Cuts a strip into images of the list's size: as many as it is wide.
std::vector<QImage> SplitStrip(const QImage& strip, int width, int height, bool masked)
{
    std::vector<QImage> result;
    // Columns left over at the right are dropped, but there is at least one image: with a width of
    // 16, a strip of 50 pixels gives 3 images and loses 2 columns, and one of 10 pixels gives a
    // single image.
    const int count = std::max(1, strip.width() / std::max(width, 1));
    for (int i = 0; i < count; ++i) {
        QImage item(width, height, QImage::Format_ARGB32);
        // Parts the strip does not cover, to the right or below, stay transparent, even when
        // masked is false.
        item.fill(Qt::transparent);
        for (int y = 0; y < height && y < strip.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(item.scanLine(y));
            for (int x = 0; x < width && i * width + x < strip.width(); ++x) {
                const QRgb p = src[i * width + x];
                // Without masking each copied pixel becomes opaque, which undoes any mask or key
                // colour applied before.
                dst[x] = masked ? p : (p | 0xFF000000u);
            }
        }
        result.push_back(std::move(item));
    }
    return result;
}

// The image mixed with a colour (Share of it, 0..1) where it is not masked.
QImage BlendedImage(const QImage& image, const QColor& colour, double share)
{
    // Works on a copy, since the image passed in is the one stored in the list.
    QImage result = image.copy();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            // The added 0.5 rounds to nearest: 100 mixed with 201 at a share of 0.25 is 125.25,
            // which gives 125. Alpha is not mixed, so masked pixels stay transparent.
            auto mix = [&](int a, int b) { return int(a * (1 - share) + b * share + 0.5); };
            line[x] = qRgba(mix(qRed(p), colour.red()), mix(qGreen(p), colour.green()),
                            mix(qBlue(p), colour.blue()), qAlpha(p));
        }
    }
    return result;
}

// One colour where the picture has a dark pixel, transparent elsewhere: the
// shape of a disabled image (anything but white counts).
QImage ShapeImage(const QImage& image, const QColor& colour)
{
    QImage result(image.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Alpha is cut at one half, so the shape has hard edges. White pixels are left out even
        // when they are opaque.
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(src[x]) >= 128 && (src[x] & 0xFFFFFF) != 0xFFFFFF)
                dst[x] = colour.rgba();
    }
    return result;
}

} // namespace

// ---- TChangeLink -------------------------------------------------------------------

TChangeLink::~TChangeLink()
{
    // Takes the link out of the list's clients, which would otherwise keep a pointer to a
    // destroyed object.
    if (FSender)
        FSender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    // A link that is not registered, or whose list is gone, has no sender and stays silent.
    if (FSender)
        OnChange(FSender);
}

// ---- TCustomImageList ----------------------------------------------------------------

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), FImages(std::make_unique<TImageListImages>())
{
}

// Sizes below 1 are raised to 1, as in Resize. The fields are set directly because a new list has
// no images to drop and no clients to tell.
TCustomImageList::TCustomImageList(TComponent* AOwner, Integer AWidth, Integer AHeight)
    : TCustomImageList(AOwner)
{
    FWidth = std::max(AWidth, 1);
    FHeight = std::max(AHeight, 1);
}

TCustomImageList::~TCustomImageList()
{
    // Controls let their links go on the free notice: tell them while the
    // client list and the images still exist.
    Destroying();
    RemoveFreeNotifications();
    // Links may outlive the list. Without a sender, their destructors will not call back into it.
    for (TChangeLink* link : FClients)
        link->SetSender(nullptr);
}

void TCustomImageList::Publish(TPublisher<TCustomImageList>& p)
{
    STATION_PROPERTY(p, AllocBy).Default(4);
    p.Property("BlendColor", &TCustomImageList::GetBlendColor, &TCustomImageList::SetBlendColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clNone);
    p.Property("BkColor", &TCustomImageList::GetBkColor, &TCustomImageList::SetBkColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clNone);
    STATION_PROPERTY(p, DrawingStyle).Default(dsNormal);
    STATION_PROPERTY(p, Height).Default(16);
    STATION_PROPERTY(p, ImageType).Default(itImage);
    STATION_PROPERTY(p, Masked).Default(true);
    STATION_PROPERTY(p, ShareImages).Default(false);
    STATION_PROPERTY(p, Width).Default(16);
    STATION_EVENT(p, OnChange);
}

// Takes over settings and images, but keeps its own registered links and update count. The links
// hear of it once, at the end.
void TCustomImageList::Assign(TPersistent* Source)
{
    auto* list = dynamic_cast<TCustomImageList*>(Source);
    if (!list) {
        inherited::Assign(Source);
        return;
    }
    if (list == this)
        return;
    FWidth = list->FWidth;
    FHeight = list->FHeight;
    FBkColor = list->FBkColor;
    FBlendColor = list->FBlendColor;
    FDrawingStyle = list->FDrawingStyle;
    FImageType = list->FImageType;
    FMasked = list->FMasked;
    FAllocBy = list->FAllocBy;
    FImages->Items = list->FImages->Items;
    Change();
}

Integer TCustomImageList::GetCount() const
{
    return static_cast<Integer>(FImages->Items.size());
}

// The stored images are dropped rather than scaled, since they no longer have the list's size.
// Setting the size it already has keeps them. Changing width and height through their two setters
// sends two notices unless an update is open.
void TCustomImageList::Resize(Integer AWidth, Integer AHeight)
{
    AWidth = std::max(AWidth, 1);
    AHeight = std::max(AHeight, 1);
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FWidth = AWidth;
    FHeight = AHeight;
    FImages->Items.clear();
    Change();
}

void TCustomImageList::SetWidth(Integer Value)
{
    Resize(Value, FHeight);
}

void TCustomImageList::SetHeight(Integer Value)
{
    Resize(FWidth, Value);
}

void TCustomImageList::SetBkColor(TColor Value)
{
    if (Value == FBkColor)
        return;
    FBkColor = Value;
    Change();
}

void TCustomImageList::SetBlendColor(TColor Value)
{
    if (Value == FBlendColor)
        return;
    FBlendColor = Value;
    Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value)
{
    if (Value == FDrawingStyle)
        return;
    FDrawingStyle = Value;
    Change();
}

void TCustomImageList::SetImageType(TImageType Value)
{
    if (Value == FImageType)
        return;
    FImageType = Value;
    Change();
}

// Takes effect when bitmaps are added, inserted or replaced later; images already stored keep
// their alpha.
void TCustomImageList::SetMasked(bool Value)
{
    if (Value == FMasked)
        return;
    FMasked = Value;
    Change();
}

void TCustomImageList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EInvalidOperation(SImageIndexError);
}

// Returns the index of the first new image, or -1 for a nil or empty bitmap. A strip 48 wide added
// to a list of 2 images of width 16 returns 2 and leaves 5, with a single notice.
Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask)
{
    const Integer first = GetCount();
    if (!Image || Image->GetEmpty())
        return -1;
    const auto items = SplitStrip(ImageOfBitmap(Image, Mask, clNone), FWidth, FHeight, FMasked);
    FImages->Items.insert(FImages->Items.end(), items.begin(), items.end());
    Change();
    return first;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor)
{
    const Integer first = GetCount();
    if (!Image || Image->GetEmpty())
        return -1;
    const auto items =
        SplitStrip(ImageOfBitmap(Image, nullptr, MaskColor), FWidth, FHeight, FMasked);
    FImages->Items.insert(FImages->Items.end(), items.begin(), items.end());
    Change();
    return first;
}

Integer TCustomImageList::AddIcon(TIcon* Image)
{
    if (!Image || Image->GetEmpty())
        return -1;
    TBitmap bitmap;
    Image->AssignToBitmap(&bitmap);
    QImage pixels(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y)
        std::copy_n(static_cast<const Byte*>(bitmap.GetScanLine(y)), 4 * pixels.width(),
                    pixels.scanLine(y));
    // Fast transformation picks existing pixels instead of averaging them, so no blended colours
    // or half-transparent edges appear. The icon's alpha is stored whatever Masked says.
    FImages->Items.push_back(
        pixels.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    Change();
    return GetCount() - 1;
}

void TCustomImageList::AddImages(TCustomImageList* Value)
{
    // Adding a list to itself is refused: the loop below would append to the vector it is
    // iterating over.
    if (!Value || Value == this)
        return;
    for (const QImage& image : Value->FImages->Items)
        FImages->Items.push_back(image.scaled(FWidth, FHeight));
    Change();
}

void TCustomImageList::Insert(Integer Index, TBitmap* Image, TBitmap* Mask)
{
    // An index equal to the count is allowed and appends. It is checked before the bitmap, so a
    // bad index throws even when there is nothing to insert.
    if (Index < 0 || Index > GetCount())
        throw EInvalidOperation(SImageIndexError);
    if (!Image || Image->GetEmpty())
        return;
    const auto items = SplitStrip(ImageOfBitmap(Image, Mask, clNone), FWidth, FHeight, FMasked);
    FImages->Items.insert(FImages->Items.begin() + Index, items.begin(), items.end());
    Change();
}

void TCustomImageList::InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor)
{
    if (Index < 0 || Index > GetCount())
        throw EInvalidOperation(SImageIndexError);
    if (!Image || Image->GetEmpty())
        return;
    const auto items =
        SplitStrip(ImageOfBitmap(Image, nullptr, MaskColor), FWidth, FHeight, FMasked);
    FImages->Items.insert(FImages->Items.begin() + Index, items.begin(), items.end());
    Change();
}

// Unlike Insert, a nil or empty bitmap throws here, because the slot needs a picture. Only the
// first image of a wider strip is used; SplitStrip returns at least one, so front() has something
// to return.
void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask)
{
    CheckIndex(Index);
    if (!Image || Image->GetEmpty())
        throw EInvalidOperation(SReplaceImage);
    FImages->Items[std::size_t(Index)] =
        SplitStrip(ImageOfBitmap(Image, Mask, clNone), FWidth, FHeight, FMasked).front();
    Change();
}

void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor)
{
    CheckIndex(Index);
    if (!NewImage || NewImage->GetEmpty())
        throw EInvalidOperation(SReplaceImage);
    FImages->Items[std::size_t(Index)] =
        SplitStrip(ImageOfBitmap(NewImage, nullptr, MaskColor), FWidth, FHeight, FMasked).front();
    Change();
}

void TCustomImageList::Delete(Integer Index)
{
    CheckIndex(Index);
    FImages->Items.erase(FImages->Items.begin() + Index);
    Change();
}

// NewIndex is the position in the finished list. Moving 0 to 2 in A B C D gives B C A D.
void TCustomImageList::Move(Integer CurIndex, Integer NewIndex)
{
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    if (CurIndex == NewIndex)
        return;
    QImage image = std::move(FImages->Items[std::size_t(CurIndex)]);
    FImages->Items.erase(FImages->Items.begin() + CurIndex);
    FImages->Items.insert(FImages->Items.begin() + NewIndex, std::move(image));
    Change();
}

void TCustomImageList::Clear()
{
    if (FImages->Items.empty())
        return;
    FImages->Items.clear();
    Change();
}

// Bitmaps are the one kind handled; for other types it returns false with the list unchanged. A
// wide bitmap is cut into several images by AddMasked.
bool TCustomImageList::ResourceLoad(TResType ResType, const String& Name, TColor MaskColor)
{
    if (ResType != rtBitmap)
        return false;
    TBitmap bitmap;
    bitmap.LoadFromResourceName(nullptr, Name);
    AddMasked(&bitmap, MaskColor);
    return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled)
{
    Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index,
                            TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled)
{
    Draw(Canvas, X, Y, Index, ADrawingStyle, AImageType, FBlendColor, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index,
                            TDrawingStyle ADrawingStyle, TImageType AImageType,
                            TColor ABlendColor, bool Enabled)
{
    // A bad index is ignored here, while the editing methods throw for it.
    if (!Canvas || Index < 0 || Index >= GetCount())
        return;
    const QImage& image = FImages->Items[std::size_t(Index)];
    const TRect target = Bounds(X, Y, FWidth, FHeight);
    HDC dc = Canvas->GetHandle();
    // The cases are tried in order and each returns: mask, disabled, background colour, focused or
    // selected, plain. An earlier case therefore overrides the later ones.
    if (AImageType == itMask) {
        // Black where the image is, white where it is masked.
        QImage mask(image.size(), QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mask.setPixel(x, y, qAlpha(image.pixel(x, y)) ? 0xFF000000u : 0xFFFFFFFFu);
        AlphaDrawImage(dc, target, mask);
        return;
    }
    if (!Enabled) {
        // The highlight goes down first, one pixel right and below, and the shadow over it, which
        // gives the engraved look. In the opposite order the highlight would cover the shadow. The
        // result reaches one pixel beyond the image's own rectangle.
        AlphaDrawImage(dc, Bounds(X + 1, Y + 1, FWidth, FHeight),
                       ShapeImage(image, ImageListColor(clBtnHighlight)));
        AlphaDrawImage(dc, target, ShapeImage(image, ImageListColor(clBtnShadow)));
        return;
    }
    const bool background =
        FBkColor != clNone && FBkColor != clDefault && ADrawingStyle != dsTransparent;
    if (background) {
        // The image is composed over the background colour in memory, so masked pixels show that
        // colour and the finished picture is opaque.
        QImage filled(image.size(), QImage::Format_ARGB32);
        filled.fill(ImageListColor(FBkColor));
        QPainter painter(&filled);
        painter.drawImage(0, 0, image);
        painter.end();
        AlphaDrawImage(dc, target, filled);
        return;
    }
    if (ADrawingStyle == dsFocus || ADrawingStyle == dsSelected) {
        const double share = ADrawingStyle == dsFocus ? 0.25 : 0.5;
        if (ABlendColor == clNone) {
            // With no blend colour the image is drawn translucent and what is already on the
            // canvas shows through: the alpha is 191 for dsFocus and 128 for dsSelected.
            AlphaDrawImage(dc, target, image, Byte(255 * (1 - share) + 0.5));
        } else {
            const TColor colour = ABlendColor == clDefault ? clHighlight : ABlendColor;
            AlphaDrawImage(dc, target, BlendedImage(image, ImageListColor(colour), share));
        }
        return;
    }
    AlphaDrawImage(dc, target, image);
}

// The bitmap is resized before the index is looked at, so a bad index still changes its size but
// draws nothing. The image appears in the list's own drawing style and image type.
void TCustomImageList::GetBitmap(Integer Index, TBitmap* Image)
{
    if (!Image)
        return;
    Image->SetSize(FWidth, FHeight);
    Draw(Image->GetCanvas(), 0, 0, Index);
}

void TCustomImageList::GetIcon(Integer Index, TIcon* Image)
{
    if (!Image || Index < 0 || Index >= GetCount())
        return;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(FWidth, FHeight);
    const QImage& image = FImages->Items[std::size_t(Index)];
    // Copies the stored pixels with their alpha instead of calling Draw, so neither the drawing
    // style nor the background colour gets into the icon.
    for (int y = 0; y < FHeight; ++y)
        std::copy_n(image.constScanLine(y), 4 * FWidth, static_cast<Byte*>(bitmap.GetScanLine(y)));
    TIcon icon;
    icon.AssignFromBitmap(&bitmap, clNone);
    Image->Assign(&icon);
}

// Registering a link twice has no effect, so it is notified once per change. The list only borrows
// the pointer.
void TCustomImageList::RegisterChanges(TChangeLink* Value)
{
    if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end())
        return;
    Value->SetSender(this);
    FClients.push_back(Value);
}

// Unknown links are ignored. The sender is cleared before the erase, which invalidates the
// iterator.
void TCustomImageList::UnRegisterChanges(TChangeLink* Value)
{
    const auto it = std::find(FClients.begin(), FClients.end(), Value);
    if (it == FClients.end())
        return;
    (*it)->SetSender(nullptr);
    FClients.erase(it);
}

// Calls nest, and each needs its EndUpdate. Two edits inside two nested pairs give one notice,
// sent by the outer EndUpdate.
void TCustomImageList::BeginUpdate()
{
    ++FUpdateCount;
}

void TCustomImageList::EndUpdate()
{
    // A surplus EndUpdate does nothing, and an update without changes ends silently.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) {
        // Reset before notifying, so that a handler which opens and closes an update of its own
        // does not report the same change again.
        FChanged = false;
        Change();
    }
}

void TCustomImageList::Change()
{
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    // A client may unregister itself from its handler: iterate over a copy.
    const std::vector<TChangeLink*> clients = FClients;
    // A link unregistered or destroyed by an earlier handler is no longer in FClients; the copied
    // pointer is only compared, not followed. Links registered during the loop wait for the next
    // change.
    for (TChangeLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end())
            link->Change();
    // The list's own event comes last, when the links have already been told.
    OnChange(this);
}
