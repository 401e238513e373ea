// The grid printer's run: page geometry, column widths and groups, the
// rows to print, bands of rows per page, the running heads and the
// formatted texts around the grid.

#include "grid/PrnDbgeh/PrintRun_p.h"

#include "grid/DBGridEh/TextOutput.h"
#include "grid/DoRirUDA.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/controls/Application.h"
#include "platform/db/FieldKindsOther.h"
#include "platform/db/FieldKindsText.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <chrono>


// ---- The component -------------------------------------------------------------------------

TPrintDBGridEh::TPrintDBGridEh(TComponent* AOwner)
    : TComponent(AOwner), FPage(std::make_unique<TPageParams>()),
      FPageFooter(std::make_unique<TPageColontitle>()),
      FPageHeader(std::make_unique<TPageColontitle>()), FTitle(std::make_unique<TStringList>()),
      FColCellParams(std::make_unique<TColCellParamsEh>())
{
}

TPrintDBGridEh::~TPrintDBGridEh() = default;

void TPrintDBGridEh::Publish(TPublisher<TPrintDBGridEh>& p)
{
    p.Property("DBGridEh", &TPrintDBGridEh::GetDBGridEh, &TPrintDBGridEh::SetDBGridEh);
    STATION_PROPERTY(p, Options).Stored(true);
    p.Property("Page", &TPrintDBGridEh::GetPage, &TPrintDBGridEh::SetPage);
    p.Property("PageFooter", &TPrintDBGridEh::GetPageFooter, &TPrintDBGridEh::SetPageFooter);
    p.Property("PageHeader", &TPrintDBGridEh::GetPageHeader, &TPrintDBGridEh::SetPageHeader);
    STATION_PROPERTY(p, PrintFontName).Default(String());
    // Written even at its default. While a form loads, SetUnits takes the unit without converting,
    // so the streamed margins have to be read in the unit stored with them.
    STATION_PROPERTY(p, Units).Stored(true);
}

// The formatted texts stream as rich text, the title lines as strings.
void TPrintDBGridEh::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    auto rich = [this, Filer](const char* Name, TStrings* (TPrintDBGridEh::*Get)(),
                              std::unique_ptr<TRichEditStrings> TPrintDBGridEh::*Own) {
        // Reading goes through the getter, which creates the text when needed. Writing uses the
        // field directly, so saving creates nothing; the last argument is true only for an
        // existing text with lines, which the writer's dereference depends on.
        Filer->DefineBinaryProperty(
            Name, [this, Get](TStream* Stream) { (this->*Get)()->LoadFromStream(Stream); },
            [this, Own](TStream* Stream) { (this->*Own)->SaveToStream(Stream); },
            (this->*Own) && (this->*Own)->GetCount() > 0);
    };
    rich("AfterGridText_Data", &TPrintDBGridEh::GetAfterGridText, &TPrintDBGridEh::FAfterGridText);
    rich("BeforeGridText_Data", &TPrintDBGridEh::GetBeforeGridText,
         &TPrintDBGridEh::FBeforeGridText);
    TStringList* title = FTitle.get();
    Filer->DefineProperty(
        "Title.Strings", [title](TReader* Reader) { Reader->ReadStrings(title); },
        [title](TWriter* Writer) { Writer->WriteStrings(title); }, title->GetCount() > 0);
}

// The rich text is created on first use, so a component without formatted texts does not carry the
// edit behind it. PrintFormattedText and Execute accept the null that stays otherwise.
TStrings* TPrintDBGridEh::GetAfterGridText()
{
    if (!FAfterGridText)
        FAfterGridText = std::make_unique<TRichEditStrings>();
    return FAfterGridText.get();
}

void TPrintDBGridEh::SetAfterGridText(TStrings* Value)
{
    // Called for its side effect: it makes sure the target of the assignment exists.
    GetAfterGridText();
    AssignFormattedText(FAfterGridText.get(), Value);
}

TStrings* TPrintDBGridEh::GetBeforeGridText()
{
    if (!FBeforeGridText)
        FBeforeGridText = std::make_unique<TRichEditStrings>();
    return FBeforeGridText.get();
}

void TPrintDBGridEh::SetBeforeGridText(TStrings* Value)
{
    GetBeforeGridText();
    AssignFormattedText(FBeforeGridText.get(), Value);
}

// Asks the grid to announce its destruction, which lets Notification clear the pointer. The
// request to the old grid is withdrawn first, as its end no longer matters here.
void TPrintDBGridEh::SetDBGridEh(TDBGridEh* Value)
{
    if (FDBGridEh == Value)
        return;
    if (FDBGridEh)
        FDBGridEh->RemoveFreeNotification(this);
    FDBGridEh = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TPrintDBGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // The notice comes for other components too, so the grid is compared. With the pointer
    // cleared, PrintTo returns without printing.
    if (Operation == opRemove && AComponent == FDBGridEh)
        FDBGridEh = nullptr;
}

void TPrintDBGridEh::SetUnits(TMeasureUnits Value)
{
    if (FUnits == Value)
        return;
    FUnits = Value;
    // During loading the margins are, or will be, read in the new unit, and converting would
    // change them a second time.
    if (GetComponentState().Contains(csLoading))
        return;
    // Margins are centimetres under MM and inches otherwise, held with four decimals as raw
    // integers. 2.54 cm is raw 25400; times 0.3937 that is 9999.98, rounded to 10000, or 1 inch.
    const double factor = Value == Inches ? 0.3937 : 2.54;
    auto convert = [factor](Currency C) {
        return Currency::FromRaw(Round(static_cast<Extended>(C.Value) * factor));
    };
    FPage->SetLeftMargin(convert(FPage->GetLeftMargin()));
    FPage->SetRightMargin(convert(FPage->GetRightMargin()));
    FPage->SetTopMargin(convert(FPage->GetTopMargin()));
    FPage->SetBottomMargin(convert(FPage->GetBottomMargin()));
}

void TPrintDBGridEh::SetSubstitutes(const std::vector<String>& KeysAndValues)
{
    if (KeysAndValues.size() % 2 != 0)
        throw EInvalidGridOperationEh("Substitutes come in pairs of a key and a value");
    // The two lists are made together and filled in step, so Execute tests the names alone and
    // reads the values by the same index. An empty argument leaves both empty, which switches
    // substitution off.
    if (!FSubstitutesNames) {
        FSubstitutesNames = std::make_unique<TStringList>();
        FSubstitutesValues = std::make_unique<TStringList>();
    }
    FSubstitutesNames->Clear();
    FSubstitutesValues->Clear();
    for (std::size_t i = 0; i < KeysAndValues.size(); i += 2) {
        FSubstitutesNames->Add(KeysAndValues[i]);
        FSubstitutesValues->Add(KeysAndValues[i + 1]);
    }
}

