// The preview window: its description, the toolbar's handlers, the page
// buttons' auto-repeat, closing during a recording and the toolbar styles.

#include "grid/PrvFrmEh.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/rtl/Format.h"

// Cleared again by the destructor of the window it points to, so a test against nullptr tells
// whether that window still exists.
TPreviewFormEh* PreviewFormEh = nullptr;

namespace {

constexpr Cardinal RepeatDelay = 400;    // ms before a held page button repeats
// Doubles as the mark of a running repeat: the page click handlers compare the timer's interval
// with it. It must therefore differ from RepeatDelay, or an ordinary click would be taken for the
// end of a repeat and turn no page.
constexpr Cardinal RepeatInterval = 100; // ms between repeats
// Pixels a captioned tool button is wide, as the form description has it:
// "Printer setup" whole in the form's font.
constexpr Integer CaptionButtonWidth = 80;

void RegisterPreviewClasses()
{
    // The static initialiser runs once, so making a second window does not register the class
    // again.
    static const bool registered = [] {
        RegisterClass(TPreviewBox::StaticClass());
        return true;
    }();
    (void)registered;
}

} // namespace

TPreviewFormEh::TPreviewFormEh(TComponent* AOwner) : TForm(AOwner)
{
    // Has to come before the description is loaded: the loader creates the preview box by its
    // class name and finds only registered classes.
    RegisterPreviewClasses();
    LoadFormDescription();
}

TPreviewFormEh::~TPreviewFormEh()
{
    // Another instance may be the one the global points to, so only its own pointer is cleared.
    if (PreviewFormEh == this)
        PreviewFormEh = nullptr;
}

// Publishes the fields and handlers under their names, by which the form description fills the
// fields and connects the events. A member renamed here must be renamed in the description too;
// the handlers use the fields without testing for nullptr.
void TPreviewFormEh::Publish(TPublisher<TPreviewFormEh>& p)
{
    STATION_FIELD(p, tbrMain);
    STATION_FIELD(p, tbtPrint);
    STATION_FIELD(p, tbtPrinterSetupDialog);
    STATION_FIELD(p, tbtScale);
    STATION_FIELD(p, tbtPrevPage);
    STATION_FIELD(p, tbtNextPage);
    STATION_FIELD(p, tbStop);
    STATION_FIELD(p, tbClose);
    STATION_FIELD(p, Splitter);
    STATION_FIELD(p, PreviewEh1);
    STATION_FIELD(p, stbMain);
    STATION_FIELD(p, imlMain);
    STATION_FIELD(p, pmnScale);
    STATION_FIELD(p, mni500);
    STATION_FIELD(p, mni200);
    STATION_FIELD(p, mni150);
    STATION_FIELD(p, mni100);
    STATION_FIELD(p, mni75);
    STATION_FIELD(p, mni50);
    STATION_FIELD(p, mni25);
    STATION_FIELD(p, mni10);
    STATION_FIELD(p, mniWidth);
    STATION_FIELD(p, mniFull);
    STATION_FIELD(p, Timer1);
    STATION_METHOD(p, FormCreate);
    STATION_METHOD(p, FormClose);
    STATION_METHOD(p, FormKeyDown);
    STATION_METHOD(p, tbtPrintClick);
    STATION_METHOD(p, tbtPrintDialogClick);
    STATION_METHOD(p, tbtPrinterSetupDialogClick);
    STATION_METHOD(p, tbtScaleClick);
    STATION_METHOD(p, tbtPrevPageClick);
    STATION_METHOD(p, tbtNextPageClick);
    STATION_METHOD(p, tbtPrevPageMouseDown);
    STATION_METHOD(p, tbtNextPageMouseDown);
    STATION_METHOD(p, tbtPrevPageMouseUp);
    STATION_METHOD(p, tbtNextPageMouseUp);
    STATION_METHOD(p, tbStopClick);
    STATION_METHOD(p, tbCloseClick);
    STATION_METHOD(p, mniScaleClick);
    STATION_METHOD(p, Timer1Timer);
    STATION_METHOD(p, SplitterCanResize);
    STATION_METHOD(p, PreviewEh1PrinterPreviewChanged);
    STATION_METHOD(p, PreviewEh1OpenPreviewer);
}

