#pragma once
// TPreviewBox: the scroll box that shows a recorder's pages one at a time,
// at one of ten zoom modes, with a magnifier click to zoom, a hand to drag
// the page, keys and the wheel to scroll and turn pages. TDrawPanel is the
// page surface inside it, with a shadow panel 4 pixels below and right.
//
// Page layout (integer divisions; aspect = the sheet's height / width in mm):
// | mode        | panel width w                            | ranges (v, h)   | place        |
// |-------------|------------------------------------------|-----------------|--------------|
// | vm500..vm10 | page px * p * screen dpi / printer dpi / 100 | h + 16, w + 16 | centred, else 8 |
// | vmPageWidth | box width - 20 - vertical bar width      | h + 16, 0       | (8, 8)       |
// | vmFullPage  | fits the client less 8 all round         | 0, 0            | centred      |

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ScrollBox.h"
#include "platform/graphics/Graphics.h"

#include <memory>
#include <vector>

class TPrinterPreview;
class TPreviewBox;

STATION_ENUM(TViewMode, vm500, vm200, vm150, vm100, vm75, vm50, vm25, vm10, vmPageWidth,
             vmFullPage)

// The cursors registered by the unit: a magnifier over the page, a hand
// while dragging it.
TCursor PreviewMagnifierCursor();
TCursor PreviewHandCursor();

class TDrawPanel : public TCustomPanel {
    STATION_CLASS(TDrawPanel, TCustomPanel)

public:
    explicit TDrawPanel(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void WndProc(TMessage& Message) override;

private:
    TPreviewBox* Box() const;
    void DrawPage(TCanvas* Canvas, TPrinterPreview* Recorder, Integer Page);

    TPoint FMousePos; // client position at the last button press
    // The last pages played at this size, most recent first: turning back
    // and forth copies them instead of playing them again.
    struct TPageImage {
        const TPrinterPreview* Recorder = nullptr;
        Cardinal Document = 0;
        Integer Page = 0;
        std::vector<Integer> Layout; // client size, page size, offsets, font dpi
        std::unique_ptr<TBitmap> Image;
    };
    std::vector<TPageImage> FPageImages;
};

class TPreviewBox : public TScrollBox {
    STATION_CLASS(TPreviewBox, TScrollBox)
    STATION_MESSAGES(TPreviewBox)

public:
    explicit TPreviewBox(TComponent* AOwner);
    ~TPreviewBox() override;
    static void Publish(TPublisher<TPreviewBox>& p);

    TPrinterPreview* GetPrinter() const { return FPrinter; }
    // Shows another recorder (borrowed; the box's own stays its).
    void SetPrinter(TPrinterPreview* Value);
    TDrawPanel* GetPagePanel() const { return FPageShape; }
    TPanel* GetShadowPanel() const { return FShadowShape; }
    Integer GetPageCount() const { return FPageCount; }
    void SetPageCount(Integer Value) { FPageCount = Value; }
    // From 1; raised to 1 and lowered to the page count (0 without pages).
    Integer GetPageIndex() const { return FPageIndex; }
    void SetPageIndex(Integer Value);
    TViewMode GetViewMode() const { return FViewMode; }
    void SetViewMode(TViewMode Value);
    // The zoom the wheel scrolls by, in percent.
    Integer GetScalePercent() const { return FScalePercent; }

    // Without this component the setup button stays off; removal-notified.
    TComponent* GetPrinterSetupOwner() const { return FPrinterSetupOwner; }
    void SetPrinterSetupOwner(TComponent* Value);
    TNotifyEvent GetOnPrinterSetupDialog() const { return FOnPrinterSetupDialog; }
    void SetOnPrinterSetupDialog(TNotifyEvent Value) { FOnPrinterSetupDialog = Value; }
    TNotifyEvent GetOnPrinterSetupChanged() const { return FOnPrinterSetupChanged; }
    void SetOnPrinterSetupChanged(TNotifyEvent Value) { FOnPrinterSetupChanged = Value; }

    // Lays the page panel out for the view mode.
    void UpdatePageSetup();
    void UpdatePreview();
    // The print dialog over the pages, printed to the chosen range.
    void PrintDialog();
    // The setup callback, or the printer setup dialog and the after-setup
    // callback; the recorder's printer is the global one meanwhile.
    void PrinterSetupDialog();
    // The page fills the box: for the page turning of the wheel.
    bool PageFits();

    TNotifyEvent OnOpenPreviewer;
    TNotifyEvent OnPrinterPreviewChanged;

    void PrinterPreviewChanged();

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CreateParams(TCreateParams& Params) override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WMGetDlgCode(TWMGetDlgCode& Message);

private:
    friend class TDrawPanel;
    friend class TPrinterPreview; // BeginDoc resets the page index quietly
    // Aspect of the sheet: VERTSIZE and HORZSIZE in mm.
    void SheetSize(Integer& HorzMM, Integer& VertMM);

    std::unique_ptr<TPrinterPreview> FOwnPrinter;
    TPrinterPreview* FPrinter = nullptr;   // shown; FOwnPrinter unless replaced
    TPanel* FShadowShape = nullptr;        // owned by the box
    TDrawPanel* FPageShape = nullptr;      // owned by the box
    TComponent* FPrinterSetupOwner = nullptr; // free-notified
    TNotifyEvent FOnPrinterSetupDialog;
    TNotifyEvent FOnPrinterSetupChanged;
    Integer FPageCount = 0;
    Integer FPageIndex = 1;
    Integer FScalePercent = 100;
    TViewMode FViewMode = vmFullPage;
};
