// The preview box and its page panel: layout for the zoom modes, painting
// a recorded page, the magnifier and the hand, keys, the wheel, the print
// and setup dialogs, and the unit's cursors.
//
// Index
//   1. Cursors
//   2. TDrawPanel
//   3. TPreviewBox: properties and layout
//   4. TPreviewBox: keys, wheel, mouse
//   5. TPreviewBox: dialogs

#include "grid/PrViewEh/PreviewBox.h"

#include "grid/PrViewEh/PrinterPreview.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// ---- 1. Cursors ------------------------------------------------------------------------------

namespace {

constexpr Integer PageMargin = 8;   // pixels around the page panel
constexpr Integer ShadowOffset = 4; // pixels the shadow lies right and below

// Registers a cursor resource under the first number from 1 whose entry is
// still the arrow that an unused number answers.
TCursor RegisterPreviewCursor(const char* Name)
{
    HCURSOR cursor = LoadCursor(nullptr, Name);
    if (!cursor)
        throw EOutOfResources("Cannot load cursor resource");
    const HCURSOR arrow = GetCursorTableEntry(crDefault);
    for (Integer i = 1; i < 32768; ++i) {
        if (GetCursorTableEntry(TCursor(i)) == arrow) {
            SetCursorTableEntry(TCursor(i), cursor);
            return TCursor(i);
        }
    }
    DestroyCursor(cursor);
    throw EOutOfResources("Too many user-defined cursors");
}

struct TPreviewCursors {
    TCursor Magnifier;
    TCursor Hand;
};

// The table owns a registered cursor but frees none at the program's end:
// the unit's shut-down takes its two back then, as the grid's unit does.
// It is registered after the cursors, so it runs while the table stands.
void FreePreviewCursors();

TPreviewCursors RegisterPreviewCursors()
{
    TPreviewCursors cursors;
    cursors.Magnifier = RegisterPreviewCursor("MAGNIFIEREH");
    try {
        cursors.Hand = RegisterPreviewCursor("HANDEH");
    } catch (...) {
        SetCursorTableEntry(cursors.Magnifier, nullptr);
        throw;
    }
    std::atexit(FreePreviewCursors);
    return cursors;
}

const TPreviewCursors& PreviewCursors()
{
    static const TPreviewCursors cursors = RegisterPreviewCursors();
    return cursors;
}

void FreePreviewCursors()
{
    SetCursorTableEntry(PreviewCursors().Magnifier, nullptr);
    SetCursorTableEntry(PreviewCursors().Hand, nullptr);
}

// Shows a cursor of the table at once, not at the next mouse message.
void ShowCursorNow(TCursor Cursor)
{
    ::SetCursor(GetCursorTableEntry(Cursor));
}

} // namespace

TCursor PreviewMagnifierCursor()
{
    return PreviewCursors().Magnifier;
}

TCursor PreviewHandCursor()
{
    return PreviewCursors().Hand;
}

// ---- 2. TDrawPanel ---------------------------------------------------------------------------

TDrawPanel::TDrawPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetColor(clWhite);
    SetCursor(PreviewMagnifierCursor());
}

TPreviewBox* TDrawPanel::Box() const
{
    return dynamic_cast<TPreviewBox*>(GetParent());
}

void TDrawPanel::CreateParams(TCreateParams& Params)
{
    TCustomPanel::CreateParams(Params);
    // The page is painted whole on every paint: no full redraw on resizing.
    Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

namespace {

// Page images kept per panel, and the largest client a page image is kept
// for (4 bytes a pixel: 8 MB; a page zoomed past it is played each time).
constexpr std::size_t KeptPageImages = 2;
constexpr Int64 LargestKeptPageImage = Int64(2) * 1024 * 1024;

} // namespace

// The recorded page's origin is the printable area's corner: the viewport
// starts where the paper's unprintable margin ends.
void TDrawPanel::DrawPage(TCanvas* Canvas, TPrinterPreview* Recorder, Integer Page)
{
    const TRect client = GetClientRect();
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->FillRect(client);
    const Integer offsetX = Recorder->PhysicalOffsetX();
    const Integer offsetY = Recorder->PhysicalOffsetY();
    const Integer fullWidth = Recorder->GetPageWidth() + 2 * offsetX;
    const Integer fullHeight = Recorder->GetPageHeight() + 2 * offsetY;
    HDC dc = Canvas->GetHandle();
    const int savedDC = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, fullWidth, fullHeight, nullptr);
    SetViewportExtEx(dc, client.Width(), client.Height(), nullptr);
    SetViewportOrgEx(dc, Integer(Int64(offsetX) * client.Width() / fullWidth),
                     Integer(Int64(offsetY) * client.Height() / fullHeight), nullptr);
    Canvas->GetFont()->SetPixelsPerInch(Recorder->FontPixelsPerInch());
    try {
        if (Page > 0)
            Recorder->DrawPage(this, Canvas, Page);
    } catch (...) {
        RestoreDC(dc, savedDC);
        throw;
    }
    RestoreDC(dc, savedDC);
}

