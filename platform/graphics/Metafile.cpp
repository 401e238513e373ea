#include "platform/graphics/Metafile.h"

#include "platform/graphics/DeviceContext_p.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsImages_p.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPicture>

#include <cmath>

#include <algorithm>
#include <cstring>
#include <optional>

// The recording: QPainter commands of the graphics layer's device context,
// and the frame they were recorded in.
struct TMetafileImage {
    QPicture Picture;
    QSize Frame;                // recording device pixels: the area played back
    Integer PixelsPerInch = 96; // the recording device's resolution
};

namespace {

// The clip a drawing is made under, in recording device pixels: a region
// while every clip came through whole-pixel shifts, else a path.
struct TRecordedClip {
    bool On = false;
    bool IsPath = false;
    QRegion Region;
    QPainterPath Path;

    QPainterPath AsPath() const
    {
        if (IsPath)
            return Path;
        QPainterPath path;
        path.addRegion(Region);
        return path;
    }
    bool operator==(const TRecordedClip& Other) const
    {
        if (On != Other.On)
            return false;
        if (!On)
            return true;
        if (IsPath != Other.IsPath)
            return false;
        return IsPath ? Path == Other.Path : Region == Other.Region;
    }
};

bool WholePixelShift(const QTransform& T)
{
    return T.type() <= QTransform::TxTranslate && T.dx() == std::floor(T.dx()) &&
           T.dy() == std::floor(T.dy());
}

// The recording's paint engine. The device context sets up every shape on
// its own (a save, its origin, its clip, its hints and a restore around each
// one), which a picture keeps as commands: most of a page of text was that
// state, written, check-summed and played back again and again. This engine
// passes only the drawing to the picture, with the state each drawing needs
// set where it differs from what the picture holds already; a clip is one
// intersection inside a save, so playback still clips to its frame.
//
// The same engine plays a recording onto a screen or a bitmap (Target nil):
// the drawing then goes to that painter under its transform (the base), and
// a pen is a whole number of device pixels wide, as GDI draws a pen of a
// scaled page. Qt draws the scaled width, so lines 6 dots wide at 600 dpi,
// 1.44 pixels on the screen at 150 %, came out 1 or 2 pixels by position.
class TRecordingEngine : public QPaintEngine {
public:
    explicit TRecordingEngine(QPicture* Target) : QPaintEngine(AllFeatures), FTarget(Target) {}
    // Playback onto Out, which is active and keeps its state.
    explicit TRecordingEngine(QPainter* Out) : QPaintEngine(AllFeatures), FOut(Out) {}

    bool begin(QPaintDevice*) override
    {
        if (FTarget) {
            if (!FInner.begin(FTarget))
                return false;
            FOut = &FInner;
        } else {
            FOut->save();
            FBase = FOut->worldTransform();
            FWholePixelPens = true;
        }
        FPen = FOut->pen();
        FBrush = FOut->brush();
        FBrushOrigin = FOut->brushOrigin();
        FFont = FOut->font();
        FBackground = FOut->background();
        FBackgroundMode = FOut->backgroundMode();
        FTransform = FTarget ? FOut->worldTransform() : QTransform();
        FHints = FOut->renderHints();
        FComposition = FOut->compositionMode();
        FOpacity = FOut->opacity();
        FClip = TRecordedClip();
        FClipEnabled = true;
        FApplied = TRecordedClip();
        return true;
    }
    bool end() override
    {
        if (FApplied.On)
            FOut->restore();
        FApplied = TRecordedClip();
        if (!FTarget)
            FOut->restore();
        else if (FInner.isActive())
            FInner.end();
        return true;
    }
    // A recording: text is kept as text.
    Type type() const override { return QPaintEngine::Picture; }

