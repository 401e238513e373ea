// Fonts of the device-context API: CreateFontIndirect and the realisation of
// a LOGFONT as a QFont with GDI's metrics (TEXTMETRIC, OUTLINETEXTMETRIC,
// character widths).

#include "platform/graphics/GdiTextFont_p.h"

#include "platform/graphics/FontSubstitution_p.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// lfHeight 0 asks for "a reasonable default": the 9-point size of a 96-ppi screen.
constexpr int DefaultEmHeight = 12;
// Sizes beyond this are treated as this (a LOGFONT read from a file may hold anything).
constexpr int MaxEmHeight = 8192;
// FreeType's synthetic oblique leans about 12 degrees; the slope GDI reports
// for a face without an italic of its own.
constexpr int SyntheticSlopeRise = 100;
// 21 across for 100 up is about 11.9 degrees, which FillOutlineMetrics reports as -119 tenths.
constexpr int SyntheticSlopeRun = 21;

bool WantsAntialiasing(BYTE quality)
{
    return quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY;
}

QFont BaseFont(const LOGFONT& LogFont)
{
    // The name may fill all LF_FACESIZE bytes without a terminator, so the read is bounded.
    const String face(LogFont.lfFaceName, strnlen(LogFont.lfFaceName, LF_FACESIZE));
    const QStringList families = FontFamilyChain(face, LogFont.lfPitchAndFamily, LogFont.lfCharSet,
                                                 WantsAntialiasing(LogFont.lfQuality));
    QFont font(families.front());
    font.setFamilies(families);
    // Zero or less means no preference and becomes normal weight; the upper bound is the largest
    // weight QFont takes.
    const int weight = LogFont.lfWeight <= 0 ? FW_NORMAL : std::min<int>(LogFont.lfWeight, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(LogFont.lfItalic != 0);
    font.setUnderline(LogFont.lfUnderline != 0);
    font.setStrikeOut(LogFont.lfStrikeOut != 0);
    font.setFixedPitch((LogFont.lfPitchAndFamily & 0x03) == FIXED_PITCH);
    // Kerning and shaping stay off so that a run is as wide as the sum of its glyphs' advances.
    // TableAdvance and AsciiGlyphRun both build on that.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    const auto antialias =
        WantsAntialiasing(LogFont.lfQuality) ? QFont::PreferAntialias : QFont::NoAntialias;
    font.setStyleStrategy(QFont::StyleStrategy(antialias | QFont::PreferNoShaping));
    return font;
}

// The font whose line metrics a font reports: the sharp Chinese face draws
// from bitmaps whose own ascent is smaller than its glyphs.
QFont MetricsFont(QFont Font)
{
    if (Font.families().value(0) == QLatin1String(FontFamilyChineseSharp))
        Font.setFamilies({QString::fromLatin1(FontFamilyChinese)});
    return Font;
}

// Ascent and descent are rounded separately, just as MetricsOf does, so the height that
// EmForCellHeight compares is the tmHeight reported later.
int CellHeightAt(QFont Font, int Em)
{
    Font = MetricsFont(Font);
    Font.setPixelSize(Em);
    const QFontMetricsF metrics(Font);
    return qRound(metrics.ascent()) + qRound(metrics.descent());
}

// The largest em whose cell height does not exceed Cell, as GDI picks a size
// for a positive lfHeight.
int EmForCellHeight(const QFont& Font, int Cell)
{
    // The ratio from a large em gives a close first guess. If em 1000 has a cell of 1200, a
    // requested cell of 24 starts at em 20.
    const int reference = 1000;
    const double ratio = double(reference) / std::max(1, CellHeightAt(Font, reference));
    int em = std::clamp(int(std::lround(Cell * ratio)), 1, MaxEmHeight);
    // Rounding and hinting make the height uneven in em, so the guess is corrected by real
    // measurements: down while the cell is too tall, then up while the next size still fits. Em 1
    // is accepted even if its cell exceeds the request.
    while (em > 1 && CellHeightAt(Font, em) > Cell)
        --em;
    while (em < MaxEmHeight && CellHeightAt(Font, em + 1) <= Cell)
        ++em;
    return em;
}

// Family bits given in the request are passed back unchanged; only when they are zero is the class
// taken from the family that was actually found.
BYTE FamilyBitsOf(const LOGFONT& LogFont, const QString& Family)
{
    if ((LogFont.lfPitchAndFamily & 0xF0) != 0)
        return BYTE(LogFont.lfPitchAndFamily & 0xF0);
    if (Family == QLatin1String(FontFamilySerif))
        return FF_ROMAN;
    if (Family == QLatin1String(FontFamilyMono))
        return FF_MODERN;
    if (Family == QLatin1String(FontFamilySans))
        return FF_SWISS;
    return FF_DONTCARE;
}

TEXTMETRIC MetricsOf(const QFont& Font, const LOGFONT& LogFont, int Em, int PixelsPerInch)
{
    const QFontMetricsF metrics(MetricsFont(Font));
    const QFontInfo info(MetricsFont(Font));
    TEXTMETRIC tm;
    tm.tmAscent = qRound(metrics.ascent());
    tm.tmDescent = qRound(metrics.descent());
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the em: a height of 15 at em 12 gives 3. It is held at zero for
    // faces whose cell is smaller than the em.
    tm.tmInternalLeading = std::max(0, int(tm.tmHeight) - Em);
    tm.tmExternalLeading = std::max(0, qRound(metrics.leading()));
    // The maximum is forced to at least 1 first, because it is the upper bound of the clamp on the
    // next line, whose lower bound is 1.
    tm.tmMaxCharWidth = std::max(1, qRound(metrics.maxWidth()));
    tm.tmAveCharWidth = std::clamp(qRound(metrics.averageCharWidth()), 1, int(tm.tmMaxCharWidth));
    tm.tmWeight = LogFont.lfWeight <= 0 ? FW_NORMAL : LogFont.lfWeight;
    tm.tmOverhang = 0; // outline fonts draw bold and italic without it
    tm.tmDigitizedAspectX = PixelsPerInch;
    tm.tmDigitizedAspectY = PixelsPerInch;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = LogFont.lfItalic;
    tm.tmUnderlined = LogFont.lfUnderline;
    tm.tmStruckOut = LogFont.lfStrikeOut;
    // TMPF_FIXED_PITCH is set for a variable-pitch font: GDI's naming.
    const BYTE pitch = info.fixedPitch() ? 0 : TMPF_FIXED_PITCH;
    tm.tmPitchAndFamily =
        BYTE(pitch | TMPF_VECTOR | TMPF_TRUETYPE | FamilyBitsOf(LogFont, info.family()));
    const bool chinese = info.family() == QLatin1String(FontFamilyChinese);
    // An explicit character set is echoed; DEFAULT_CHARSET is resolved by the family found.
    tm.tmCharSet = LogFont.lfCharSet != DEFAULT_CHARSET ? LogFont.lfCharSet
                   : chinese                            ? BYTE(GB2312_CHARSET)
                                                        : BYTE(ANSI_CHARSET);
    return tm;
}

// Reads nothing but its arguments, which is what lets SharedRealization hand one result to every
// font object with an equal key.
std::shared_ptr<TGdiFontRealization> Realize(const LOGFONT& LogFont, double Scale,
                                             int PixelsPerInch, double ScaleX)
{
    auto realization = std::make_shared<TGdiFontRealization>();
    realization->Scale = Scale;
    realization->PixelsPerInch = PixelsPerInch;
    realization->Antialiased = WantsAntialiasing(LogFont.lfQuality);
    QFont font = BaseFont(LogFont);
    // Converted to double before abs, so the most negative integer has a valid magnitude too.
    const double height = std::abs(double(LogFont.lfHeight)) * Scale;
    int em = DefaultEmHeight;
    // The sign selects the meaning of lfHeight. At scale 1.5, -12 is an em of 18 pixels, while +12
    // is a cell of 18 pixels, for which the largest fitting em is searched.
    if (LogFont.lfHeight < 0)
        em = std::clamp(int(std::lround(height)), 1, MaxEmHeight);
    else if (LogFont.lfHeight > 0)
        em = EmForCellHeight(font, std::clamp(int(std::lround(height)), 1, MaxEmHeight));
    else
        em = std::clamp(int(std::lround(DefaultEmHeight * Scale)), 1, MaxEmHeight);
    font.setPixelSize(em);
    if (LogFont.lfWidth > 0) {
        // lfWidth asks for an average character width: stretch the face to it.
        const double natural = QFontMetricsF(font).averageCharWidth();
        // The natural width is measured at the final pixel size, so setPixelSize has to come
        // first. A request for 6 at ScaleX 1 on a face averaging 8 gives a stretch of 75 percent.
        // The clamp is the range QFont accepts.
        if (natural > 0) {
            const int stretch = int(std::lround(100.0 * LogFont.lfWidth * ScaleX / natural));
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    realization->Font = font;
    realization->EmHeight = em;
    // Taken after stretching, so the reported widths include it.
    realization->Metrics = MetricsOf(font, LogFont, em, PixelsPerInch);
    return realization;
}

TGdiFontObject* SelectedFontObject(TDeviceContext* DC)
{
    if (DC->State.Font)
        return DC->State.Font;
    // A DC always has a font selected; this only guards a DC in construction.
    static TGdiFontObject* const fallback = [] {
        // Created once, on first need, and shared by every DC without a font; it is never deleted.
        auto* font = new TGdiFontObject;
        font->LogFont = StockFontLogFont(SYSTEM_FONT);
        font->Stock = true;
        return font;
    }();
    return fallback;
}

// Dividing by the scale turns device pixels into logical units: 15 at scale 1.5 is 10. A scale of
// zero or less leaves the value as it is.
int FontToLogical(int DeviceValue, double Scale)
{
    return Scale > 0 ? int(std::lround(DeviceValue / Scale)) : DeviceValue;
}

// --- font tables (big-endian, read defensively: a font may lack a table) ---

int TableInt16(const QByteArray& Table, int Offset)
{
    // A missing or short table reads as 0, so FillOutlineMetrics can ask for any field without
    // checking the table first.
    if (Offset < 0 || Table.size() < Offset + 2)
        return 0;
    return qFromBigEndian<qint16>(Table.constData() + Offset);
}

int TableUInt16(const QByteArray& Table, int Offset)
{
    if (Offset < 0 || Table.size() < Offset + 2)
        return 0;
    return qFromBigEndian<quint16>(Table.constData() + Offset);
}

// Size includes the terminator and must be at least 1, as Size - 1 is computed unsigned.
void CopyName(char* Target, std::size_t Size, const QString& Name)
{
    const QByteArray utf8 = Name.toUtf8();
    std::size_t length = std::min<std::size_t>(std::size_t(utf8.size()), Size - 1);
    // If the first byte left out is a UTF-8 continuation byte, the cut lies inside a character and
    // moves back to its start. With Size 3 and "aé" the limit is 2, byte 2 is the second half of
    // "é", and only "a" is copied.
    while (length > 0 && length < std::size_t(utf8.size()) &&
           (Byte(utf8[qsizetype(length)]) & 0xC0) == 0x80)
        --length; // cut at a character boundary
    std::memcpy(Target, utf8.constData(), length);
    Target[length] = 0;
}

void FillOutlineMetrics(const TGdiFontRealization& Font, const LOGFONT& LogFont, double ScaleX,
                        double ScaleY, OUTLINETEXTMETRIC& Otm)
{
    const QRawFont raw = QRawFont::fromFont(Font.Font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray post = raw.fontTable("post");
    const QByteArray os2 = raw.fontTable("OS/2");
    // At least 1, because a font without a head table reads as 0 here and the next line divides by
    // it.
    const int unitsPerEm = std::max(1, TableUInt16(head, 18));
    const double toDevice = double(Font.EmHeight) / unitsPerEm;
    // Design units become whole device pixels first and logical units second, the same two
    // roundings the text metrics go through. With 2048 units per em and em 16, 1024 units are 8
    // pixels, or 4 logical units at scale 2.
    const auto y = [&](int Units) {
        return FontToLogical(int(std::lround(Units * toDevice)), ScaleY);
    };
    const auto x = [&](int Units) {
        return FontToLogical(int(std::lround(Units * toDevice)), ScaleX);
    };

    Otm.otmEMSquare = UINT(unitsPerEm);
    Otm.otmAscent = y(TableInt16(hhea, 4));
    Otm.otmDescent = y(TableInt16(hhea, 6));
    Otm.otmLineGap = UINT(std::max(0, y(TableInt16(hhea, 8))));
    Otm.otmMacAscent = Otm.otmAscent;
    Otm.otmMacDescent = Otm.otmDescent;
    Otm.otmMacLineGap = Otm.otmLineGap;
    // The table stores xMin, yMin, xMax, yMax with y pointing up, so the rectangle's top comes
    // from yMax and its bottom from yMin.
    Otm.otmrcFontBox = {x(TableInt16(head, 36)), y(TableInt16(head, 42)), x(TableInt16(head, 40)),
                        y(TableInt16(head, 38))};

    int rise = TableInt16(hhea, 18), run = TableInt16(hhea, 20);
    // The angle is a 16.16 fixed-point number of degrees, reported in tenths: -12 degrees is
    // stored as -786432 and becomes -120.
    const qint32 angle = post.size() >= 8 ? qFromBigEndian<qint32>(post.constData() + 4) : 0;
    Otm.otmItalicAngle = int(std::lround(angle / 65536.0 * 10));
    // An italic request met by an upright face is slanted artificially, so the slope and angle of
    // that slant replace the table's upright values.
    if (LogFont.lfItalic && run == 0) {
        rise = SyntheticSlopeRise;
        run = SyntheticSlopeRun;
        Otm.otmItalicAngle = -int(std::lround(std::atan2(run, rise) * 1800 / std::numbers::pi));
    }
    // Without an hhea table both values are 0, which is no direction at all; 1 over 0 reports an
    // upright caret.
    Otm.otmsCharSlopeRise = rise == 0 && run == 0 ? 1 : rise;
    Otm.otmsCharSlopeRun = run;

    Otm.otmsUnderscorePosition = y(TableInt16(post, 8));
    // A thin line in a small font can round to 0, so line thicknesses are kept at 1 or more.
    Otm.otmsUnderscoreSize = std::max(1, y(TableInt16(post, 10)));
    Otm.otmsStrikeoutSize = UINT(std::max(1, y(TableInt16(os2, 26))));
    Otm.otmsStrikeoutPosition = y(TableInt16(os2, 28));
    Otm.otmptSubscriptSize = {x(TableInt16(os2, 10)), y(TableInt16(os2, 12))};
    Otm.otmptSubscriptOffset = {x(TableInt16(os2, 14)), y(TableInt16(os2, 16))};
    Otm.otmptSuperscriptSize = {x(TableInt16(os2, 18)), y(TableInt16(os2, 20))};
    Otm.otmptSuperscriptOffset = {x(TableInt16(os2, 22)), y(TableInt16(os2, 24))};
    Otm.otmsXHeight = UINT(std::max(0, y(TableInt16(os2, 86))));
    Otm.otmsCapEmHeight = UINT(std::max(0, y(TableInt16(os2, 88))));
    Otm.otmfsType = UINT(TableUInt16(os2, 8));
    // 42 is offset 32 plus the ten PANOSE bytes. The copy starts at bFamilyType and relies on the
    // ten members lying next to each other as single bytes.
    if (os2.size() >= 42) {
        BYTE* panose = &Otm.otmPanoseNumber.bFamilyType;
        std::memcpy(panose, os2.constData() + 32, 10);
    }
    // The bits follow the request and not the face found, so an artificial italic or bold is
    // reported as well.
    UINT selection = 0;
    if (LogFont.lfItalic)
        selection |= 0x01;
    if (LogFont.lfUnderline)
        selection |= 0x02;
    if (LogFont.lfStrikeOut)
        selection |= 0x10;
    if (LogFont.lfWeight >= FW_BOLD)
        selection |= 0x20;
    Otm.otmfsSelection = selection == 0 ? 0x40 : selection; // 0x40: regular
    Otm.otmusMinimumPPEM = 0;

    const QFontInfo info(Font.Font);
    QString style = info.styleName();
    CopyName(Otm.otmpFamilyName, sizeof Otm.otmpFamilyName, info.family());
    CopyName(Otm.otmpStyleName, sizeof Otm.otmpStyleName, style.isEmpty() ? "Regular" : style);
    // A regular style adds nothing to the full name; any other is appended, so family "Name" in
    // style "Bold" gives "Name Bold".
    const bool plain =
        style.isEmpty() || style == QLatin1String("Book") || style == QLatin1String("Regular");
    const QString full = plain ? info.family() : info.family() + u' ' + style;
    CopyName(Otm.otmpFaceName, sizeof Otm.otmpFaceName, full);
    CopyName(Otm.otmpFullName, sizeof Otm.otmpFullName, full);
}

TEXTMETRIC LogicalMetrics(const TGdiFontRealization& Font, double ScaleX, double ScaleY)
{
    TEXTMETRIC tm = Font.Metrics;
    if (ScaleX == 1 && ScaleY == 1)
        return tm;
    tm.tmAscent = FontToLogical(tm.tmAscent, ScaleY);
    tm.tmDescent = FontToLogical(tm.tmDescent, ScaleY);
    // Added up from the converted parts so that height equals ascent plus descent. Ascent 11 and
    // descent 3 at scale 2 become 6 and 2, a height of 8, where converting 14 directly would give
    // 7.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = FontToLogical(tm.tmInternalLeading, ScaleY);
    tm.tmExternalLeading = FontToLogical(tm.tmExternalLeading, ScaleY);
    tm.tmAveCharWidth = FontToLogical(tm.tmAveCharWidth, ScaleX);
    tm.tmMaxCharWidth = FontToLogical(tm.tmMaxCharWidth, ScaleX);
    return tm;
}

} // namespace

// ---------------------------------------------------------------------------
// Realisation

namespace {

// Enough for a window's labels and a tick's figures; past it the cache
// starts over rather than growing with every value ever shown.
constexpr std::size_t MaxCachedRuns = 512;
constexpr std::size_t MaxCachedCharacters = 8192;

// The caller must hold the lock that guards Cache, and Measured runs under it. A full cache is
// emptied before the new entry goes in, so it never holds more than Limit.
template <class Map, class Measure>
int Remembered(Map& Cache, const typename Map::key_type& Key, std::size_t Limit, Measure Measured)
{
    if (const auto found = Cache.find(Key); found != Cache.end())
        return found->second;
    if (Cache.size() >= Limit)
        Cache.clear();
    const int advance = Measured();
    Cache.emplace(Key, advance);
    return advance;
}

} // namespace

int TGdiFontRealization::CharAdvance(const QString& Character) const
{
    // One UTF-16 unit or a valid surrogate pair yields a code point to cache under. Anything else
    // is marked -1 and measured afresh on each call, without the lock.
    const char32_t code = Character.size() == 1 ? char32_t(Character[0].unicode())
                          : Character.size() == 2 && Character[0].isHighSurrogate()
                              ? QChar::surrogateToUcs4(Character[0], Character[1])
                              : char32_t(-1);
    if (code == char32_t(-1))
        return qRound(QFontMetricsF(Font).horizontalAdvance(Character));
    std::lock_guard lock(FCacheLock);
    if (code < FAsciiAdvances.size()) {
        int& advance = FAsciiAdvances[code];
        // A negative entry means not measured yet; it is filled on first use and then kept.
        if (advance < 0)
            advance = qRound(QFontMetricsF(Font).horizontalAdvance(Character));
        return advance;
    }
    return Remembered(FCharAdvances, code, MaxCachedCharacters, [&] {
        return qRound(QFontMetricsF(Font).horizontalAdvance(Character));
    });
}

// When false, TableAdvance answers -1 and RunAdvance measures through QFontMetricsF and its run
// cache. AsciiGlyphRun does not consult it.
bool GGlyphTableMeasures = true;

namespace {

constexpr char16_t FirstTableCharacter = 0x20, LastTableCharacter = 0x7E;

// Works on UTF-8 bytes and UTF-16 units alike: any byte of a multi-byte character lies above 0x7E
// and fails the test. An empty run also returns false, so the table paths are not used for it.
template <class Units> bool PrintableAscii(const Units& Run)
{
    for (const auto unit : Run) {
        const auto code = static_cast<std::make_unsigned_t<decltype(unit)>>(unit);
        if (code < FirstTableCharacter || code > LastTableCharacter)
            return false;
    }
    return !Run.empty();
}

std::u16string_view UnitsOf(const QString& Text)
{
    return {reinterpret_cast<const char16_t*>(Text.constData()), std::size_t(Text.size())};
}

} // namespace

// A chart's axis measures thousands of distinct labels a repaint, more than
// any cache holds: printable ASCII is summed from the glyph table, where
// that sum is what the font measures.
template <class Units> int TGdiFontRealization::TableAdvance(const Units& Run) const
{
    // -1 means the table cannot answer and the run has to be measured another way; widths
    // themselves are zero or more here.
    if (!GGlyphTableMeasures || !PrintableAscii(Run))
        return -1;
    std::lock_guard lock(FCacheLock);
    ReadAsciiGlyphs();
    double advance = 0;
    for (const auto unit : Run) {
        const TAsciiGlyph& glyph = FAsciiGlyphs[std::size_t(unit - FirstTableCharacter)];
        // One character that does not measure as its own advance rules out the whole run, since
        // the sum would no longer match the font's measurement.
        if (!glyph.MeasuresAlone)
            return -1;
        advance += glyph.Advance;
    }
    // Rounded once, after summing, so fractional advances do not add up rounding errors.
    return qRound(advance);
}

int TGdiFontRealization::TableRunAdvance(std::string_view Run) const
{
    return TableAdvance(Run);
}

int TGdiFontRealization::RunAdvance(const QString& Run) const
{
    // TableAdvance takes FCacheLock itself and has released it on return, so it must be called
    // before the lock below is taken, not under it.
    if (const int advance = TableAdvance(UnitsOf(Run)); advance >= 0)
        return advance;
    std::lock_guard lock(FCacheLock);
    return Remembered(FRunAdvances, Run, MaxCachedRuns,
                      [&] { return qRound(QFontMetricsF(Font).horizontalAdvance(Run)); });
}

// Callers must hold FCacheLock, as this fills the shared glyph table and FRawFont on first use.
void TGdiFontRealization::ReadAsciiGlyphs() const
{
    if (FAsciiGlyphsRead)
        return;
    // Set before the work, so a font without a usable raw face is tried once and not on each
    // measurement.
    FAsciiGlyphsRead = true;
    FRawFont = QRawFont::fromFont(Font, QFontDatabase::Latin);
    if (!FRawFont.isValid())
        return;
    QString all;
    for (char16_t c = FirstTableCharacter; c <= LastTableCharacter; ++c)
        all += QChar(c);
    // All printable characters are looked up in one call and each index answers for the character
    // at the same position. The loop stops at the shortest list in case they differ in length.
    const QList<quint32> indexes = FRawFont.glyphIndexesForString(all);
    const QList<QPointF> advances = FRawFont.advancesForGlyphIndexes(indexes);
    const QFontMetricsF metrics(Font);
    for (qsizetype i = 0; i < indexes.size() && i < advances.size() && i < all.size(); ++i) {
        const double advance = advances[i].x();
        // With kerning and shaping off a run measures as the sum of its
        // glyphs' advances, exactly so where each glyph alone measures its
        // advance (hinted advances are whole pixels, sums of them exact).
        const bool alone = indexes[i] != 0 && metrics.horizontalAdvance(QString(all.at(i))) == advance;
        FAsciiGlyphs[std::size_t(i)] = {indexes[i], advance, alone};
    }
}

// An empty result tells the caller that the run cannot be drawn from the table, either for a
// character outside printable ASCII or for a glyph the face lacks.
QGlyphRun TGdiFontRealization::AsciiGlyphRun(const QString& Run) const
{
    if (!PrintableAscii(UnitsOf(Run)))
        return {};
    std::lock_guard lock(FCacheLock);
    ReadAsciiGlyphs();
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(Run.size());
    positions.reserve(Run.size());
    double x = 0;
    for (const QChar c : Run) {
        const TAsciiGlyph& glyph = FAsciiGlyphs[std::size_t(c.unicode() - FirstTableCharacter)];
        // Index 0 is the missing-glyph entry. Giving up here leaves the whole run to a path that
        // can fall back to another family.
        if (glyph.Index == 0)
            return {};
        indexes.push_back(glyph.Index);
        // Each glyph sits at the sum of the advances before it: advances 7, 6 and 8 give positions
        // 0, 7 and 13, on a baseline at y 0.
        positions.push_back(QPointF(x, 0));
        x += glyph.Advance;
    }
    QGlyphRun run;
    run.setRawFont(FRawFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

double TextScaleX(const TDeviceContext* DC)
{
    return DC->ScaleX();
}
double TextScaleY(const TDeviceContext* DC)
{
    return DC->ScaleY();
}

namespace {

// Callers make a font object per label (a turned label, a mark of its own
// colour) and delete it after drawing: realising each anew loads the face,
// reads its metrics and forgets the measured advances. Equal requests share
// one realisation instead; it depends on nothing else.
std::shared_ptr<TGdiFontRealization> SharedRealization(const LOGFONT& LogFont, double Scale,
                                                       int PixelsPerInch, double ScaleX)
{
    constexpr std::size_t MaxShared = 256;
    static std::mutex lock;
    // Never destroyed: fonts must not outlive the application's font cache.
    static auto& shared = *new std::unordered_map<std::string, std::shared_ptr<TGdiFontRealization>>;

    std::string key;
    // Fields are appended one by one, since copying the whole record would bring in padding and
    // the bytes after the name's terminator, and equal requests would get different keys.
    const auto add = [&key](const auto& Value) {
        key.append(reinterpret_cast<const char*>(&Value), sizeof Value);
    };
    add(LogFont.lfHeight);
    add(LogFont.lfWidth);
    add(LogFont.lfEscapement);
    add(LogFont.lfOrientation);
    add(LogFont.lfWeight);
    for (const BYTE b : {LogFont.lfItalic, LogFont.lfUnderline, LogFont.lfStrikeOut,
                         LogFont.lfCharSet, LogFont.lfOutPrecision, LogFont.lfClipPrecision,
                         LogFont.lfQuality, LogFont.lfPitchAndFamily})
        add(b);
    add(Scale);
    add(PixelsPerInch);
    add(ScaleX);
    // The name has no fixed length, so it goes last; everything before it keeps the same offsets
    // in every key.
    key.append(LogFont.lfFaceName, strnlen(LogFont.lfFaceName, LF_FACESIZE));

    // Held through Realize as well, so two threads asking for the same font at once get one
    // realisation and not two.
    std::lock_guard guard(lock);
    if (const auto found = shared.find(key); found != shared.end())
        return found->second;
    // Clearing drops only the map's references; realisations still held by font objects or callers
    // live on.
    if (shared.size() >= MaxShared)
        shared.clear();
    auto realization = Realize(LogFont, Scale, PixelsPerInch, ScaleX);
    shared.emplace(std::move(key), realization);
    return realization;
}

} // namespace

// The returned shared pointer keeps the realisation valid for the caller even if the font object
// is deleted or realised again meanwhile.
std::shared_ptr<const TGdiFontRealization> RealizeSelectedFont(TDeviceContext* DC)
{
    TGdiFontObject* font = SelectedFontObject(DC);
    const double scale = TextScaleY(DC);
    const int ppi = DC->Info.PixelsPerInchY;
    std::shared_ptr<TGdiFontRealization>& realization = font->Realization;
    if (!realization || realization->Scale != scale || realization->PixelsPerInch != ppi)
        realization = SharedRealization(font->LogFont, scale, ppi, TextScaleX(DC));
    return realization;
}

// ---------------------------------------------------------------------------
// The API

HFONT CreateFontIndirect(const LOGFONT* LogFont)
{
    if (!LogFont)
        return nullptr;
    // Only the record is copied here. The QFont is made when the font is first measured or drawn
    // with, because its size depends on the DC's scale.
    auto* font = new TGdiFontObject;
    font->LogFont = *LogFont;
    font->LogFont.lfFaceName[LF_FACESIZE - 1] = 0; // a record from outside may lack the end
    return font;
}

HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                 DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision,
                 DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR FaceName)
{
    LOGFONT logFont;
    logFont.lfHeight = Height;
    logFont.lfWidth = Width;
    logFont.lfEscapement = Escapement;
    logFont.lfOrientation = Orientation;
    logFont.lfWeight = Weight;
    // The DWORD arguments keep only their low eight bits, so 0x100 for Italic would come out as 0,
    // not italic.
    logFont.lfItalic = BYTE(Italic);
    logFont.lfUnderline = BYTE(Underline);
    logFont.lfStrikeOut = BYTE(StrikeOut);
    logFont.lfCharSet = BYTE(CharSet);
    logFont.lfOutPrecision = BYTE(OutPrecision);
    logFont.lfClipPrecision = BYTE(ClipPrecision);
    logFont.lfQuality = BYTE(Quality);
    logFont.lfPitchAndFamily = BYTE(PitchAndFamily);
    if (FaceName)
        SetLogFontFaceName(logFont, FaceName);
    return CreateFontIndirect(&logFont);
}

int GetTextFace(HDC DC, int Count, char* FaceName)
{
    if (!DC)
        return 0;
    const LOGFONT& logFont = SelectedFontObject(DC)->LogFont;
    String face(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
    // A font requested without a name reports the family it was resolved to.
    if (face.empty())
        face = QFontInfo(RealizeSelectedFont(DC)->Font).family().toStdString();
    // Without a buffer the result is the size needed in bytes, terminator included: 6 for a
    // five-letter ASCII name.
    if (!FaceName)
        return int(face.size()) + 1;
    if (Count <= 0)
        return 0;
    CopyName(FaceName, std::size_t(Count), QString::fromStdString(face));
    // The length really written, which is smaller than the size query's answer when Count cut the
    // name: five letters into 4 bytes return 4.
    return int(std::strlen(FaceName)) + 1;
}

int LogicalCellHeight(const TDeviceContext* DC, const TGdiFontRealization& Font)
{
    const double scale = TextScaleY(DC);
    if (scale == 1)
        return Font.Metrics.tmHeight;
    // Sums the separately rounded parts, as LogicalMetrics does for tmHeight, so both give the
    // same height for one DC.
    return FontToLogical(Font.Metrics.tmAscent, scale) + FontToLogical(Font.Metrics.tmDescent, scale);
}

BOOL GetTextMetrics(HDC DC, TEXTMETRIC* Metrics)
{
    if (!DC || !Metrics)
        return FALSE;
    *Metrics = LogicalMetrics(*RealizeSelectedFont(DC), TextScaleX(DC), TextScaleY(DC));
    return TRUE;
}

UINT GetOutlineTextMetrics(HDC DC, UINT BufferSize, OUTLINETEXTMETRIC* Metrics)
{
    if (!DC)
        return 0;
    if (!Metrics)
        return UINT(sizeof(OUTLINETEXTMETRIC));
    if (BufferSize == 0)
        return 0;
    const auto font = RealizeSelectedFont(DC);
    // The complete record is built locally first, so a short buffer receives a correct leading
    // part and nothing is written past its end.
    OUTLINETEXTMETRIC otm;
    otm.otmTextMetrics = LogicalMetrics(*font, TextScaleX(DC), TextScaleY(DC));
    FillOutlineMetrics(*font, SelectedFontObject(DC)->LogFont, TextScaleX(DC), TextScaleY(DC), otm);
    // A caller may pass the size of a shorter record: copy no more than that.
    const UINT copied = std::min<UINT>(BufferSize, UINT(sizeof otm));
    std::memcpy(static_cast<void*>(Metrics), &otm, copied);
    return copied;
}

BOOL GetCharWidth32(HDC DC, UINT First, UINT Last, INT* Widths)
{
    // Rejecting Last above the highest code point also guarantees that the loop ends, as c could
    // never exceed the largest UINT. Widths needs Last - First + 1 entries: 65 to 67 fills three.
    if (!DC || !Widths || Last < First || Last > 0x10FFFF)
        return FALSE;
    const auto font = RealizeSelectedFont(DC);
    const double scale = TextScaleX(DC);
    for (UINT c = First; c <= Last; ++c) {
        const char32_t code = char32_t(c);
        const QString character = QString::fromUcs4(&code, 1);
        // Each width is rounded by itself, so under a scale the sum over a string can differ from
        // the width of the string measured as one run.
        Widths[c - First] =
            FontToLogical(font->CharAdvance(character), scale); // no character extra
    }
    return TRUE;
}

BOOL GetCharWidth(HDC DC, UINT First, UINT Last, INT* Widths)
{
    return GetCharWidth32(DC, First, Last, Widths);
}