// A completed page is played once per size into an image of the panel,
// which later paints copy; the page still being recorded is played each time.
void TDrawPanel::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    TPreviewBox* box = Box();
    TPrinterPreview* recorder = box ? box->GetPrinter() : nullptr;
    if (!recorder || client.Width() <= 0 || client.Height() <= 0) {
        canvas->GetBrush()->SetColor(clWhite);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(client);
        return;
    }
    const Integer page = box->GetPageCount() > 0 ? box->GetPageIndex() : 0;
    const bool complete = page > 0 && page <= recorder->GetPageCount() &&
                          (!recorder->GetPrinting() || page < recorder->GetPageCount());
    if (!complete || Int64(client.Width()) * client.Height() > LargestKeptPageImage) {
        DrawPage(canvas, recorder, page);
        return;
    }
    const std::vector<Integer> layout = {client.Width(),
                                         client.Height(),
                                         recorder->GetPageWidth(),
                                         recorder->GetPageHeight(),
                                         recorder->PhysicalOffsetX(),
                                         recorder->PhysicalOffsetY(),
                                         recorder->FontPixelsPerInch()};
    const auto kept = std::find_if(FPageImages.begin(), FPageImages.end(), [&](const TPageImage& i) {
        return i.Recorder == recorder && i.Document == recorder->GetDocumentNumber() &&
               i.Page == page && i.Layout == layout;
    });
    if (kept != FPageImages.end()) {
        std::rotate(FPageImages.begin(), kept, kept + 1);
    } else {
        TPageImage made;
        made.Recorder = recorder;
        made.Document = recorder->GetDocumentNumber();
        made.Page = page;
        made.Layout = layout;
        made.Image = std::make_unique<TBitmap>();
        made.Image->SetPixelFormat(pf32bit);
        made.Image->SetSize(client.Width(), client.Height());
        DrawPage(made.Image->GetCanvas(), recorder, page);
        if (FPageImages.size() >= KeptPageImages)
            FPageImages.pop_back();
        FPageImages.insert(FPageImages.begin(), std::move(made));
    }
    canvas->Draw(0, 0, FPageImages.front().Image.get());
}

void TDrawPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    FMousePos = Point(X, Y);
}

// Dragging shows the hand and scrolls by the distance moved; along an axis
// that could not scroll the remembered point follows the mouse, so the
// page does not jump when it can move again.
void TDrawPanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    TPreviewBox* box = Box();
    if (!box || !Shift.Contains(ssLeft) || !GetMouseCapture())
        return;
    if (FMousePos == Point(X, Y) && GetCursor() != PreviewHandCursor())
        return;
    SetCursor(PreviewHandCursor());
    ShowCursorNow(PreviewHandCursor());
    TControlScrollBar* vert = box->GetVertScrollBar();
    const Integer oldTop = vert->GetPosition();
    vert->SetPosition(oldTop + FMousePos.Y - Y);
    if (vert->GetPosition() == oldTop)
        FMousePos.Y = Y;
    TControlScrollBar* horz = box->GetHorzScrollBar();
    const Integer oldLeft = horz->GetPosition();
    horz->SetPosition(oldLeft + FMousePos.X - X);
    if (horz->GetPosition() == oldLeft)
        FMousePos.X = X;
}