    void updateState(const QPaintEngineState& State) override
    {
        const DirtyFlags dirty = State.state();
        if (dirty & DirtyPen)
            FPen = State.pen();
        if (dirty & DirtyBrush)
            FBrush = State.brush();
        if (dirty & DirtyBrushOrigin)
            FBrushOrigin = State.brushOrigin();
        if (dirty & DirtyFont)
            FFont = State.font();
        if (dirty & DirtyBackground)
            FBackground = State.backgroundBrush();
        if (dirty & DirtyBackgroundMode)
            FBackgroundMode = State.backgroundMode();
        if (dirty & DirtyTransform)
            FTransform = State.transform();
        if (dirty & DirtyHints)
            FHints = State.renderHints();
        if (dirty & DirtyCompositionMode)
            FComposition = State.compositionMode();
        if (dirty & DirtyOpacity)
            FOpacity = State.opacity();
        if (dirty & DirtyClipRegion) {
            const QRegion region = State.clipRegion();
            Clip(State.clipOperation(), &region, nullptr);
        }
        if (dirty & DirtyClipPath) {
            const QPainterPath path = State.clipPath();
            Clip(State.clipOperation(), nullptr, &path);
        }
        if (dirty & DirtyClipEnabled)
            FClipEnabled = State.isClipEnabled();
    }

    void drawRects(const QRect* Rects, int Count) override { Sync().drawRects(Rects, Count); }
    void drawRects(const QRectF* Rects, int Count) override { Sync().drawRects(Rects, Count); }
    void drawLines(const QLine* Lines, int Count) override { Sync().drawLines(Lines, Count); }
    void drawLines(const QLineF* Lines, int Count) override { Sync().drawLines(Lines, Count); }
    void drawEllipse(const QRectF& Rect) override { Sync().drawEllipse(Rect); }
    void drawEllipse(const QRect& Rect) override { Sync().drawEllipse(Rect); }
    void drawPath(const QPainterPath& Path) override { Sync().drawPath(Path); }
    void drawPoints(const QPointF* Points, int Count) override { Sync().drawPoints(Points, Count); }
    void drawPoints(const QPoint* Points, int Count) override { Sync().drawPoints(Points, Count); }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override
    {
        Polygon(Points, Count, Mode);
    }
    void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override
    {
        Polygon(Points, Count, Mode);
    }
    void drawPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QRectF& Source) override
    {
        Sync().drawPixmap(Rect, Pixmap, Source);
    }
    void drawTiledPixmap(const QRectF& Rect, const QPixmap& Pixmap, const QPointF& Offset) override
    {
        Sync().drawTiledPixmap(Rect, Pixmap, Offset);
    }
    void drawImage(const QRectF& Rect, const QImage& Image, const QRectF& Source,
                   Qt::ImageConversionFlags Flags) override
    {
        Sync().drawImage(Rect, Image, Source, Flags);
    }
    // Each run of text comes shifted to its place: the shift goes into its
    // position, not into a transform of its own.
    void drawTextItem(const QPointF& Position, const QTextItem& Item) override
    {
        const QTransform inner = FOut->worldTransform();
        const QTransform wanted = FTransform * FBase;
        if (wanted.type() <= QTransform::TxTranslate && inner.type() <= QTransform::TxTranslate &&
            FApplied == WantedClip()) {
            const QPointF shift(wanted.dx() - inner.dx(), wanted.dy() - inner.dy());
            Sync(false).drawTextItem(Position + shift, Item);
            return;
        }
        Sync().drawTextItem(Position, Item);
    }

private:
    template <class TVertex> void Polygon(const TVertex* Points, int Count, PolygonDrawMode Mode)
    {
        QPainter& p = Sync();
        switch (Mode) {
        case PolylineMode: p.drawPolyline(Points, Count); break;
        case ConvexMode: p.drawConvexPolygon(Points, Count); break;
        case WindingMode: p.drawPolygon(Points, Count, Qt::WindingFill); break;
        default: p.drawPolygon(Points, Count, Qt::OddEvenFill); break;
        }
    }

