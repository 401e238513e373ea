#pragma once
// The state of one print run and its steps (private to the unit).

#include "grid/DBSumLst.h"
#include "grid/PrnDbgeh/PrintDBGrid.h"

#include <chrono>
#include <functional>
#include <map>

class TMetafile;

// The lines of a list joined with line breaks, without the last one.
String PartText(TStrings* Lines);

struct TPrintDBGridEh::TRun {
    TRun(TPrintDBGridEh* AOwner, TVirtualPrinter* APrinter);

    TPrintDBGridEh* Owner;
    TDBGridEh* Grid;
    TDataSet* DataSet;
    TVirtualPrinter* VP;
    TCanvas* Canvas = nullptr; // the canvas in use
    TDBGridEhSelectionType SelType = gstNon;

    std::vector<TColumnEh*> Columns;
    std::vector<Integer> Widths, ClippedWidths;
    std::vector<Integer> Groups; // the last column of each group
    TRect PageBox, ContentBox;
    TRect HeadBox, FootBox; // where the running head and foot go on every page
    Integer PpiX = 600, PpiY = 600;
    double ScaleX = 1, ScaleY = 1;
    Integer HInset = 0, VInset = 0, ThinLine = 0, LineWidth = 0;
    Integer MinRowHeight = 0, TitlesHeight = 0, TitleBlockHeight = 0;
    std::vector<Integer> RowHeights;
    // Per row of the band and printed column: the text fitted its box when
    // measured, so drawing it needs no clipping (a clip per cell doubles a
    // PDF page and the time to write it).
    std::vector<char> Fits;
    bool LastFits = false; // set by the last measure of PrintTextEh
    // Set with it: the text fits, or it is left-aligned and its first
    // character fits, so cut at the box's right edge it shows its start.
    bool LastStartShows = false;
    bool NoClip = false;   // the next drawing of PrintTextEh may skip its clip
    Integer YOffset = 0;
    std::vector<TSumTotal> FooterSums; // row x column count + column, as the sum list keeps them
    bool FirstPage = true, Counting = false, WrapWhenDrawing = false;
    Integer PageCount = 1;
    TBookmark StartBookmark;
    std::map<TColumnEh*, String> PrevTexts;
    std::vector<POINT> LinePoints;
    std::vector<DWORD> LineCounts;
    // Fitting by scaling: logical grid width over device page width.
    bool Scaled = false;
    Integer ScaledGridWidth = 0, ScaledPageWidth = 0;

    // ---- PrintRun.cpp --------------------------------------------------------------------
    void Execute();
    // Geometry, widths, groups, heads, rows: raises when the page cannot be
    // printed, before the document is begun.
    void Layout();
    void CheckMargins();
    void CheckColumnsFit();
    // Whether the cell of printed column Col at Pos shows its value in the
    // column's printed width: whole, or a text cut at its end.
    bool ShowsValue(Integer Col, const TPolyBookmark& Pos);
    // Each printed row from the first (records, then footers), the footer
    // sums added up as printing adds them and cleared afterwards.
    void WalkRows(const std::function<void(const TPolyBookmark&)>& Each);
    void CollectColumns();
    void PageGeometry();
    void ColumnWidths();
    void OptimalWidths();
    void FitByScaling();
    void ColumnGroups();
    void SetupCanvas();
    void MeasureHeads();
    void DrawHeads();
    Integer Colontitle(TPageColontitle* Part, const TRect& Box, bool Head, bool Measure);
    void CountPages();
    void Body();
    void NewPage();
    void PrintFormattedText(TRichEditStrings* Text, Integer& Offset);
    TPolyBookmark StartPosition();
    void Advance(TPolyBookmark& Pos);
    void GoTo(const TPolyBookmark& Pos);
    // Heights of one page of rows from Pos; the next band's start.
    TPolyBookmark MeasureBand(const TPolyBookmark& Pos, Integer Top, Integer Bottom);
    Integer PrintBand(const TPolyBookmark& Pos);
    void AddFooterSums();
    void ProcessWaitingMessages();
    std::chrono::steady_clock::time_point LastMessages{};
    // A throw-away canvas for measuring only, at the printer's resolution.
    struct TMeasureCanvas {
        explicit TMeasureCanvas(TRun& R);
        ~TMeasureCanvas();
        TRun& Run;
        TCanvas* Saved;
        std::unique_ptr<TMetafile> Metafile;
        std::unique_ptr<TCanvas> Canvas;
    };

    // The canvas the layout measures on before the document begins: the
    // printer's, where it has one outside a document, else one recording
    // into a throw-away metafile as a recorder's page does (the printer's DC
    // as reference, fonts at its resolution). Canvas is unset afterwards.
    struct TLayoutCanvas {
        explicit TLayoutCanvas(TRun& R);
        ~TLayoutCanvas();
        TRun& Run;
        std::unique_ptr<TMetafile> Metafile;
        std::unique_ptr<TCanvas> Own;
    };

    // ---- PrintCells.cpp ------------------------------------------------------------------
    void UseFont(TFont* Font);
    // The canvas's device context with its font, pen and brush selected:
    // the text and line calls below go to the device directly.
    HDC DC()
    {
        Canvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csPenValid, csBrushValid});
        return Canvas->GetHandle();
    }
    Integer PrintTextEh(const TRect& Box, bool Fill, bool RTLReading, bool RTLAlign, bool Measure,
                        Integer RightMargin, Integer LeftMargin, bool EndEllipsis, bool WordWrap,
                        TTextLayout Layout, TAlignment Alignment, const String& Text,
                        Integer VInsetArg, Integer HInsetArg);
    Integer PrintTextWidth(const String& Text);
    Integer TextLineHeight(); // text height + external leading
    void MeasureRowHeights();
    Integer MeasureTitles();
    Integer MeasureTitleBlock();
    Integer PrintCell(Integer Col, const TRect& Box, const TPolyBookmark& Pos, Integer Row,
                      bool Measure);
    Integer DataCell(Integer Col, const TRect& Box, Integer Row, bool Measure);
    Integer FooterCell(Integer Col, const TRect& Box, Integer FooterRow, bool Measure);
    String FooterText(TColumnEh* Column, TColumnFooterEh* Footer, Integer Col, Integer FooterRow);
    void PaintBackground(const TRect& Box);
    // Image Index of the list aligned in Box, clipped to it when larger.
    void CellImage(TCustomImageList* Images, const TRect& Box, TAlignment Alignment, Integer Index);
    void DrawTitles(Integer Group, Integer Y);
    void DrawTitleBlock(Integer Group, Integer Y);
    Integer SetChildPrintHeights(THeadTreeNode* Node);
    void AddLine(std::initializer_list<POINT> Points);
    void DrawLines();
    Integer GroupFirst(Integer Group) const { return Group == 0 ? 0 : Groups[Group - 1] + 1; }
};
