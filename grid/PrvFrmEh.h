#pragma once
// TPreviewFormEh: the preview window, a preview box under a toolbar (print,
// printer setup, scale menu, previous and next page with auto-repeat, stop,
// close) and a status line "Page n of m". PrinterPreview() makes it once,
// owned by the application; closing only hides it.
//
// Toolbar styles, switched by dragging the splitter under the bar to a new
// height s:
// | style              | switches to            | when     | buttons |
// |--------------------|------------------------|----------|---------|
// | captions only      | icons only             | s >= 41  | 39 x 38 |
// | icons only         | icons over captions    | s >= 55  | 66 x 52 |
// | icons only         | captions only          | s <= 24  | 66 x 21 |
// | icons over captions| icons only             | s <= 41  | 39 x 38 |

#include "grid/PrViewEh.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Timer.h"
#include "platform/graphics/ImgList.h"

inline constexpr const char* SPageOfPagesEh = "Page %d of %d";
inline constexpr const char* SPreviewEh = "Preview";

class TPreviewFormEh : public TForm {
    STATION_CLASS(TPreviewFormEh, TForm)

public:
    // Reads the form description "TPREVIEWFORMEH".
    explicit TPreviewFormEh(TComponent* AOwner);
    ~TPreviewFormEh() override;
    static void Publish(TPublisher<TPreviewFormEh>& p);

    TToolBar* tbrMain = nullptr;
    TToolButton* tbtPrint = nullptr;
    TToolButton* tbtPrinterSetupDialog = nullptr;
    TToolButton* tbtScale = nullptr;
    TToolButton* tbtPrevPage = nullptr;
    TToolButton* tbtNextPage = nullptr;
    TToolButton* tbStop = nullptr;
    TToolButton* tbClose = nullptr;
    TSplitter* Splitter = nullptr;
    TPreviewBox* PreviewEh1 = nullptr;
    TStatusBar* stbMain = nullptr;
    TImageList* imlMain = nullptr;
    TPopupMenu* pmnScale = nullptr;
    TMenuItem* mni500 = nullptr;
    TMenuItem* mni200 = nullptr;
    TMenuItem* mni150 = nullptr;
    TMenuItem* mni100 = nullptr;
    TMenuItem* mni75 = nullptr;
    TMenuItem* mni50 = nullptr;
    TMenuItem* mni25 = nullptr;
    TMenuItem* mni10 = nullptr;
    TMenuItem* mniWidth = nullptr;
    TMenuItem* mniFull = nullptr;
    TTimer* Timer1 = nullptr;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void tbtPrintClick(TObject* Sender);
    void tbtPrintDialogClick(TObject* Sender);
    void tbtPrinterSetupDialogClick(TObject* Sender);
    void tbtScaleClick(TObject* Sender);
    void tbtPrevPageClick(TObject* Sender);
    void tbtNextPageClick(TObject* Sender);
    void tbtPrevPageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                              Integer Y);
    void tbtNextPageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                              Integer Y);
    void tbtPrevPageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                            Integer Y);
    void tbtNextPageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                            Integer Y);
    void tbStopClick(TObject* Sender);
    void tbCloseClick(TObject* Sender);
    void mniScaleClick(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void SplitterCanResize(TObject* Sender, Integer& NewSize, bool& Accept);
    void PreviewEh1PrinterPreviewChanged(TObject* Sender);
    void PreviewEh1OpenPreviewer(TObject* Sender);

private:
    void StartRepeat(TToolButton* Button);
    void StopRepeat();

    TToolButton* FHeldButton = nullptr; // the page button that repeats while held
    bool FCloseRequested = false;       // closed while recording: hide when it ends
};

// The window PrinterPreview() made; nullptr before the first preview.
extern TPreviewFormEh* PreviewFormEh;