Integer TPrintDBGridEh::GridTextReplace(TStrings* Strings, const String& Find,
                                        const String& Replace, Integer Start, Integer Length,
                                        bool MatchCase, bool ReplaceAll)
{
    // Just the rich texts have an edit to search in. Other string lists and an empty search text
    // give -1 and stay unchanged.
    auto* rich = dynamic_cast<TRichEditStrings*>(Strings);
    if (!rich || Find.empty())
        return -1;
    TCustomRichEdit* edit = rich->GetRichEdit();
    Integer last = -1;
    Integer from = Start;
    for (;;) {
        // What is left of the range from the current position: with Start 10, Length 20 and the
        // search now at 18, 12 characters remain. A negative Length searches to the end of the
        // text.
        const Integer length = Length < 0 ? -1 : Start + Length - from;
        if (Length >= 0 && length <= 0)
            break;
        const Integer found = edit->FindText(Find, from, length, MatchCase, false);
        if (found < 0)
            break;
        last = found;
        edit->SetSelStart(found);
        // The edit counts UTF-16 units while Find is UTF-8: an accented letter of two bytes
        // selects one unit, and using the byte count would replace too much.
        edit->SetSelLength(Utf16Length(Find));
        edit->SetSelText(Replace);
        if (!ReplaceAll)
            break;
        // On after the inserted value: a value holding its own key ends.
        from = edit->GetSelStart();
    }
    return last;
}

void TPrintDBGridEh::Print() { PrintTo(VirtualPrinter); }

void TPrintDBGridEh::PrintTo(TVirtualPrinter* VPrinter)
{
    // The run's constructor follows grid, data source and dataset without checking, so these tests
    // have to come before it.
    if (!FDBGridEh || !FDBGridEh->GetDataSource() || !FDBGridEh->GetDataSource()->GetDataSet() ||
        !FDBGridEh->GetDataSource()->GetDataSet()->GetActive() || !VPrinter)
        return;
    TRun run(this, VPrinter);
    run.Execute();
}

// ---- The run -------------------------------------------------------------------------------

TPrintDBGridEh::TRun::TRun(TPrintDBGridEh* AOwner, TVirtualPrinter* APrinter)
    : Owner(AOwner), Grid(AOwner->FDBGridEh),
      DataSet(AOwner->FDBGridEh->GetDataSource()->GetDataSet()), VP(APrinter)
{
}

namespace {

// Removes the macro from a copy and compares: a changed text contained it. Execute uses the answer
// to decide whether the costly counting run is needed.
bool HasPagesMacro(TPageColontitle* Part)
{
    for (TStrings* s : {Part->GetLeftText(), Part->GetCenterText(), Part->GetRightText()}) {
        const String text = s->GetTextStr();
        if (ReplaceTextEh(text, "&[Pages]", String(), '\0', false, true) != text)
            return true;
    }
    return false;
}

} // namespace

