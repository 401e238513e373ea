#pragma once
// RTF: one table, a row per title level, record and footer row, every cell
// with single borders, a shading, a width in twips from its pixels and its
// font. The colour and font tables come before the text that uses them, so
// the whole body is gathered in memory first and copied after the header.
// What does not change is not repeated: a row whose frame equals the one
// before it keeps that frame (no "\trowd"), and within a row a cell writes
// only the paragraph and character words that differ from the cell before.

#include "grid/DBGridEhImpExp/Export.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class TMemoryStreamEh;
struct TDBGridEhCopySnapshot;
struct TCopyCellLookEh;
struct TCopyFooterCellEh;
class TTitleExpArr;

class TDBGridEhExportAsRTF : public TDBGridEhExport {
    STATION_CLASS(TDBGridEhExportAsRTF, TDBGridEhExport)

public:
    TDBGridEhExportAsRTF();
    ~TDBGridEhExportAsRTF() override;
    void ExportToStream(TStream* Stream, bool IsExportAll) override;
    // The RTF a copy made as the export would have made it then, from the
    // copy's snapshot (RtfKnown) and text.
    void ExportCopySnapshot(TStream* Stream, const TDBGridEhCopySnapshot& Shot,
                            std::string_view Text);

protected:
    void WritePrefix() override {}
    void WriteSuffix() override;
    void WriteTitle(TColumnsEhList& ColumnsList) override;
    void WriteRecord(TColumnsEhList& ColumnsList) override;
    void WriteDataCell(TColumnEh* Column, TColCellParamsEh* FColCellParamsEh) override;
    void WriteFooter(TColumnsEhList& ColumnsList, Integer FooterNo) override;
    void WriteFooterCell(Integer DataCol, Integer Row, TColumnEh* Column, TFont* AFont,
                         TColor Background, TAlignment Alignment, const String& Text) override;

private:
    // The borders of one cell: left, top, bottom, right.
    struct TBorders {
        bool Left = true, Top = true, Bottom = true, Right = true;
        bool operator==(const TBorders&) const = default;
    };
    // The tables start with black, white and the button face; the body's
    // spacing and twips come from the grid.
    void BeginTables(bool Flat, Integer PixelsPerInch);
    // The header with the colour and font tables, then the body.
    void WriteTables(TStream* Stream, TMemoryStreamEh& Body);
    // The header alone.
    void WriteTables(TStream* Stream);
    Integer GetColorIndex(TColor Color);
    Integer GetFontIndex(const String& Name);
    Integer LookUpFont(const String& Name);
    Integer Twips(Integer Pixels) const;
    // One cell: its alignment, its spacing (none when empty), font, text and
    // background, then "\cell".
    void PutCell(TAlignment Alignment, const String& Spacing, TFont* Font, const String& Text,
                 TColor Background);
    // "\trowd" .. "{\trrh0": the borders, shadings and right edges of a row;
    // the "\trowd" part only when it differs from the row before.
    void WriteRowFrame(TColumnsEhList& ColumnsList, const std::vector<TBorders>& Borders,
                       const std::vector<TColor>& Shadings);
    // The same over the widths in FWidths.
    void WriteRowFrame(const std::vector<TBorders>& Borders, const std::vector<TColor>& Shadings);
    // Closes the row and hands it to the stream.
    void EndRow();
    void WriteMultiTitle(TColumnsEhList& ColumnsList);
    // The looks of a cell of a copy's snapshot: a title or data cell's, a footer cell's.
    static const TCopyCellLookEh& LookOfCell(const TCopyCellLookEh& Look);
    static const TCopyCellLookEh& LookOfCell(const TCopyFooterCellEh& Cell);

    std::vector<COLORREF> FColors;                    // the colour table, by number
    std::unordered_map<COLORREF, Integer> FColorIndex;
    std::vector<String> FFonts;                       // the font table, by number
    std::unordered_map<String, Integer> FFontIndex;   // by upper-case name
    Integer FPixelsPerInch = 96;                      // the grid's canvas, across
    String FSpacing;                                  // "12" flat, "24" otherwise
    String FLastFontName;                             // the font of the last lookup
    Integer FLastFontIndex = -1;
    String FRow;                                      // the row being written
    std::vector<Integer> FWidths;                     // the columns' widths (pixels)
    // The frame in force: written once, kept by the rows that match it.
    bool FFrameSet = false;
    std::vector<TBorders> FFrameBorders;
    std::vector<TColor> FFrameShadings;
    // A record's shadings and borders, kept between records.
    std::vector<TColor> FShadings;
    std::vector<TBorders> FAllBorders;
    TFont FShadingFont;
    // The paragraph and character words in force within the row.
    bool FParagraphSet = false;
    TAlignment FAlignment = taLeftJustify;
    String FCellSpacing;
    String FCharacter, FNextCharacter;
    // What the character words in force were made of.
    struct TCharacterKey {
        Integer Size = 0;
        TFontStyles Style;
        TColor Color = 0, Background = 0;
        bool operator==(const TCharacterKey&) const = default;
    };
    TCharacterKey FCharacterKey;
    String FCharacterFont;
};

// The text with \, { and } escaped, line breaks (CR LF, CR, LF) as \line
// and tabs as \tab, and every character beyond ASCII as \uN? (N a signed
// 16-bit unit; two for a character beyond U+FFFF).
String RtfTextEh(const String& Text);
// The same, appended to Out.
void AppendRtfTextEh(String& Out, const String& Text);