void TPreviewFormEh::FormCreate(TObject*)
{
    Splitter->OnCanResize = TSplitterCanResizeEvent(this, &TPreviewFormEh::SplitterCanResize);
    Splitter->SetResizeStyle(rsUpdate);
    // The tag is the item's view mode: mniScaleClick casts it to TViewMode, and
    // PreviewEh1PrinterPreviewChanged looks for the item whose tag equals the current mode. The
    // list must keep the order of that enumeration; mni500 gets 0, mni100 gets 3 and mniFull 9.
    Integer tag = 0;
    for (TMenuItem* item :
         {mni500, mni200, mni150, mni100, mni75, mni50, mni25, mni10, mniWidth, mniFull})
        item->SetTag(tag++);
    // Fuchsia is the mask colour: pixels of that colour in the bitmap become transparent.
    imlMain->ResourceLoad(rtBitmap, "PREVIEWTOOLSEH", clFuchsia);
}

// ---- The recording's state -------------------------------------------------------------------

void TPreviewFormEh::PreviewEh1PrinterPreviewChanged(TObject*)
{
    TPrinterPreview* recorder = PreviewEh1->GetPrinter();
    const bool printing = recorder && recorder->GetPrinting();
    // Second half of a close that FormClose put off. The flag is reset before Close, so a further
    // change event does not close again; FormClose now finds no recording and lets the window go.
    if (!printing && FCloseRequested) {
        FCloseRequested = false;
        Close();
    }
    const Integer index = PreviewEh1->GetPageIndex();
    const Integer count = PreviewEh1->GetPageCount();
    tbStop->SetEnabled(printing);
    tbClose->SetEnabled(!printing);
    // Printing needs a finished recording and at least one installed printer.
    tbtPrint->SetEnabled(!printing && recorder &&
                         recorder->GetPropPrinter()->GetPrinters()->GetCount() > 0);
    tbtPrinterSetupDialog->SetEnabled(
        !printing &&
        (PreviewEh1->GetOnPrinterSetupDialog() || PreviewEh1->GetOnPrinterSetupChanged()) &&
        PreviewEh1->GetPrinterSetupOwner());
    // Pages count from 1: on page 1 of 3 only the next button works, on page 3 of 3 only the
    // previous one, and on page 1 of 1 neither.
    tbtPrevPage->SetEnabled(index > 1);
    tbtNextPage->SetEnabled(index < count);
    stbMain->SetSimpleText(Format(SPageOfPagesEh, {index, count}));
    for (TMenuItem* item : {mni500, mni200, mni150, mni100, mni75, mni50, mni25, mni10, mniWidth,
                            mniFull})
        if (item->GetTag() == Integer(PreviewEh1->GetViewMode()))
            item->SetChecked(true);
    SetCaption(String(SPreviewEh) + " - " + (recorder ? recorder->GetTitle() : String()));
}

void TPreviewFormEh::PreviewEh1OpenPreviewer(TObject*)
{
    // A minimised window is restored first, since bringing it to the front alone would leave it
    // minimised.
    if (GetWindowState() == wsMinimized)
        SetWindowState(wsNormal);
    BringToFront();
    if (!GetVisible())
        Show();
}

void TPreviewFormEh::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_ESCAPE)
        return;
    // During a recording Escape only aborts it and the window stays open, as FCloseRequested is
    // not set here; without a recording it closes the window.
    TPrinterPreview* recorder = PreviewEh1->GetPrinter();
    if (recorder && recorder->GetPrinting())
        recorder->Abort();
    else
        Close();
}

// Closing stops a recording first; the window goes when it has ended.
void TPreviewFormEh::FormClose(TObject*, TCloseAction& Action)
{
    TPrinterPreview* recorder = PreviewEh1->GetPrinter();
    if (!recorder || !recorder->GetPrinting())
        return;
    recorder->Abort();
    FCloseRequested = true;
    // Refuses this close; PreviewEh1PrinterPreviewChanged repeats it once the recording is no
    // longer running.
    Action = caNone;
}

// ---- Toolbar -----------------------------------------------------------------------------------

void TPreviewFormEh::tbtPrintClick(TObject*)
{
    PreviewEh1->PrintDialog();
}

void TPreviewFormEh::tbtPrintDialogClick(TObject*)
{
    PreviewEh1->PrintDialog();
}

void TPreviewFormEh::tbtPrinterSetupDialogClick(TObject*)
{
    PreviewEh1->PrinterSetupDialog();
}

void TPreviewFormEh::tbtScaleClick(TObject*)
{
    // The menu opens at the button's lower left corner; Popup takes screen coordinates, hence the
    // conversion.
    const TPoint corner = tbtScale->ClientToScreen(Point(0, tbtScale->GetHeight()));
    pmnScale->Popup(corner.X, corner.Y);
}

