#pragma once
// RTF: one table, a row per title level, record and footer row, every cell
// with single borders, a shading, a width in twips from its pixels and its
// font. The colour and font tables come before the text that uses them, so
// the whole body is gathered in memory first and copied after the header.

#include "grid/DBGridEhImpExp/Export.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TMemoryStreamEh;
class TTitleExpArr;

class TDBGridEhExportAsRTF : public TDBGridEhExport {
    STATION_CLASS(TDBGridEhExportAsRTF, TDBGridEhExport)

public:
    TDBGridEhExportAsRTF();
    ~TDBGridEhExportAsRTF() override;
    void ExportToStream(TStream* Stream, bool IsExportAll) override;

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
    };
    Integer GetColorIndex(TColor Color);
    Integer GetFontIndex(const String& Name);
    Integer Twips(Integer Pixels) const;
    void PutText(TFont* Font, const String& Text, TColor Background);
    void PutCellStart(TAlignment Alignment, const String& Spacing);
    // "\trowd" .. "{\trrh0": the borders, shadings and right edges of a row.
    void WriteRowFrame(TColumnsEhList& ColumnsList, const std::vector<TBorders>& Borders,
                       const std::vector<TColor>& Shadings);
    void WriteMultiTitle(TColumnsEhList& ColumnsList);
    String Spacing() const;

    std::vector<COLORREF> FColors;                    // the colour table, by number
    std::unordered_map<COLORREF, Integer> FColorIndex;
    std::vector<String> FFonts;                       // the font table, by number
    std::unordered_map<String, Integer> FFontIndex;   // by upper-case name
    Integer FPixelsPerInch = 96;                      // the grid's canvas, across
};

// The text with \, { and } escaped and every character beyond ASCII as
// \uN? (N a signed 16-bit unit; two for a character beyond U+FFFF).
String RtfTextEh(const String& Text);
