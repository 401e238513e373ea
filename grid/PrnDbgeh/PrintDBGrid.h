#pragma once
// TPrintDBGridEh: prints a data-aware grid over pages through a
// TVirtualPrinter: the records (all, or the grid's selection) in the
// grid's columns, the column titles and an optional title block on every
// page, footers after the last record, a running head and foot, formatted
// texts before and after the grid, and column groups on further pages
// when the grid is wider than the page.
//
// Sources: PrintRun.cpp (the run: geometry, widths, groups, rows, bands,
// pages, heads, formatted texts), PrintCells.cpp (cells, titles, title
// block, grid lines).

#include "grid/DBGridEh.h"
#include "grid/PrntsEh.h"
#include "grid/PrnDbgeh/PageParams.h"

#include <memory>
#include <vector>

STATION_ENUM(TPrintDBGridEhOption, pghFitGridToPageWidth, pghColored, pghRowAutoStretch,
             pghFitingByColWidths, pghOptimalColWidths)
using TPrintDBGridEhOptions = TSet<TPrintDBGridEhOption, 8>;

inline constexpr const char* STabularInformationEh = "Tabular information";
// A page box that cannot hold one row under the heads and titles.
inline constexpr const char* SPrintPageTooSmallEh =
    "The page has no room for a row under the running heads and titles";
// A page box whose side margins leave no width between them.
inline constexpr const char* SPrintPageTooNarrowEh =
    "The page has no room for a column between the left and right margins";

// A page margin below 0.
inline constexpr const char* SPrintNegativeMarginEh = "A page margin cannot be negative";
// A box between the side margins in which a printed column would show a
// value cut to another or not at all (%s its title).
inline constexpr const char* SPrintColumnTooWideEh =
    "The page has no room for the values of column '%s' between the left and right margins";

// Where the run stands among the rows to print: a record (Key is its
// bookmark) or a footer row (Key is its number).
struct TPolyBookmark {
    String Key;
    bool InDS = false;
    bool EOF_ = false;
};

class TPrintDBGridEh : public TComponent {
    STATION_CLASS(TPrintDBGridEh, TComponent)

public:
    explicit TPrintDBGridEh(TComponent* AOwner);
    ~TPrintDBGridEh() override;
    static void Publish(TPublisher<TPrintDBGridEh>& p);

    // To the global VirtualPrinter.
    void Print();
    // The whole run; does nothing without an active dataset behind the
    // grid. Raises EInvalidGridOperationEh before drawing when a page has
    // no room for one row, or no width between its side margins.
    void PrintTo(TVirtualPrinter* VPrinter);
    // Records the document into the preview window (PrinterPreview()).
    void Preview();
    // The print setup dialog; true when the user confirmed it.
    bool PrinterSetupDialog();
    // The preview window's setup button: the dialog, then a fresh preview
    // when it was confirmed.
    void PrinterSetupDialogPreview(TObject* Sender);

    // Keys and values alternating; an odd count raises and changes nothing.
    void SetSubstitutes(const std::vector<String>& KeysAndValues);
    // Replaces Find by Replace in a formatted list from Start over Length
    // characters (-1: to the end); with ReplaceAll the search goes on after
    // each inserted value. The position of the last match, -1 when none.
    Integer GridTextReplace(TStrings* Strings, const String& Find, const String& Replace,
                            Integer Start, Integer Length, bool MatchCase, bool ReplaceAll);

    TStrings* GetAfterGridText();
    void SetAfterGridText(TStrings* Value);
    TStrings* GetBeforeGridText();
    void SetBeforeGridText(TStrings* Value);
    TDBGridEh* GetDBGridEh() const { return FDBGridEh; }
    void SetDBGridEh(TDBGridEh* Value);
    TPrintDBGridEhOptions GetOptions() const { return FOptions; }
    void SetOptions(TPrintDBGridEhOptions Value) { FOptions = Value; }
    TPageParams* GetPage() const { return FPage.get(); }
    void SetPage(TPageParams* Value) { FPage->Assign(Value); }
    TPageColontitle* GetPageFooter() const { return FPageFooter.get(); }
    void SetPageFooter(TPageColontitle* Value) { FPageFooter->Assign(Value); }
    TPageColontitle* GetPageHeader() const { return FPageHeader.get(); }
    void SetPageHeader(TPageColontitle* Value) { FPageHeader->Assign(Value); }
    const String& GetPrintFontName() const { return FPrintFontName; }
    void SetPrintFontName(const String& Value) { FPrintFontName = Value; }
    TStrings* GetTitle() const { return FTitle.get(); }
    void SetTitle(TStrings* Value) { FTitle->Assign(Value); }
    TMeasureUnits GetUnits() const { return FUnits; }
    // Outside form loading the margins are converted.
    void SetUnits(TMeasureUnits Value);

    TNotifyEvent OnAfterPrint;
    TNotifyEvent OnBeforePrint;
    TNotifyEvent OnPrinterSetupDialog;

    void DefineProperties(TFiler* Filer) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TRun; // the print run's state, PrintRun.cpp
    friend struct TRun;
    friend struct TPrintLayoutProbe; // tests look at a run's layout

    TDBGridEh* FDBGridEh = nullptr;
    TPrintDBGridEhOptions FOptions;
    std::unique_ptr<TPageParams> FPage;
    std::unique_ptr<TPageColontitle> FPageFooter;
    std::unique_ptr<TPageColontitle> FPageHeader;
    String FPrintFontName;
    std::unique_ptr<TStringList> FTitle;
    TMeasureUnits FUnits = MM;
    std::unique_ptr<TRichEditStrings> FBeforeGridText;
    std::unique_ptr<TRichEditStrings> FAfterGridText;
    std::unique_ptr<TStringList> FSubstitutesNames;
    std::unique_ptr<TStringList> FSubstitutesValues;
    std::unique_ptr<TColCellParamsEh> FColCellParams;
};