// A click with the magnifier zooms the whole page to 150 % around the
// clicked point, or goes back to the whole page; a release after dragging
// brings the magnifier back.
void TDrawPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    TPreviewBox* box = Box();
    if (!box)
        return;
    if (Button != mbLeft || GetCursor() != PreviewMagnifierCursor()) {
        SetCursor(PreviewMagnifierCursor());
        ShowCursorNow(PreviewMagnifierCursor());
        return;
    }
    if (box->GetViewMode() != vmFullPage) {
        box->SetViewMode(vmFullPage);
        return;
    }
    const Integer oldHeight = GetHeight(), oldWidth = GetWidth();
    const Integer oldTop = GetTop(), oldLeft = GetLeft();
    box->SetViewMode(vm150);
    if (oldHeight <= 0 || oldWidth <= 0)
        return;
    box->GetVertScrollBar()->SetPosition(GetHeight() * Y / oldHeight + 2 * PageMargin - oldTop - Y);
    box->GetHorzScrollBar()->SetPosition(GetWidth() * X / oldWidth + 2 * PageMargin - oldLeft - X);
}

void TDrawPanel::WndProc(TMessage& Message)
{
    if ((Message.Msg == WM_CANCELMODE || Message.Msg == CM_CANCELMODE) &&
        GetCursor() == PreviewHandCursor())
        SetCursor(PreviewMagnifierCursor());
    TCustomPanel::WndProc(Message);
}

// ---- 3. TPreviewBox: properties and layout ----------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TPreviewBox)
STATION_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
STATION_MESSAGE_MAP_END

TPreviewBox::TPreviewBox(TComponent* AOwner) : TScrollBox(AOwner)
{
    FControlStyle.Exclude(csAcceptsControls);
    // The ranges are the layout's; the children's extent must not replace them.
    SetAutoScroll(false);
    GetVertScrollBar()->SetTracking(true);
    GetHorzScrollBar()->SetTracking(true);

    FShadowShape = new TPanel(this);
    FShadowShape->SetColor(RGB(64, 64, 64));
    FShadowShape->SetBevelOuter(bvNone);
    FShadowShape->SetEnabled(false);
    FShadowShape->SetParent(this);
    FShadowShape->SetTabOrder(0);

    FPageShape = new TDrawPanel(this);
    FPageShape->SetBevelOuter(bvNone);
    FPageShape->SetBorderStyle(bsSingle);
    FPageShape->SetParentCtl3D(false);
    FPageShape->SetCtl3D(false);
    FPageShape->SetBounds(PageMargin, PageMargin, FPageShape->GetWidth(),
                          FPageShape->GetHeight());
    FPageShape->SetParent(this);

    FOwnPrinter = std::make_unique<TPrinterPreview>();
    FOwnPrinter->SetPreviewer(this);
    FPrinter = FOwnPrinter.get();
}

TPreviewBox::~TPreviewBox()
{
    // A recorder that dies with its box is no longer the unit's.
    if (TPrinterPreview* global = SetPrinterPreview(nullptr); global != FOwnPrinter.get())
        SetPrinterPreview(global);
    FOwnPrinter->SetPreviewer(nullptr);
}

void TPreviewBox::Publish(TPublisher<TPreviewBox>& p)
{
    STATION_EVENT(p, OnOpenPreviewer);
    STATION_EVENT(p, OnPrinterPreviewChanged);
}

void TPreviewBox::CreateParams(TCreateParams& Params)
{
    TScrollBox::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
}

void TPreviewBox::SetPrinter(TPrinterPreview* Value)
{
    FPrinter = Value;
    if (FPrinter)
        FPrinter->SetPreviewer(this);
}

void TPreviewBox::PrinterPreviewChanged()
{
    if (OnPrinterPreviewChanged)
        OnPrinterPreviewChanged(this);
}

void TPreviewBox::SetPageIndex(Integer Value)
{
    Value = std::min(std::max(Value, 1), FPageCount);
    if (Value == FPageIndex)
        return;
    FPageIndex = Value;
    UpdatePreview();
    PrinterPreviewChanged();
}

void TPreviewBox::SetViewMode(TViewMode Value)
{
    if (Value != FViewMode) {
        FViewMode = Value;
        UpdatePageSetup();
    }
    PrinterPreviewChanged();
}

void TPreviewBox::SetPrinterSetupOwner(TComponent* Value)
{
    if (Value == FPrinterSetupOwner)
        return;
    if (FPrinterSetupOwner)
        FPrinterSetupOwner->RemoveFreeNotification(this);
    FPrinterSetupOwner = Value;
    if (FPrinterSetupOwner)
        FPrinterSetupOwner->FreeNotification(this);
    PrinterPreviewChanged();
}

void TPreviewBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPrinterSetupOwner)
        FPrinterSetupOwner = nullptr;
}

void TPreviewBox::UpdatePreview()
{
    Invalidate();
    FPageShape->Invalidate();
}

void TPreviewBox::SheetSize(Integer& HorzMM, Integer& VertMM)
{
    if (!FPrinter || FPrinter->NoPrinter()) {
        HorzMM = DefaultPrinterHorizontalSizeMM;
        VertMM = DefaultPrinterVerticalSizeMM;
        return;
    }
    HDC dc = FPrinter->GetPropPrinter()->GetHandle();
    HorzMM = std::max(1, GetDeviceCaps(dc, HORZSIZE));
    VertMM = std::max(1, GetDeviceCaps(dc, VERTSIZE));
}

namespace {

constexpr Integer FixedZoomPercent[] = {500, 200, 150, 100, 75, 50, 25, 10};

} // namespace

void TPreviewBox::UpdatePageSetup()
{
    if (!FPrinter)
        return;
    Integer horzMM = 0, vertMM = 0;
    SheetSize(horzMM, vertMM);
    const Integer printerPpi = std::max(1, FPrinter->GetPixelsPerInchX());
    const Integer pageWidth = FPrinter->GetPageWidth();
    TControlScrollBar* vert = GetVertScrollBar();
    TControlScrollBar* horz = GetHorzScrollBar();
    vert->SetPosition(0);
    horz->SetPosition(0);
    Integer w = 0, h = 0, left = PageMargin, top = PageMargin;
    if (FViewMode == vmPageWidth) {
        TCustomForm* form = GetParentForm(this);
        const Integer formPpi = form ? form->GetPixelsPerInch() : Screen->GetPixelsPerInch();
        w = GetWidth() - 20 - GetSystemMetrics(SM_CXVSCROLL);
        h = w * vertMM / horzMM;
        const Integer pageOnScreen = pageWidth * formPpi / printerPpi;
        FScalePercent = pageOnScreen > 0 ? w * 100 / pageOnScreen : 100;
        vert->SetRange(h + 2 * PageMargin);
        horz->SetRange(0);
    } else if (FViewMode == vmFullPage) {
        vert->SetRange(0);
        horz->SetRange(0);
        const TRect client = GetClientRect();
        h = client.Height() - 2 * PageMargin;
        w = h * horzMM / vertMM;
        if (w > client.Width() - 2 * PageMargin) {
            w = client.Width() - 2 * PageMargin;
            h = w * vertMM / horzMM;
        }
        left = (client.Width() - w) / 2;
        top = (client.Height() - h) / 2;
        FScalePercent = 100;
    } else {
        const Integer percent = FixedZoomPercent[Integer(FViewMode)];
        w = (pageWidth * percent * Screen->GetPixelsPerInch() / printerPpi) / 100;
        h = w * vertMM / horzMM;
        vert->SetRange(h + 2 * PageMargin);
        horz->SetRange(w + 2 * PageMargin);
        const TRect client = GetClientRect();
        if (client.Width() > w + 2 * PageMargin)
            left = (client.Width() - w) / 2;
        if (client.Height() > h + 2 * PageMargin)
            top = (client.Height() - h) / 2;
        FScalePercent = percent;
    }
    FPageShape->Invalidate();
    FPageShape->SetBounds(left, top, std::max(0, w), std::max(0, h));
    FShadowShape->SetBounds(left + ShadowOffset, top + ShadowOffset, std::max(0, w),
                            std::max(0, h));
}

void TPreviewBox::Resize()
{
    TScrollBox::Resize();
    if (!FPageShape)
        return;
    const TRect client = GetClientRect();
    const bool fit = FViewMode == vmPageWidth || FViewMode == vmFullPage;
    if (fit || FPageShape->GetWidth() + 2 * PageMargin < client.Width() ||
        FPageShape->GetHeight() + 2 * PageMargin < client.Height())
        UpdatePageSetup();
}

// ---- 4. TPreviewBox: keys, wheel, mouse --------------------------------------------------------

void TPreviewBox::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS;
}