    void Clip(Qt::ClipOperation Operation, const QRegion* Region, const QPainterPath* Path)
    {
        if (Operation == Qt::NoClip) {
            FClip = TRecordedClip();
            return;
        }
        TRecordedClip next;
        next.On = true;
        if (Region && WholePixelShift(FTransform)) {
            next.Region = Region->translated(int(FTransform.dx()), int(FTransform.dy()));
        } else {
            QPainterPath path;
            if (Region)
                path.addRegion(*Region);
            else
                path = *Path;
            next.IsPath = true;
            next.Path = FTransform.map(path);
        }
        FClipEnabled = true;
        if (Operation == Qt::IntersectClip && FClip.On) {
            if (!FClip.IsPath && !next.IsPath)
                next.Region &= FClip.Region;
            else
                next.Path = FClip.AsPath().intersected(next.AsPath()), next.IsPath = true;
        }
        FClip = std::move(next);
    }

    // The picture's state made the drawing's, changing only what differs.
    TRecordedClip WantedClip() const
    {
        return FClipEnabled && FClip.On ? FClip : TRecordedClip();
    }

    QPainter& Sync(bool Transform = true)
    {
        const TRecordedClip wanted = WantedClip();
        if (!(wanted == FApplied)) {
            // The state is set before the save, so that the restore which
            // ends this clip has nothing else to put back.
            if (FApplied.On)
                FOut->restore();
            SyncState(Transform);
            if (wanted.On) {
                FOut->save();
                // Under the picture's transform when that is a whole-pixel
                // shift (no transform command), else under none (the base).
                const QTransform current = FOut->worldTransform();
                const bool shifted =
                    !wanted.IsPath && FBase.isIdentity() && WholePixelShift(current);
                if (!shifted && current != FBase)
                    FOut->setWorldTransform(FBase);
                if (wanted.IsPath)
                    FOut->setClipPath(wanted.Path, Qt::IntersectClip);
                else if (shifted)
                    FOut->setClipRegion(
                        wanted.Region.translated(-int(current.dx()), -int(current.dy())),
                        Qt::IntersectClip);
                else
                    FOut->setClipRegion(wanted.Region, Qt::IntersectClip);
            }
            FApplied = wanted;
        }
        SyncState(Transform);
        return *FOut;
    }

    // The pen as it draws on the target: on a screen or a bitmap a whole
    // number of pixels wide (at least one) under the transform in force.
    QPen OutPen() const
    {
        if (!FWholePixelPens || FPen.style() == Qt::NoPen || FPen.isCosmetic() ||
            FPen.widthF() <= 0)
            return FPen;
        const double scale = std::sqrt(std::abs(FOut->worldTransform().determinant()));
        if (scale <= 0)
            return FPen;
        const double pixels = FPen.widthF() * scale;
        const double whole = std::max(1.0, std::round(pixels));
        if (whole == pixels)
            return FPen;
        QPen pen = FPen;
        pen.setWidthF(whole / scale);
        return pen;
    }

    void SyncState(bool Transform)
    {
        const QTransform wanted = FTransform * FBase;
        if (Transform && FOut->worldTransform() != wanted)
            FOut->setWorldTransform(wanted);
        const QPen pen = OutPen();
        if (FOut->pen() != pen)
            FOut->setPen(pen);
        if (FOut->brush() != FBrush)
            FOut->setBrush(FBrush);
        if (QPointF(FOut->brushOrigin()) != FBrushOrigin)
            FOut->setBrushOrigin(FBrushOrigin);
        if (FOut->font() != FFont)
            FOut->setFont(FFont);
        if (FOut->background() != FBackground)
            FOut->setBackground(FBackground);
        if (FOut->backgroundMode() != FBackgroundMode)
            FOut->setBackgroundMode(FBackgroundMode);
        const QPainter::RenderHints hints = FOut->renderHints();
        if (hints != FHints) {
            if (const QPainter::RenderHints on = FHints & ~hints)
                FOut->setRenderHints(on, true);
            if (const QPainter::RenderHints off = hints & ~FHints)
                FOut->setRenderHints(off, false);
        }
        if (FOut->compositionMode() != FComposition)
            FOut->setCompositionMode(FComposition);
        if (FOut->opacity() != FOpacity)
            FOut->setOpacity(FOpacity);
    }