// The text of a string list ends with a line break, which would be measured as an additional empty
// line. A part holding nothing but breaks becomes empty, and Colontitle then leaves it out.
String PartText(TStrings* Lines)
{
    String text = Lines->GetTextStr();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Collects the columns, prepares the undo steps, applies substitutions, lays the page out, and
// begins the document after that has succeeded. A counting run may follow before heads and body
// are printed. Undoing goes backwards: the after-print handler, the texts, the record position,
// the controls, and last the document.
void TPrintDBGridEh::TRun::Execute()
{
    SetPrintMacroValues(1);
    CollectColumns();
    // One total per footer row and printed column, so the columns must have been collected before.
    FooterSums.assign(std::size_t(Grid->GetFooterRowCount()) * Columns.size(), TSumTotal());

    // These locals stand before the undo steps, which refer to them, because locals are destroyed
    // in reverse order. The flag keeps EnableControls from running without its DisableControls.
    bool controlsDisabled = false;
    std::unique_ptr<TMemoryStream> savedBefore, savedAfter;
    // Run from the last added to the first, each whatever the one before did.
    TRestoreStepsEh restore;
    // A failed run leaves no file and sends no job: the document is dropped;
    // a recorder that only flags the abort still ends its recording and
    // keeps the pages so far. A run refused before its document began has
    // none to end.
    restore.Add([this](bool Failed) {
        if (Failed && VP->GetPrinting())
            VP->Abort();
        if (VP->GetPrinting())
            VP->EndDoc();
    });
    restore.Add([&] {
        if (controlsDisabled)
            DataSet->EnableControls();
    });
    restore.Add([this] {
        // The starting record may have been deleted meanwhile, for instance by a handler, so the
        // bookmark is tested before it is used.
        if (!StartBookmark.empty() && DataSet->BookmarkValid(StartBookmark))
            DataSet->GotoBookmark(StartBookmark);
    });
    restore.Add([&] {
        if (savedBefore) {
            savedBefore->SetPosition(0);
            Owner->FBeforeGridText->LoadFromStream(savedBefore.get());
        }
        if (savedAfter) {
            savedAfter->SetPosition(0);
            Owner->FAfterGridText->LoadFromStream(savedAfter.get());
        }
    });
    restore.Add([this] {
        if (Owner->OnAfterPrint)
            Owner->OnAfterPrint(Owner);
    });
    FirstPage = true;
    // Taken before the user's handler runs, so the dataset returns to the user's record even if
    // the handler moves it. StartPosition also looks for this record among the selected ones.
    StartBookmark = DataSet->GetBookmark();
    if (Owner->OnBeforePrint)
        Owner->OnBeforePrint(Owner);
    PrevTexts.clear();
    // Substitutions change the texts for this run only.
    if (Owner->FSubstitutesNames && Owner->FSubstitutesNames->GetCount() > 0) {
        // The whole rich text is saved, formatting included. A missing or empty text leaves the
        // stream null, which the undo step reads as nothing to restore.
        auto save = [](TRichEditStrings* Text, std::unique_ptr<TMemoryStream>& Saved) {
            if (Text && Text->GetCount() > 0) {
                Saved = std::make_unique<TMemoryStream>();
                Text->SaveToStream(Saved.get());
            }
        };
        save(Owner->FBeforeGridText.get(), savedBefore);
        save(Owner->FAfterGridText.get(), savedAfter);
        // Keys are applied one after another over the whole text, so a later key also matches
        // inside values inserted earlier: with A to "B x" and then B to "C", an A ends up as "C
        // x".
        for (Integer k = 0; k < Owner->FSubstitutesNames->GetCount(); ++k)
            for (TRichEditStrings* text :
                 {Owner->FBeforeGridText.get(), Owner->FAfterGridText.get()})
                if (text)
                    Owner->GridTextReplace(text, Owner->FSubstitutesNames->Get(k),
                                           Owner->FSubstitutesValues->Get(k), 0, -1, false,
                                           true);
    }
    // The run moves the dataset through its records, and the controls bound to it should not
    // follow.
    DataSet->DisableControls();
    controlsDisabled = true;
    DataSet->First();
    {
        // The page is laid out and checked before the document begins: a
        // refused page leaves no file, no job and no preview.
        TLayoutCanvas layout(*this);
        Layout();
    }
    VP->BeginDoc();
    // The layout canvas left the run without a canvas, so it is fetched anew now that the document
    // has begun.
    Canvas = VP->GetCanvas();
    DC();
    VP->SetTitle(STabularInformationEh);
    SetupCanvas();
    if (HasPagesMacro(Owner->FPageHeader.get()) || HasPagesMacro(Owner->FPageFooter.get()))
        CountPages();
    DrawHeads();
    Body();
    restore.Finish();
}

// Each step builds on the ones before: margins give the page box, the box limits the widths,
// scaling may enlarge the box, groups split the widths, and heads and titles take their height
// from what remains. At the end PageBox is the area for rows, and an unusable page has raised
// before BeginDoc.
void TPrintDBGridEh::TRun::Layout()
{
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->GetBrush()->SetColor(clWhite);
    UseFont(Grid->GetFont());
    CheckMargins();
    PageGeometry();
    // The grid's outer line takes LineWidth, so a box no wider than that leaves nothing for a
    // column.
    if (PageBox.Right - PageBox.Left <= LineWidth)
        RaiseInvalidGridOperation(SPrintPageTooNarrowEh);
    ColumnWidths();
    FitByScaling();
    ColumnGroups();
    CheckColumnsFit();
    // Repeated because FitByScaling may have changed the coordinates; heads, rows and titles must
    // be measured in the units they are drawn in.
    SetupCanvas();
    MeasureHeads();
    // The area between the running heads, kept before the titles are taken off: the formatted
    // texts use it in full, and Body counts its offset from its top.
    ContentBox = PageBox;
    MeasureRowHeights();
    TitlesHeight = MeasureTitles();
    TitleBlockHeight = MeasureTitleBlock();
    PageBox.Top += TitlesHeight + TitleBlockHeight;
    if (PageBox.Bottom - PageBox.Top < MinRowHeight)
        RaiseInvalidGridOperation(SPrintPageTooSmallEh);
}

// A margin below 0 reaches past the paper: columns, rows and heads would be
// drawn where nothing is printed.
void TPrintDBGridEh::TRun::CheckMargins()
{
    const TPageParams* page = Owner->FPage.get();
    for (const Currency margin : {page->GetLeftMargin(), page->GetTopMargin(),
                                  page->GetRightMargin(), page->GetBottomMargin()})
        if (margin.Value < 0)
            RaiseInvalidGridOperation(SPrintNegativeMarginEh);
}

// A column wider than the box prints alone, narrowed to the box, its texts
// cut at the box's right edge as the grid cuts them on screen. A box is
// refused where a narrowed column would show a value as another (a number
// or a date cut to its last digits, "12.5" as "2.5") or not at all (no room
// for a text's first character): its rows are measured before the document
// begins. Fitting to the page width narrows or scales every column into
// the box.
void TPrintDBGridEh::TRun::CheckColumnsFit()
{
    if (Owner->FOptions.Contains(pghFitGridToPageWidth))
        return;
    // Just the narrowed columns can lose part of a value, so a run without them is spared a walk
    // through the records.
    std::vector<Integer> narrowed;
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (Widths[i] > ClippedWidths[i])
            narrowed.push_back(Integer(i));
    if (narrowed.empty())
        return;
    WalkRows([&](const TPolyBookmark& Pos) {
        for (const Integer col : narrowed)
            if (!ShowsValue(col, Pos))
                RaiseInvalidGridOperation(
                    Format(SPrintColumnTooWideEh, {Columns[col]->GetTitle()->GetCaption()}));
    });
}

bool TPrintDBGridEh::TRun::ShowsValue(Integer Col, const TPolyBookmark& Pos)
{
    // A measuring call with the box's final width; it leaves its findings in LastFits and
    // LastStartShows.
    PrintCell(Col, TRect(0, 0, ClippedWidths[Col], 0), Pos, -1, true);
    if (LastFits)
        return true;
    // A string or memo remains readable when its end is cut, a number or date does not. Among
    // footers, static text alone counts as text. A column without a field gives false, since
    // casting null yields null.
    bool text;
    if (Pos.InDS) {
        TField* field = Columns[Col]->GetField();
        text = dynamic_cast<TStringField*>(field) || dynamic_cast<TMemoField*>(field);
    } else
        text = Columns[Col]->UsedFooter(StrToInt(Pos.Key))->GetValueType() == fvtStaticText;
    return text && LastStartShows;
}

// Visits records and footer rows in printing order, adding sums on the way so that footers are
// seen with full totals. Afterwards the dataset and the sums go back to their start; without that,
// the real run would add the records to totals already filled.
void TPrintDBGridEh::TRun::WalkRows(const std::function<void(const TPolyBookmark&)>& Each)
{
    for (TPolyBookmark pos = StartPosition(); !pos.EOF_; Advance(pos)) {
        GoTo(pos);
        Each(pos);
        if (pos.InDS)
            AddFooterSums();
    }
    DataSet->First();
    std::fill(FooterSums.begin(), FooterSums.end(), TSumTotal());
}

void TPrintDBGridEh::TRun::CollectColumns()
{
    TDBGridEhSelection* selection = Grid->GetSelection();
    SelType = selection->GetSelectionType();
    Columns.clear();
    TDBGridColumnsEh* all = Grid->GetColumns();
    if (SelType == gstRectangle) {
        for (Integer i = selection->GetRect()->GetLeftCol();
             i <= selection->GetRect()->GetRightCol() && i < all->GetCount(); ++i)
            if (all->GetColumn(i)->GetVisible())
                Columns.push_back(all->GetColumn(i));
    } else if (SelType == gstColumns) {
        std::vector<TColumnEh*> picked;
        for (Integer i = 0; i < selection->GetColumns()->GetCount(); ++i)
            picked.push_back(selection->GetColumns()->GetColumn(i));
        // The selection list may be in a different order, and the printout follows the order of
        // the grid.
        std::sort(picked.begin(), picked.end(),
                  [](TColumnEh* A, TColumnEh* B) { return A->GetIndex() < B->GetIndex(); });
        Columns = picked;
    } else {
        TColumnsEhList& visible = Grid->GetVisibleColumns();
        for (Integer i = 0; i < visible.GetCount(); ++i)
            Columns.push_back(visible.GetColumn(i));
    }
}

// Works out the page box in printer pixels and the factors from screen to printer pixels. The
// later measurements rest on ScaleX, ScaleY, the insets and LineWidth set here.
void TPrintDBGridEh::TRun::PageGeometry()
{
    // Without an installed printer the resolution keeps the values it already had.
    if (VP->GetPrinters()->GetCount() > 0) {
        PpiX = VP->GetPixelsPerInchX();
        PpiY = VP->GetPixelsPerInchY();
    }
    Integer screenX = 96, screenY = 96;
    {
        TCustomDBGridEh::TBorrowedDC dc(Grid);
        screenX = GetDeviceCaps(Grid->GetCanvas()->GetHandle(), LOGPIXELSX);
        screenY = GetDeviceCaps(Grid->GetCanvas()->GetHandle(), LOGPIXELSY);
    }
    // Margins are measured from the paper's edge, but the canvas starts at the printable area, so
    // half the difference is taken off. With 4960 full, 4800 printable and 600 per inch, a 2 cm
    // margin is 472 pixels: the left edge is 472 - 80 = 392 and the right edge 4800 - 472 + 80 =
    // 4408.
    const Integer offsetX = (VP->GetFullPageWidth() - VP->GetPageWidth()) / 2;
    const Integer offsetY = (VP->GetFullPageHeight() - VP->GetPageHeight()) / 2;
    const double u = Owner->FUnits == MM ? 2.54 : 1.0;
    auto px = [u](Integer Ppi, Currency Margin) {
        return Integer(Round(Extended(Ppi) * (Extended(Margin.Value) / 10000.0) / u));
    };
    TPageParams* page = Owner->FPage.get();
    PageBox.Left = px(PpiX, page->GetLeftMargin()) - offsetX;
    PageBox.Top = px(PpiY, page->GetTopMargin()) - offsetY;
    PageBox.Right = VP->GetPageWidth() - px(PpiX, page->GetRightMargin()) + offsetX;
    PageBox.Bottom = VP->GetPageHeight() - px(PpiY, page->GetBottomMargin()) + offsetY;
    auto scale = [](Integer A, Integer B) {
        // The larger resolution over the smaller, so the factor does not fall below 1: 96 and 600
        // give 6.25. A resolution of 0 counts as 1 in the divisor.
        return std::max(1.0, double(std::max(A, B)) / double(std::max(1, std::min(A, B))));
    };
    ScaleX = scale(screenX, PpiX);
    ScaleY = scale(screenY, PpiY);
    HInset = Integer(Round(2 * ScaleX));
    VInset = Integer(Grid->GetFlat() ? Round(ScaleY) : Round(2 * ScaleY));
    ThinLine = Integer(Grid->GetFlat() ? Round(ScaleY / 2) : Round(ScaleY));
    // 600 by 600 gives 1200 / 200 = 6. At 96 by 96 the result is cut to 0, which for a pen means a
    // line one device pixel wide.
    LineWidth = Integer(Trunc(Extended(PpiX + PpiY) / 200.0));
}

void TPrintDBGridEh::TRun::ColumnWidths()
{
    Widths.clear();
    // One screen pixel more than the column's width, then scaled: a width of 64 at 6.25 gives 406.
    for (TColumnEh* column : Columns)
        Widths.push_back(Integer(Round((column->GetWidth() + 1) * ScaleX)));
    // Comes before the fitting, so that it is the optimal widths that are narrowed to the page.
    if (Owner->FOptions.Contains(pghOptimalColWidths))
        OptimalWidths();
    if (Owner->FOptions.Contains(pghFitGridToPageWidth) &&
        Owner->FOptions.Contains(pghFitingByColWidths) && !Widths.empty()) {
        // The outer line's width is set aside, just as ColumnGroups starts counting after it;
        // otherwise the last column would slip onto another page.
        const Integer available = PageBox.Right - PageBox.Left - LineWidth;
        Integer sum = 0;
        for (Integer w : Widths)
            sum += w;
        if (sum > available) {
            Integer fitted = 0;
            for (Integer& w : Widths) {
                // MulDiv rounds each share, so the sum can exceed the room, and the last column
                // gives up the surplus. Two widths of 100 fitted into 101 become 51 each, 102 in
                // all, and the last is set to 50. Columns are narrowed here but not widened.
                w = MulDiv(w, available, sum);
                fitted += w;
            }
            if (fitted > available)
                Widths.back() -= fitted - available;
        }
    }
}

// Puts a metafile canvas in place of the run's canvas for as long as it lives, so that measuring
// and the counting run leave nothing on the printed page. The printer's handle is its reference,
// which gives texts the printer's sizes.
TPrintDBGridEh::TRun::TMeasureCanvas::TMeasureCanvas(TRun& R)
    : Run(R), Saved(R.Canvas), Metafile(std::make_unique<TMetafile>())
{
    Run.DC(); // the printer's canvas takes its resolution with its handle
    const Integer ppi = Saved->GetFont()->GetPixelsPerInch();
    auto* canvas = new TMetafileCanvas(Metafile.get(), Saved->GetHandle());
    Canvas.reset(canvas);
    // The resolution comes before the font is copied, as in NewPage, so that the font keeps its
    // size at the printer's resolution.
    canvas->GetFont()->SetPixelsPerInch(ppi);
    canvas->GetFont()->Assign(Saved->GetFont());
    Run.Canvas = canvas;
}

TPrintDBGridEh::TRun::TMeasureCanvas::~TMeasureCanvas()
{
    // The run gets its canvas back before the borrowed one goes. The metafile canvas is then
    // deleted ahead of the metafile, into which it closes its recording.
    Run.Canvas = Saved;
    Canvas.reset();
}

// Gives Layout something to measure on before the document begins. If the printer already offers a
// canvas, that one is used; otherwise a metafile canvas is made, with the printer as reference if
// one is installed.
TPrintDBGridEh::TRun::TLayoutCanvas::TLayoutCanvas(TRun& R) : Run(R)
{
    Run.Canvas = Run.VP->GetCanvas();
    if (Run.Canvas)
        return;
    Metafile = std::make_unique<TMetafile>();
    HDC reference = Run.VP->GetPrinters()->GetCount() > 0 ? Run.VP->GetHandle() : nullptr;
    auto* canvas = new TMetafileCanvas(Metafile.get(), reference);
    Own.reset(canvas);
    TFont* font = canvas->GetFont();
    // A font is held by its pixel height, so changing the resolution alone would alter the point
    // size. Setting the size again corrects it: 12 points are 16 pixels at 96 per inch and 100 at
    // 600.
    const Integer size = font->GetSize();
    font->SetPixelsPerInch(std::min(Run.VP->GetPixelsPerInchX(), Run.VP->GetPixelsPerInchY()));
    font->SetSize(size);
    Run.Canvas = canvas;
}

TPrintDBGridEh::TRun::TLayoutCanvas::~TLayoutCanvas()
{
    // Leaves no pointer to a canvas about to be deleted; Execute fetches the document's canvas
    // next.
    Run.Canvas = nullptr;
    Own.reset();
}

// Replaces the grid's widths by the widest content: the title, then each row's text as the
// handlers leave it, plus insets on both sides. It reads through the rows to print, which can take
// long, hence the hourglass. The starting value of 10 keeps empty columns visible.
void TPrintDBGridEh::TRun::OptimalWidths()
{
    PushHourglassCursor();
    TMeasureCanvas measure(*this);
    try {
        for (std::size_t i = 0; i < Columns.size(); ++i) {
            TColumnEh* column = Columns[i];
            Widths[i] = 10;
            Integer title;
            if (Grid->GetTitleImages() && column->GetTitle()->GetImageIndex() != -1)
                title = Integer(Trunc(Grid->GetTitleImages()->GetWidth() * ScaleX));
            else {
                UseFont(column->GetTitle()->GetFont());
                String caption = column->GetTitle()->GetCaption();
                if (Grid->GetUseMultiTitle()) {
                    // With multi-level titles a caption holds the whole path, as in
                    // "Address|City"; the part after the last bar stands over this column, while
                    // the rest belongs to its parents.
                    const std::size_t bar = caption.rfind('|');
                    if (bar != String::npos)
                        caption = caption.substr(bar + 1);
                }
                title = PrintTextWidth(caption);
            }
            Widths[i] = std::max(Widths[i], title + 2 * HInset);
        }
        WalkRows([&](const TPolyBookmark& pos) {
            for (std::size_t i = 0; i < Columns.size(); ++i) {
                TColumnEh* column = Columns[i];
                Integer measure = 0;
                if (pos.InDS) {
                    UseFont(column->GetFont());
                    TColCellParamsEh* p = Owner->FColCellParams.get();
                    p->Row = -1;
                    p->Col = -1;
                    p->State = TGridDrawState();
                    p->Font->Assign(Canvas->GetFont());
                    p->Background = clWhite;
                    p->Alignment = taLeftJustify;
                    p->ImageIndex = -1;
                    p->Text = column->DisplayText();
                    p->CheckboxState = column->GetCheckboxState();
                    TColor background = clWhite;
                    // The handlers run here as well, since a bold font or a changed text needs its
                    // own width.
                    if (Grid->OnGetCellParams)
                        Grid->OnGetCellParams(Grid, column, p->Font.get(), background,
                                              TGridDrawState());
                    p->Background = background;
                    column->GetColCellParams(false, p);
                    Canvas->GetFont()->Assign(p->Font.get());
                    measure = PrintTextWidth(p->Text) + 2 * HInset;
                    // Makes room for the image that DataCell puts before the text: a 16-pixel
                    // image at 6.25 adds 6.25 + 100 + 25, cut to 131.
                    if (column->GetImageList() && column->GetShowImageAndText())
                        measure += Integer(Trunc(ScaleX + ScaleX * column->GetImageList()->GetWidth() +
                                                 ScaleX * 4));
                } else {
                    const Integer row = StrToInt(pos.Key);
                    TColumnFooterEh* footer = column->UsedFooter(row);
                    UseFont(footer->GetFont());
                    // The text the grid shows: the run's own sums are not made yet.
                    String text = Grid->GetFooterValue(row, column);
                    TColor background = clWhite;
                    TAlignment alignment = footer->GetAlignment();
                    if (Grid->OnGetFooterParams)
                        Grid->OnGetFooterParams(Grid, Integer(i), row, column, Canvas->GetFont(),
                                                background, alignment, TGridDrawState(), text);
                    measure = PrintTextWidth(text) + 2 * HInset;
                }
                Widths[i] = std::max(Widths[i], measure);
            }
        });
    } catch (...) {
        // The cursor is put back even when a handler or the dataset raises, and the error goes on
        // to the caller.
        PopHourglassCursor();
        throw;
    }
    PopHourglassCursor();
}

// Keeps the column widths and enlarges the coordinates instead; SetupCanvas maps them back onto
// the paper. For a page box from 400 to 4400 and a grid 5000 wide, the box becomes 500 to 5500,
// exactly the grid's width. A grid that fits is not enlarged, and one already narrowed by
// ColumnWidths returns early.
void TPrintDBGridEh::TRun::FitByScaling()
{
    if (!Owner->FOptions.Contains(pghFitGridToPageWidth))
        return;
    Integer gridWidth = LineWidth;
    for (Integer w : Widths)
        gridWidth += w;
    const Integer pageWidth = PageBox.Right - PageBox.Left;
    if (pageWidth >= gridWidth || pageWidth <= 0)
        return;
    Scaled = true;
    ScaledGridWidth = gridWidth;
    ScaledPageWidth = pageWidth;
    PageBox.Left = MulDiv(PageBox.Left, gridWidth, pageWidth);
    PageBox.Right = MulDiv(PageBox.Right, gridWidth, pageWidth);
    PageBox.Top = MulDiv(PageBox.Top, gridWidth, pageWidth);
    PageBox.Bottom = MulDiv(PageBox.Bottom, gridWidth, pageWidth);
}

// Splits the columns into groups, each printed on its own page; Groups holds the last column of
// each. With a box of 0 to 1000, a line of 6 and widths 400, 500 and 300, the edge moves to 406,
// 906 and 1206: the third column starts a new group and Groups becomes 1, 2.
void TPrintDBGridEh::TRun::ColumnGroups()
{
    Groups.clear();
    ClippedWidths.clear();
    const Integer left = PageBox.Left, right = PageBox.Right;
    Integer x = left + LineWidth;
    for (std::size_t i = 0; i < Widths.size(); ++i) {
        // A column wider than the page is cut to it; CheckColumnsFit later decides whether its
        // values survive that.
        const Integer clipped = std::min(Widths[i], right - left);
        ClippedWidths.push_back(clipped);
        x += clipped;
        // The test on i keeps a first column that is too wide from closing a group that has no
        // column yet.
        if (x > right && i > 0) {
            Groups.push_back(Integer(i) - 1);
            x = left + clipped + LineWidth;
        }
    }
    if (!Widths.empty())
        Groups.push_back(Integer(Widths.size()) - 1);
}

// Called again for each page, since a fresh canvas knows nothing of the pen, brush, font and
// mapping set on the one before.
void TPrintDBGridEh::TRun::SetupCanvas()
{
    Canvas->GetPen()->SetWidth(LineWidth);
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->GetBrush()->SetColor(clWhite);
    UseFont(Grid->GetFont());
    if (Scaled) {
        HDC dc = DC();
        if (SetMapMode(dc, PpiX == PpiY ? MM_ISOTROPIC : MM_ANISOTROPIC) == 0)
            throw Exception(" function SetMapMode(Handle, MM_ISOTROPIC) has returned 0 ");
        SetWindowOrgEx(dc, 0, 0, nullptr);
        // The ratio of the two extents is the scale: 5000 logical units shown on 4000 device
        // pixels shrink everything to 0.8, text and lines included. In isotropic mode Windows
        // wants the window extent set before the viewport extent.
        SetWindowExtEx(dc, ScaledGridWidth,
                       Integer(Round(Extended(ScaledGridWidth) * PpiX / PpiY)), nullptr);
        SetViewportExtEx(dc, ScaledPageWidth,
                         Integer(Round(Extended(ScaledPageWidth) * PpiX / PpiY)), nullptr);
    }
}

// ---- Running heads ---------------------------------------------------------------------------

Integer TPrintDBGridEh::TRun::Colontitle(TPageColontitle* Part, const TRect& Box, bool Head,
                                         bool Measure)
{
    // The three parts share one box and differ in alignment, so the height is that of the tallest
    // part, not a sum. Used first with Measure to find the height and then, through DrawHeads, to
    // draw.
    UseFont(Part->GetFont());
    // The printer does not advance while pages are counted, so the number comes from the counter.
    const Integer page = Counting ? PageCount : VP->GetPageNumber();
    Integer height = 0;
    const bool rtl = Grid->UseRightToLeftAlignment();
    const std::pair<TStrings*, TAlignment> parts[] = {{Part->GetLeftText(), taLeftJustify},
                                                      {Part->GetCenterText(), taCenter},
                                                      {Part->GetRightText(), taRightJustify}};
    for (const auto& [lines, alignment] : parts) {
        const String text = PartText(lines);
        if (text.empty())
            continue;
        const Integer h = PrintTextEh(Box, false, rtl, rtl, Measure || Counting, 0, 0, false,
                                      false, Head ? tlTop : tlBottom, alignment,
                                      ExpandPrintMacros(text, page), 0, 0);
        height = std::max(height, h);
    }
    // Adds the gap to the text and the room for the line: at 600 per inch, a text of 80 with a
    // double line takes 80 + 30 + 30 + 20 = 160.
    if (height > 0)
        height += PpiY / 20;
    const TPageColontitleLineType line = Part->GetLineType();
    if (line != pcltNon)
        height += PpiY / 20;
    if (line == pcltDoubleLine)
        height += PpiY / 30;
    if (!Measure && !Counting && line != pcltNon) {
        // The line lies on the side facing the grid, below the header's text and above the
        // footer's. The second line of a double one is set towards the text.
        const Integer y1 = Head ? Box.Bottom - PpiY / 20 : Box.Top + PpiY / 20;
        Canvas->MoveTo(Box.Left, y1);
        Canvas->LineTo(Box.Right, y1);
        if (line == pcltDoubleLine) {
            const Integer y2 = Head ? y1 - PpiY / 30 : y1 + PpiY / 30;
            Canvas->MoveTo(Box.Left, y2);
            Canvas->LineTo(Box.Right, y2);
        }
    }
    return height;
}

// Measures both heads in boxes without height, then cuts their space from the page box. The boxes
// are kept for DrawHeads, which draws them again on each page.
void TPrintDBGridEh::TRun::MeasureHeads()
{
    TRect head(PageBox.Left, PageBox.Top, PageBox.Right, PageBox.Top);
    const Integer h = Colontitle(Owner->FPageHeader.get(), head, true, true);
    HeadBox = TRect(PageBox.Left, PageBox.Top, PageBox.Right, PageBox.Top + h);
    PageBox.Top += h;
    TRect foot(PageBox.Left, PageBox.Bottom, PageBox.Right, PageBox.Bottom);
    const Integer f = Colontitle(Owner->FPageFooter.get(), foot, false, true);
    FootBox = TRect(PageBox.Left, PageBox.Bottom - f, PageBox.Right, PageBox.Bottom);
    PageBox.Bottom -= f;
}

void TPrintDBGridEh::TRun::DrawHeads()
{
    if (Counting)
        return;
    Colontitle(Owner->FPageHeader.get(), HeadBox, true, false);
    Colontitle(Owner->FPageFooter.get(), FootBox, false, false);
    Canvas->GetFont()->Assign(Grid->GetFont());
    UseFont(Grid->GetFont());
}

// Runs the whole body without output to learn the total for the pages macro. Rows are measured
// exactly as in the real run, and the grid's handlers are called in both, so a handler that counts
// its calls sees the rows twice.
void TPrintDBGridEh::TRun::CountPages()
{
    PushHourglassCursor();
    {
        Counting = true;
        // Declared before the measuring canvas and so destroyed after it: the run has its own
        // canvas back before Counting ends. It also takes effect when the body raises.
        struct TEnd {
            TRun& R;
            ~TEnd()
            {
                R.Counting = false;
                PopHourglassCursor();
            }
        } end{*this};
        TMeasureCanvas measure(*this);
        SetupCanvas();
        Body();
    }
    SetPrintMacroValues(PageCount);
    // What the counting run changed goes back to its start. Sums left over would double the
    // printed footers, and remembered texts could blank the first values.
    FirstPage = true;
    YOffset = 0;
    DataSet->First();
    std::fill(FooterSums.begin(), FooterSums.end(), TSumTotal());
    PrevTexts.clear();
}

// ---- Pages and the body ----------------------------------------------------------------------

void TPrintDBGridEh::TRun::NewPage()
{
    // While counting, the same metafile canvas serves all pages; setting it up again gives the
    // state a new page would have.
    if (Counting) {
        ++PageCount;
        SetupCanvas();
        return;
    }
    VP->NewPage();
    Canvas = VP->GetCanvas();
    // A page's canvas takes the printer's resolution for its font when its
    // handle is made: made first, every font assigned after keeps its size.
    DC();
    SetupCanvas();
    DrawHeads();
}

// Prints the text before the grid, then band after band of rows, then the closing text. A band is
// the run of rows that fits one page; PrintBand repeats it for each column group before the next
// band begins. YOffset carries the used height from one part to the next.
void TPrintDBGridEh::TRun::Body()
{
    YOffset = 0;
    PrintFormattedText(Owner->FBeforeGridText.get(), YOffset);
    // The opening text may fill the space down to where no row fits; the grid then starts at the
    // top of a new page.
    if (YOffset >= PageBox.Bottom - PageBox.Top) {
        NewPage();
        YOffset = 0;
    }
    TPolyBookmark pos = StartPosition();
    for (;;) {
        const TPolyBookmark next = MeasureBand(pos, PageBox.Top + YOffset, PageBox.Bottom);
        const Integer end = PrintBand(pos);
        // Counted from the top of the area between the heads, because the closing text is laid out
        // there and not in the rows' area under the titles.
        YOffset = end - ContentBox.Top + LineWidth;
        if (next.EOF_)
            break;
        // Just the first band can share its page with the opening text; the following bands start
        // at the top.
        YOffset = 0;
        pos = next;
    }
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->GetBrush()->SetColor(clWhite);
    PrintFormattedText(Owner->FAfterGridText.get(), YOffset);
}

void TPrintDBGridEh::TRun::PrintFormattedText(TRichEditStrings* Text, Integer& Offset)
{
    if (!Text || Text->GetCount() == 0)
        return;
    TCustomRichEdit* edit = Text->GetRichEdit();
    // The rich edit lays text out in twips, 1440 to the inch: 300 pixels at 600 per inch become
    // 720.
    const RECT twips{ContentBox.Left * 1440 / PpiX, ContentBox.Top * 1440 / PpiY,
                     ContentBox.Right * 1440 / PpiX, ContentBox.Bottom * 1440 / PpiY};
    // Without a range this message drops the formatting the edit has cached from another run or
    // device. The guard below sends it again at the end, also after an exception.
    edit->Perform(EM_FORMATRANGE, 0, 0);
    struct TClearCache {
        TCustomRichEdit* Edit;
        ~TClearCache() { Edit->Perform(EM_FORMATRANGE, 0, 0); }
    } clear{edit};
    const Integer length = edit->GetTextLength();
    Integer start = 0;
    for (;;) {
        FORMATRANGE range;
        range.hdc = DC();
        range.hdcTarget = VP->GetHandle();
        range.rc = twips;
        range.rc.Top += Offset * 1440 / PpiY;
        range.rcPage = range.rc;
        range.chrg.cpMin = start;
        range.chrg.cpMax = -1;
        // The message returns the first character that did not fit, where the next page goes on.
        // While counting, the text is laid out without being drawn.
        const Integer next = Integer(edit->Perform(EM_FORMATRANGE, Counting ? 0 : 1,
                                                   reinterpret_cast<LPARAM>(&range)));
        if (next <= start) {
            // Not even one line fitted below what the page holds already:
            // the text goes on atop the next page; on an empty page it ends.
            if (Offset > 0 && next == start && start < length) {
                NewPage();
                Offset = 0;
                continue;
            }
            break;
        }
        // The edit sets the bottom to where the text ended; converted back to pixels, it tells the
        // next part where to begin.
        Offset = range.rc.Bottom * PpiY / 1440 - ContentBox.Top;
        if (next >= length || next == -1)
            break;
        NewPage();
        Offset = 0;
        start = next;
    }
}

// Handling messages costs a poll of the event sources even when nothing
// waits: after every cell it took a fifth of the run. Every 10 ms keeps a
// Stop button as quick to answer.
void TPrintDBGridEh::TRun::ProcessWaitingMessages()
{
    const auto now = std::chrono::steady_clock::now();
    // Handling messages is what lets the user stop the run; PrintBand looks for that before each
    // group.
    if (now - LastMessages < std::chrono::milliseconds(10) || !Application)
        return;
    LastMessages = now;
    Application->ProcessMessages();
}

// ---- Rows to print -------------------------------------------------------------------------

namespace {
// The first footer row, or the end at once when the grid has none.
TPolyBookmark FooterStart(Integer FooterRows) { return {"0", false, FooterRows == 0}; }
} // namespace

// Moves the dataset to the first record to print and returns its position. An empty dataset, or a
// record selection with nothing in it, leads straight to the footers.
TPolyBookmark TPrintDBGridEh::TRun::StartPosition()
{
    DataSet->First();
    if (DataSet->GetEof())
        return FooterStart(Grid->GetFooterRowCount());
    TDBGridEhSelection* selection = Grid->GetSelection();
    if (SelType == gstRecordBookmarks) {
        TBookmarkListEh* rows = selection->GetRows();
        // With selected records the run starts at the user's current record if it is among them,
        // else at the first in the list.
        if (!StartBookmark.empty() && rows->IndexOf(StartBookmark) >= 0)
            DataSet->GotoBookmark(StartBookmark);
        else if (rows->GetCount() > 0)
            DataSet->GotoBookmark(rows->GetItem(0));
        else
            return FooterStart(Grid->GetFooterRowCount());
    } else if (SelType == gstRectangle) {
        DataSet->GotoBookmark(selection->GetRect()->GetTopRow());
    }
    return {DataSet->GetBookmark(), true, false};
}

// A footer row has a number as its key, not a bookmark, so the dataset stays where it is.
void TPrintDBGridEh::TRun::GoTo(const TPolyBookmark& Pos)
{
    if (Pos.InDS && !Pos.EOF_)
        DataSet->GotoBookmark(Pos.Key);
}

// Moves both Pos and the dataset. For records it goes on from the dataset's own position, so the
// caller must have the dataset on Pos, by GoTo or by the previous step. Two footer rows pass as
// "0", "1" and then the end.
void TPrintDBGridEh::TRun::Advance(TPolyBookmark& Pos)
{
    const Integer footerRows = Grid->GetFooterRowCount();
    if (Pos.EOF_)
        return;
    if (!Pos.InDS) {
        const Integer n = StrToInt(Pos.Key);
        if (n < footerRows - 1)
            Pos = TPolyBookmark{IntToStr(n + 1), false, false};
        else
            Pos = TPolyBookmark{"0", false, true};
        return;
    }
    bool toFooters = false;
    if (SelType == gstRecordBookmarks) {
        // Selected records follow one another by their place in the selection list, not by the
        // order of the dataset.
        TBookmarkListEh* rows = Grid->GetSelection()->GetRows();
        const Integer index = rows->IndexOf(DataSet->GetBookmark());
        if (index == rows->GetCount() - 1)
            toFooters = true;
        else
            DataSet->GotoBookmark(rows->GetItem(index < 0 ? 0 : index + 1));
    } else {
        DataSet->Next();
        if (DataSet->GetEof())
            toFooters = true;
        else if (SelType == gstRectangle &&
                 DataSet->CompareBookmarks(DataSet->GetBookmark(),
                                           Grid->GetSelection()->GetRect()->GetBottomRow()) > 0)
            toFooters = true;
    }
    if (toFooters)
        Pos = FooterStart(footerRows);
    else
        Pos = TPolyBookmark{DataSet->GetBookmark(), true, false};
}

// Adds the dataset's current record to the totals, so it must run once per printed record.
// MeasureBand does this and not PrintBand, which visits the same records again for each column
// group.
void TPrintDBGridEh::TRun::AddFooterSums()
{
    const Integer footerRows = Grid->GetFooterRowCount();
    const std::size_t count = Columns.size();
    for (Integer r = 0; r < footerRows; ++r)
        for (std::size_t c = 0; c < count; ++c) {
            TColumnEh* column = Columns[c];
            TColumnFooterEh* footer = column->UsedFooter(r);
            const TFooterValueType type = footer->GetValueType();
            if (type != fvtSum && type != fvtCount)
                continue;
            const String name =
                footer->GetFieldName().empty() ? column->GetFieldName() : footer->GetFieldName();
            TField* field = DataSet->FindField(name);
            if (!field)
                continue;
            TSumTotal& sum = FooterSums[std::size_t(r) * count + c];
            // Totals are kept in scaled units, so one counted record adds one whole Scale and
            // FooterText can read counts and sums in the same way.
            if (type == fvtCount)
                sum.Scaled += Currency::Scale;
            else
                SumAddFieldValue(sum, field); // a Null or text in a REAL column adds nothing
        }
}

// Finds the rows that fit between Top and Bottom and returns the first that does not, where the
// next band starts. RowHeights and Fits describe the band for PrintBand. All columns are measured,
// whatever their group, so a row is equally high on each of its pages.
TPolyBookmark TPrintDBGridEh::TRun::MeasureBand(const TPolyBookmark& Pos, Integer Top,
                                                 Integer Bottom)
{
    RowHeights.clear();
    Fits.clear();
    GoTo(Pos);
    TPolyBookmark local = Pos;
    Integer y = Top;
    for (;;) {
        Integer height = MinRowHeight;
        const std::size_t fits = Fits.size();
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            const TRect box(0, 0, ClippedWidths[c], 0);
            height = std::max(height, PrintCell(Integer(c), box, local, -1, true));
            Fits.push_back(LastFits);
        }
        y += height;
        // A row that crosses the bottom is given up, its Fits entries removed and its sums not yet
        // added, so the next band counts it once. From 100 to 1000, rows of 300 end at 400, 700
        // and 1000; the fourth would end at 1300 and is left for later. With nothing to print, one
        // empty row is still kept.
        if ((y > Bottom || local.EOF_) && !RowHeights.empty()) {
            Fits.resize(fits);
            return local;
        }
        if (local.InDS && !local.EOF_)
            AddFooterSums();
        // Reached by the first row of a band alone. It must be kept even if it is too tall, or the
        // run would not get any further: from 100 to 1000, a row of 1200 is cut to 900.
        if (y > Bottom) {
            height -= y - Bottom; // cut at the page's bottom: its texts are clipped
            std::fill(Fits.begin() + std::ptrdiff_t(fits), Fits.end(), char(0));
        }
        RowHeights.push_back(height);
        Advance(local);
    }
}