// | key       | without Ctrl              | with Ctrl                  |
// |-----------|---------------------------|----------------------------|
// | Page Up   | up a screen less a step   | to the top                 |
// | Page Down | down a screen less a step | to the bottom              |
// | Up, Down  | a step                    | a screen less a step       |
// | Home      | to the left               | to the top left            |
// | End       | to the right              | to the bottom right        |
// | Left, Right | a step                  | a screen less a step       |
void TPreviewBox::KeyDown(Word& Key, TShiftState Shift)
{
    TScrollBox::KeyDown(Key, Shift);
    TControlScrollBar* vert = GetVertScrollBar();
    TControlScrollBar* horz = GetHorzScrollBar();
    const TRect client = GetClientRect();
    const bool ctrl = Shift.Contains(ssCtrl);
    const Integer vPage = client.Height() - vert->GetIncrement();
    const Integer hPage = client.Width() - horz->GetIncrement();
    const auto moveV = [vert](Integer By) { vert->SetPosition(vert->GetPosition() + By); };
    const auto moveH = [horz](Integer By) { horz->SetPosition(horz->GetPosition() + By); };
    switch (Key) {
    case VK_PRIOR:
        ctrl ? vert->SetPosition(0) : moveV(-vPage);
        break;
    case VK_NEXT:
        ctrl ? vert->SetPosition(vert->GetRange()) : moveV(vPage);
        break;
    case VK_UP:
        moveV(ctrl ? -vPage : -vert->GetIncrement());
        break;
    case VK_DOWN:
        moveV(ctrl ? vPage : vert->GetIncrement());
        break;
    case VK_HOME:
        horz->SetPosition(0);
        if (ctrl)
            vert->SetPosition(0);
        break;
    case VK_END:
        horz->SetPosition(horz->GetRange());
        if (ctrl)
            vert->SetPosition(vert->GetRange());
        break;
    case VK_LEFT:
        moveH(ctrl ? -hPage : -horz->GetIncrement());
        break;
    case VK_RIGHT:
        moveH(ctrl ? hPage : horz->GetIncrement());
        break;
    default:
        break;
    }
}

bool TPreviewBox::PageFits()
{
    return GetVertScrollBar()->GetRange() < GetClientRect().Height();
}

// With the page in view the wheel turns pages; else it scrolls by the
// wheel's lines, scaled with the zoom.
bool TPreviewBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    if (TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    const bool down = WheelDelta < 0;
    if (PageFits()) {
        SetPageIndex(FPageIndex + (down ? 1 : -1));
        return true;
    }
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    TControlScrollBar* vert = GetVertScrollBar();
    const Integer by = vert->GetIncrement() * Integer(lines) * FScalePercent / 100;
    vert->SetPosition(vert->GetPosition() + (down ? by : -by));
    return true;
}

void TPreviewBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (CanFocus())
        SetFocus();
    TScrollBox::MouseDown(Button, Shift, X, Y);
}

// ---- 5. TPreviewBox: dialogs -------------------------------------------------------------------

void TPreviewBox::PrintDialog()
{
    if (!FPrinter)
        return;
    TInstalledPrinter installed(FPrinter->GetPropPrinter());
    auto dialog = std::make_unique<TPrintDialog>(GetOwner());
    dialog->SetOptions(TPrintDialogOptions{poPageNums});
    dialog->SetMinPage(1);
    dialog->SetMaxPage(FPageCount);
    dialog->SetFromPage(1);
    dialog->SetToPage(FPageCount);
    if (!dialog->Execute() || FPageCount <= 0)
        return;
    // A range typed past the pages prints the pages there are.
    const Integer from = std::clamp(dialog->GetFromPage(), 1, FPageCount);
    const Integer to = std::clamp(dialog->GetToPage(), from, FPageCount);
    FPrinter->PrintPages(from, to);
}

void TPreviewBox::PrinterSetupDialog()
{
    if (!FPrinter)
        return;
    TInstalledPrinter installed(FPrinter->GetPropPrinter());
    if (FOnPrinterSetupDialog) {
        FOnPrinterSetupDialog(this);
        return;
    }
    auto dialog = std::make_unique<TPrinterSetupDialog>(GetOwner());
    if (!dialog->Execute())
        return;
    UpdatePageSetup();
    if (FOnPrinterSetupChanged)
        FOnPrinterSetupChanged(this);
}