    QPicture* FTarget = nullptr; // the recording; nil for a playback
    QPainter FInner;             // on the recording
    QPainter* FOut = nullptr;    // where the drawing goes: FInner, or the playback's painter
    QTransform FBase;            // the playback painter's own transform
    bool FWholePixelPens = false;
    QPen FPen;
    QBrush FBrush;
    QPointF FBrushOrigin;
    QFont FFont;
    QBrush FBackground;
    Qt::BGMode FBackgroundMode = Qt::TransparentMode;
    QTransform FTransform;
    QPainter::RenderHints FHints;
    QPainter::CompositionMode FComposition = QPainter::CompositionMode_SourceOver;
    qreal FOpacity = 1;
    TRecordedClip FClip;
    bool FClipEnabled = true;
    TRecordedClip FApplied; // what the picture clips to now
};

// A metric of a device that stands in for another: the size of Size, the
// resolution and pixel ratio of Resolution (nullopt: not one of those).
std::optional<int> StandInMetric(QPaintDevice::PaintDeviceMetric Metric, const QPaintDevice& Size,
                                 const QPaintDevice& Resolution)
{
    switch (Metric) {
    case QPaintDevice::PdmWidth: return Size.width();
    case QPaintDevice::PdmHeight: return Size.height();
    case QPaintDevice::PdmWidthMM: return Size.widthMM();
    case QPaintDevice::PdmHeightMM: return Size.heightMM();
    case QPaintDevice::PdmNumColors: return Size.colorCount();
    case QPaintDevice::PdmDepth: return Size.depth();
    case QPaintDevice::PdmDpiX: return Resolution.logicalDpiX();
    case QPaintDevice::PdmDpiY: return Resolution.logicalDpiY();
    case QPaintDevice::PdmPhysicalDpiX: return Resolution.physicalDpiX();
    case QPaintDevice::PdmPhysicalDpiY: return Resolution.physicalDpiY();
    case QPaintDevice::PdmDevicePixelRatio: return int(Resolution.devicePixelRatio());
    case QPaintDevice::PdmDevicePixelRatioScaled:
        return int(Resolution.devicePixelRatio() * QPaintDevice::devicePixelRatioFScale());
    default: return std::nullopt;
    }
}

// The device the device context paints on: the picture's metrics, the
// recording engine.
class TRecordingDevice : public QPaintDevice {
public:
    explicit TRecordingDevice(QPicture* Target) : FTarget(Target), FEngine(Target) {}
    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        if (const std::optional<int> value = StandInMetric(Metric, *FTarget, *FTarget))
            return *value;
        return QPaintDevice::metric(Metric);
    }

private:
    QPicture* FTarget;
    mutable TRecordingEngine FEngine;
};

// The device a recording is played on to reach a screen or bitmap painter
// through the engine: the target's size at the picture's resolution, so Qt
// plays the picture at its own scale and the painter's transform places it.
class TPlaybackDevice : public QPaintDevice {
public:
    TPlaybackDevice(QPainter* Out, const QPicture* Picture)
        : FOut(Out), FPicture(Picture), FEngine(Out)
    {
    }
    QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
    int metric(PaintDeviceMetric Metric) const override
    {
        if (const std::optional<int> value = StandInMetric(Metric, *FOut->device(), *FPicture))
            return *value;
        return QPaintDevice::metric(Metric);
    }

private:
    QPainter* FOut;
    const QPicture* FPicture;
    mutable TRecordingEngine FEngine;
};

} // namespace

struct TMetafileRecorder {
    QPicture Picture;
    TRecordingDevice Device{&Picture};
    QPainter Painter;
    HDC DC = nullptr;
    QSize Frame; // empty: take the drawing's extent
    Integer PixelsPerInch = 96;
};

namespace {

constexpr Byte MetafileSignature[4] = {'S', 'T', 'M', 'F'};
constexpr Cardinal MetafileVersion = 1;
// The device a metafile without a frame records on: large enough for any
// drawing of the system, small enough to be a sane device.
constexpr int AutoFrameSide = 16384;

Integer MetafileScreenPpi()
{
    return 96;
}

} // namespace

