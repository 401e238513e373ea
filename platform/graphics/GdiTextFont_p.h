#pragma once
// Private to platform/graphics: what the text code derives from a LOGFONT.
//
// Heights follow GDI: a negative lfHeight is the character (em) height, a
// positive one the cell height (ascent + descent), 0 a default. The face is
// the substitute of lfFaceName (FontSubstitution_p.h) with WenQuanYi behind
// it for Chinese characters. Glyph advances are hinted whole pixels, kerning
// and ligatures are off, so the extent of a string is the sum of its
// characters' widths, as GetCharWidth and GetTextExtentExPoint promise.
// Antialiasing only when lfQuality asks for it.

#include "platform/graphics/DeviceContext_p.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <array>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

class TGdiFontRealization {
public:
    double Scale = 1;       // device pixels per logical unit (y) it was made for
    int PixelsPerInch = 96; // of the device it was made for
    QFont Font;             // at its device pixel size, not rotated
    TEXTMETRIC Metrics;     // device units
    int EmHeight = 0;       // device pixels
    bool Antialiased = false;

    // Device advance of one character (a surrogate pair counts as one).
    int CharAdvance(const QString& Character) const;
    // Device width of a run without tabs or line breaks, as the font
    // measures it.
    int RunAdvance(const QString& Run) const;
    // The same for a run of bytes, where it is printable ASCII that the
    // glyph table measures as the font does; -1 for any other run.
    int TableRunAdvance(std::string_view Run) const;
    // The glyphs of a run of printable ASCII as drawing the run would place
    // them, from a baseline origin: the face's own glyphs one after the other
    // at its advances, since the font asks for no shaping or kerning. Empty
    // for any other run, or where the face lacks one of its characters: the
    // caller then draws the run as text.
    QGlyphRun AsciiGlyphRun(const QString& Run) const;

private:
    // Measuring shapes the text each time; a chart or a column of edits asks
    // for the same labels and digits on every repaint. Both caches only ever
    // hold what the font measured, so results are unchanged.
    mutable std::mutex FCacheLock;
    mutable std::array<int, 128> FAsciiAdvances = MakeUnmeasured();
    mutable std::unordered_map<char32_t, int> FCharAdvances;
    mutable std::unordered_map<QString, int> FRunAdvances;
    // Drawing a run as text itemises it and looks the face up again for the
    // painter on every call; the live display draws dozens of figures a tick.
    struct TAsciiGlyph {
        quint32 Index = 0; // 0: the face has no glyph for it
        double Advance = 0;
        bool MeasuresAlone = false; // the font measures the character alone as Advance
    };
    // Reads the table on first use; FCacheLock held.
    void ReadAsciiGlyphs() const;
    template <class Units> int TableAdvance(const Units& Run) const;
    mutable bool FAsciiGlyphsRead = false;
    mutable QRawFont FRawFont;
    mutable std::array<TAsciiGlyph, 95> FAsciiGlyphs{}; // U+0020 .. U+007E
    static std::array<int, 128> MakeUnmeasured()
    {
        std::array<int, 128> a;
        a.fill(-1);
        return a;
    }
};

// The realisation of the DC's selected font for the DC's current mapping,
// made on first use and kept with the font object while the scale holds;
// font objects with equal settings share one.
std::shared_ptr<const TGdiFontRealization> RealizeSelectedFont(TDeviceContext* DC);

// Off: every run is measured by the font, none summed from the glyph table
// (tests compare the two).
extern bool GGlyphTableMeasures;

// The cell height (ascent + descent) of a realisation in the DC's logical
// units, as GetTextMetrics reports it.
int LogicalCellHeight(const TDeviceContext* DC, const TGdiFontRealization& Font);

// The device pixel scale the DC applies to font heights (y) and text widths
// (x): the mapping mode's, without the world transform.
double TextScaleX(const TDeviceContext* DC);
double TextScaleY(const TDeviceContext* DC);

// UTF-8 in the narrow API: decoded with each malformed byte as U+FFFD, and
// the byte at which each UTF-16 unit starts (continuation bytes have none).
struct TDecodedText {
    QString Text;
    std::vector<int> ByteOfUnit; // for every UTF-16 unit of Text
    int ByteCount = 0;
};
TDecodedText DecodeUtf8(const char* Text, int Length);
// The text alone, as DecodeUtf8 gives it.
QString Utf8Text(const char* Text, int Length);
// A wide string of Length units (-1: zero-terminated), nullptr gives "".
QString WideText(const char16_t* Text, int Length);