// Prints one measured band, one page per column group, and returns the bottom of its last row.
// Rows have the same heights in each group, so the result does not depend on which group came
// last.
Integer TPrintDBGridEh::TRun::PrintBand(const TPolyBookmark& Pos)
{
    Integer end = PageBox.Top + YOffset;
    const bool rtl = Grid->UseRightToLeftAlignment();
    for (Integer g = 0; g < Integer(Groups.size()); ++g) {
        // Raises a silent exception, which takes the run through its undo steps.
        if (VP->GetAborted())
            Abort();
        // The first group uses the page already begun, which may hold the opening text; the other
        // groups need pages of their own.
        if (FirstPage)
            FirstPage = false;
        else
            NewPage();
        LinePoints.clear();
        LineCounts.clear();
        // The previous group and the measuring left the dataset further on, so each group goes
        // back to the band's first row.
        GoTo(Pos);
        Integer y = PageBox.Top + YOffset;
        DrawTitleBlock(g, y - TitlesHeight);
        DrawTitles(g, y);
        TPolyBookmark local = Pos;
        const Integer first = GroupFirst(g), last = Groups[g];
        for (std::size_t j = 0; j < RowHeights.size(); ++j) {
            Integer x = PageBox.Left;
            const Integer rowBottom = y + RowHeights[j];
            for (Integer c = first; c <= last; ++c) {
                TRect box(x, y, x + ClippedWidths[c], rowBottom);
                // Mirrors the cell within the page box: in a box from 100 to 1100, a cell from 100
                // to 300 is shifted by 1200 - 400 = 800 to 900 to 1100.
                if (rtl) {
                    const Integer shift = PageBox.Right + PageBox.Left - box.Left - box.Right;
                    box.Left += shift;
                    box.Right += shift;
                }
                // MeasureBand stored one entry per row and column over all columns, hence the full
                // column count here, not the group's. The flag is cleared after the cell so that
                // it does not affect titles and heads.
                NoClip = Fits[j * Columns.size() + std::size_t(c)] != 0;
                PrintCell(c, box, local, Integer(j), false);
                NoClip = false;
                // Cells add their bottom and right edges, so the leftmost one must add the left
                // edge too; in a right-to-left grid that is the group's last column.
                const bool outer = rtl ? c == last : c == first;
                if (outer)
                    AddLine({{box.Left, box.Top},
                             {box.Left, box.Bottom},
                             {box.Right, box.Bottom},
                             {box.Right, box.Top}});
                else
                    AddLine({{box.Left, box.Bottom}, {box.Right, box.Bottom}, {box.Right, box.Top}});
                x += ClippedWidths[c];
                if (!Counting)
                    ProcessWaitingMessages();
            }
            // No step past the last row: the position is still needed for the rows left in the
            // band, and nothing is read after them.
            if (j + 1 == RowHeights.size())
                end = rowBottom;
            else {
                Advance(local);
                y = rowBottom;
            }
        }
        // Drawn last, so the lines lie over the cell backgrounds.
        if (!Counting)
            DrawLines();
    }
    return end;
}