// ---- TMetafile ----------------------------------------------------------------------

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (!Source) {
        Clear();
        return;
    }
    if (auto* metafile = dynamic_cast<TMetafile*>(Source)) {
        FImage = metafile->FImage;
        FMMWidth = metafile->FMMWidth;
        FMMHeight = metafile->FMMHeight;
        FEnhanced = metafile->FEnhanced;
        FInch = metafile->FInch;
        FCreatedBy = metafile->FCreatedBy;
        FDescription = metafile->FDescription;
        Changed(this);
        return;
    }
    inherited::Assign(Source);
}

void TMetafile::Clear()
{
    if (!FImage)
        return;
    FImage.reset();
    Changed(this);
}

bool TMetafile::GetEmpty() const
{
    return !FImage;
}

Integer TMetafile::GetWidth() const
{
    return MulDiv(FMMWidth, MetafileScreenPpi(), 2540);
}

Integer TMetafile::GetHeight() const
{
    return MulDiv(FMMHeight, MetafileScreenPpi(), 2540);
}

void TMetafile::SetWidth(Integer Value)
{
    SetMMWidth(MulDiv(std::max(Value, 0), 2540, MetafileScreenPpi()));
}

void TMetafile::SetHeight(Integer Value)
{
    SetMMHeight(MulDiv(std::max(Value, 0), 2540, MetafileScreenPpi()));
}

void TMetafile::SetMMWidth(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FMMWidth)
        return;
    FMMWidth = Value;
    Changed(this);
}