void TPreviewFormEh::mniScaleClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    item->SetChecked(true);
    // Relies on the tags FormCreate gave the items.
    PreviewEh1->SetViewMode(TViewMode(item->GetTag()));
    PreviewEh1->UpdatePageSetup();
}

void TPreviewFormEh::tbStopClick(TObject*)
{
    if (TPrinterPreview* recorder = PreviewEh1->GetPrinter())
        recorder->Abort();
}

void TPreviewFormEh::tbCloseClick(TObject*)
{
    // Goes through FormClose like every other way of closing.
    Close();
}

// ---- Page buttons with auto-repeat ------------------------------------------------------------

// The click that ends a repeat (it has a sender, and the timer has gone
// over to its short interval) turns no page more.
void TPreviewFormEh::tbtPrevPageClick(TObject* Sender)
{
    // The timer passes nullptr and so gets past this test. A short click finds the interval still
    // at 400 and turns one page; after a hold of 400 ms or more the first tick has set it to 100,
    // and the click on release is ignored.
    if (Sender && Timer1->GetInterval() == RepeatInterval)
        return;
    PreviewEh1->SetPageIndex(PreviewEh1->GetPageIndex() - 1);
}

void TPreviewFormEh::tbtNextPageClick(TObject* Sender)
{
    if (Sender && Timer1->GetInterval() == RepeatInterval)
        return;
    PreviewEh1->SetPageIndex(PreviewEh1->GetPageIndex() + 1);
}

void TPreviewFormEh::StartRepeat(TToolButton* Button)
{
    // Setting the long delay anew also removes the mark a former repeat left in the interval, so
    // the next short click counts again.
    Timer1->SetInterval(RepeatDelay);
    Timer1->SetEnabled(true);
    FHeldButton = Button;
}

void TPreviewFormEh::StopRepeat()
{
    // The interval is left as it is: the click belonging to this release still has to see
    // RepeatInterval, whichever of the two events comes first.
    Timer1->SetEnabled(false);
    FHeldButton = nullptr;
}

void TPreviewFormEh::tbtPrevPageMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    StartRepeat(tbtPrevPage);
}

void TPreviewFormEh::tbtNextPageMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    StartRepeat(tbtNextPage);
}

void TPreviewFormEh::tbtPrevPageMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    StopRepeat();
}

void TPreviewFormEh::tbtNextPageMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    StopRepeat();
}

void TPreviewFormEh::Timer1Timer(TObject*)
{
    // The first tick comes after RepeatDelay, later ones after RepeatInterval: a button held for
    // about 750 ms turns pages at roughly 400, 500, 600 and 700 ms, four in all.
    Timer1->SetInterval(RepeatInterval);
    // A tick turns a page only while the held button has the mouse capture.
    if (!FHeldButton || !FHeldButton->GetMouseCapture())
        return;
    try {
        if (FHeldButton == tbtPrevPage)
            tbtPrevPageClick(nullptr);
        else
            tbtNextPageClick(nullptr);
    } catch (...) {
        // With the timer left running, a page that fails to show would raise its error again every
        // 100 ms.
        StopRepeat();
        throw;
    }
}

// ---- Toolbar styles ---------------------------------------------------------------------------

void TPreviewFormEh::SplitterCanResize(TObject*, Integer& NewSize, bool& Accept)
{
    Accept = true;
    // The present style is read back from the toolbar itself, so no separate field has to be kept
    // in step with it.
    const bool icons = tbrMain->GetImages() != nullptr;
    const bool captions = tbrMain->GetShowCaptions();
    const auto style = [this](bool Icons, bool Captions, Integer Width, Integer Height) {
        tbrMain->SetImages(Icons ? imlMain : nullptr);
        tbrMain->SetShowCaptions(Captions);
        tbrMain->SetButtonWidth(Width);
        tbrMain->SetButtonHeight(Height);
    };
    // One call switches one style at most: a bar with captions only that is dragged straight to 60
    // gets icons first, and captions below them on the next call. The limits for growing and
    // shrinking lie apart so that the bar does not flicker between two styles: icons only gains
    // captions at 55, but loses them again only at 41, and from 25 to 54 it stays as it is.
    if (!icons && NewSize >= 41)
        style(true, false, 39, 38);
    else if (icons && !captions && NewSize >= 55)
        style(true, true, CaptionButtonWidth, 52);
    else if (icons && !captions && NewSize <= 24)
        style(false, true, CaptionButtonWidth, 21);
    else if (icons && captions && NewSize <= 41)
        style(true, false, 39, 38);
}