void TMetafile::SetMMHeight(Integer Value)
{
    Value = std::max(Value, 0);
    if (Value == FMMHeight)
        return;
    FMMHeight = Value;
    Changed(this);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (!FImage || FImage->Frame.isEmpty())
        return;
    HDC dc = ACanvas->GetHandle();
    const QRectF logical(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
    const QRect device = dc->LogicalToDevice().mapRect(logical).toAlignedRect().normalized();
    if (device.isEmpty())
        return;
    TDCPainter painter(dc, device);
    if (!painter.IsActive())
        return;
    // The recorded frame onto the device rectangle, mirrored when the
    // mapping turns the rectangle over.
    const QPointF a = dc->LogicalToDevice().map(QPointF(Rect.Left, Rect.Top));
    const QPointF b = dc->LogicalToDevice().map(QPointF(Rect.Right, Rect.Bottom));
    QTransform placement;
    placement.translate(a.x(), a.y());
    placement.scale((b.x() - a.x()) / FImage->Frame.width(),
                    (b.y() - a.y()) / FImage->Frame.height());
    painter->setWorldTransform(placement, true);
    painter->setClipRect(QRect(QPoint(0, 0), FImage->Frame), Qt::IntersectClip);
    if (dc->Info.Technology == DT_RASDISPLAY) {
        // Pixels: pens are whole pixels wide, as GDI plays a page.
        TPlaybackDevice proxy(&painter.Painter(), &FImage->Picture);
        QPainter playback(&proxy);
        playback.drawPicture(0, 0, FImage->Picture);
        playback.end();
        dc->MarkDrawn(device);
        return;
    }
    // Qt plays a picture enlarged by the device's resolution over its own:
    // the placement has scaled it already (a 600-dpi printer page got 6.25
    // times its drawing).
    const QPaintDevice* target = painter->device();
    painter->scale(qreal(FImage->Picture.logicalDpiX()) / std::max(1, target->logicalDpiX()),
                   qreal(FImage->Picture.logicalDpiY()) / std::max(1, target->logicalDpiY()));
    painter->drawPicture(0, 0, FImage->Picture);
    dc->MarkDrawn(device);
}

// Layout of a stream, integers little-endian:
//   "STMF", version (4), MMWidth (4), MMHeight (4), pixels per inch (4),
//   frame width (4), frame height (4), enhanced (1), inch (2),
//   created-by length (4) and bytes, description length (4) and bytes,
//   recording length (4) and bytes (empty: no recording).
namespace {

class TMetafileReader {
public:
    explicit TMetafileReader(const std::vector<Byte>& bytes) : FBytes(bytes) {}
    void Need(std::size_t count)
    {
        if (count > FBytes.size() - FPos)
            throw EInvalidGraphic(SInvalidMetafile);
    }
    Cardinal U32()
    {
        Need(4);
        const Byte* p = FBytes.data() + FPos;
        FPos += 4;
        return Cardinal(p[0]) | (Cardinal(p[1]) << 8) | (Cardinal(p[2]) << 16) |
               (Cardinal(p[3]) << 24);
    }
    Integer I32() { return static_cast<Integer>(U32()); }
    Byte U8()
    {
        Need(1);
        return FBytes[FPos++];
    }
    std::vector<Byte> Block()
    {
        const Cardinal length = U32();
        Need(length);
        std::vector<Byte> result(FBytes.begin() + std::ptrdiff_t(FPos),
                                 FBytes.begin() + std::ptrdiff_t(FPos + length));
        FPos += length;
        return result;
    }

private:
    const std::vector<Byte>& FBytes;
    std::size_t FPos = 0;
};

void PutMetafileU32(std::vector<Byte>& out, Cardinal v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(Byte(v >> (8 * i)));
}

void PutMetafileBlock(std::vector<Byte>& out, const Byte* data, std::size_t size)
{
    PutMetafileU32(out, Cardinal(size));
    out.insert(out.end(), data, data + size);
}

} // namespace

void TMetafile::LoadFromStream(TStream* Stream)
{
    const std::vector<Byte> bytes = ReadStreamRest(Stream, SInvalidMetafile);
    if (bytes.size() < 4 || std::memcmp(bytes.data(), MetafileSignature, 4) != 0)
        throw EInvalidGraphic(SInvalidMetafile);
    TMetafileReader in(bytes);
    in.Need(4);
    (void)in.U32();
    if (in.U32() != MetafileVersion)
        throw EInvalidGraphic(SInvalidMetafile);
    const Integer mmWidth = in.I32();
    const Integer mmHeight = in.I32();
    const Integer ppi = in.I32();
    const Integer frameWidth = in.I32();
    const Integer frameHeight = in.I32();
    const bool enhanced = in.U8() != 0;
    const Word inch = Word(in.U8() | (in.U8() << 8));
    const std::vector<Byte> createdBy = in.Block();
    const std::vector<Byte> description = in.Block();
    const std::vector<Byte> recording = in.Block();
    const bool sane = mmWidth >= 0 && mmHeight >= 0 && ppi > 0 && ppi <= 10000 && frameWidth >= 0 &&
                      frameHeight >= 0 && frameWidth <= AutoFrameSide &&
                      frameHeight <= AutoFrameSide;
    if (!sane)
        throw EInvalidGraphic(SInvalidMetafile);

    std::shared_ptr<TMetafileImage> image;
    if (!recording.empty()) {
        image = std::make_shared<TMetafileImage>();
        const QByteArray data(reinterpret_cast<const char*>(recording.data()),
                              qsizetype(recording.size()));
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        if (!image->Picture.load(&buffer))
            throw EInvalidGraphic(SInvalidMetafile);
        image->Frame = QSize(frameWidth, frameHeight);
        image->PixelsPerInch = ppi;
    }
    FImage = std::move(image);
    FMMWidth = mmWidth;
    FMMHeight = mmHeight;
    FEnhanced = enhanced;
    FInch = inch;
    FCreatedBy.assign(createdBy.begin(), createdBy.end());
    FDescription.assign(description.begin(), description.end());
    Changed(this);
}

void TMetafile::SaveToStream(TStream* Stream)
{
    std::vector<Byte> out(MetafileSignature, MetafileSignature + 4);
    PutMetafileU32(out, MetafileVersion);
    PutMetafileU32(out, Cardinal(FMMWidth));
    PutMetafileU32(out, Cardinal(FMMHeight));
    PutMetafileU32(out, Cardinal(FImage ? FImage->PixelsPerInch : MetafileScreenPpi()));
    PutMetafileU32(out, Cardinal(FImage ? FImage->Frame.width() : 0));
    PutMetafileU32(out, Cardinal(FImage ? FImage->Frame.height() : 0));
    out.push_back(FEnhanced ? 1 : 0);
    out.push_back(Byte(FInch));
    out.push_back(Byte(FInch >> 8));
    PutMetafileBlock(out, reinterpret_cast<const Byte*>(FCreatedBy.data()), FCreatedBy.size());
    PutMetafileBlock(out, reinterpret_cast<const Byte*>(FDescription.data()), FDescription.size());
    QByteArray recording;
    if (FImage) {
        QBuffer buffer(&recording);
        buffer.open(QIODevice::WriteOnly);
        QPicture copy = FImage->Picture;
        copy.save(&buffer);
    }
    PutMetafileBlock(out, reinterpret_cast<const Byte*>(recording.constData()),
                     std::size_t(recording.size()));
    Stream->WriteBuffer(out.data(), Integer(out.size()));
}

// ---- TMetafileCanvas -------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, String(), String())
{
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy,
                                 const String& Description)
    : FMetafile(AMetafile), FRecorder(std::make_unique<TMetafileRecorder>())
{
    FMetafile->FCreatedBy = CreatedBy;
    FMetafile->FDescription = Description;
    const int ppiX =
        ReferenceDevice ? GetDeviceCaps(ReferenceDevice, LOGPIXELSX) : MetafileScreenPpi();
    const int ppiY =
        ReferenceDevice ? GetDeviceCaps(ReferenceDevice, LOGPIXELSY) : MetafileScreenPpi();
    FRecorder->PixelsPerInch = ppiX > 0 ? ppiX : MetafileScreenPpi();
    if (FMetafile->FMMWidth > 0 && FMetafile->FMMHeight > 0)
        FRecorder->Frame = QSize(std::max(1, MulDiv(FMetafile->FMMWidth, ppiX, 2540)),
                                 std::max(1, MulDiv(FMetafile->FMMHeight, ppiY, 2540)));
    const QSize device =
        FRecorder->Frame.isEmpty() ? QSize(AutoFrameSide, AutoFrameSide) : FRecorder->Frame;
    if (!FRecorder->Frame.isEmpty())
        FRecorder->Picture.setBoundingRect(QRect(QPoint(0, 0), device));
    FRecorder->Painter.begin(&FRecorder->Device);
    TDeviceInfo info;
    info.PixelsPerInchX = FRecorder->PixelsPerInch;
    info.PixelsPerInchY = ppiY > 0 ? ppiY : MetafileScreenPpi();
    // Figures, fills and text are recorded as paths and text (GdiVector.cpp).
    info.Technology = DT_METAFILE;
    FRecorder->DC = CreateDeviceDC(&FRecorder->Painter, device, info);
    SetHandle(FRecorder->DC);
}

TMetafileCanvas::~TMetafileCanvas()
{
    SetHandle(nullptr);
    DeleteDC(FRecorder->DC);
    FRecorder->Painter.end();

    auto image = std::make_shared<TMetafileImage>();
    image->PixelsPerInch = FRecorder->PixelsPerInch;
    if (FRecorder->Frame.isEmpty()) {
        // Without a frame the drawing's extent from the origin is the frame.
        const QRect drawn = FRecorder->Picture.boundingRect();
        image->Frame = QSize(std::max(1, drawn.right() + 1), std::max(1, drawn.bottom() + 1));
        FMetafile->FMMWidth = MulDiv(image->Frame.width(), 2540, image->PixelsPerInch);
        FMetafile->FMMHeight = MulDiv(image->Frame.height(), 2540, image->PixelsPerInch);
    } else {
        image->Frame = FRecorder->Frame;
    }
    image->Picture = FRecorder->Picture;
    FMetafile->FImage = std::move(image);
    FMetafile->Changed(FMetafile);
}
