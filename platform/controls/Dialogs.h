#pragma once
// Common dialogs (files, colour, font, printing), the message dialog,
// ShowMessage and InputQuery.
//
//   TSaveDialog* save = new TSaveDialog(this);
//   save->SetFilter("Workbooks (*.xlsx)|*.xlsx|All files (*.*)|*.*");
//   save->SetDefaultExt("xlsx");
//   if (save->Execute())
//       Export(save->GetFileName());
//   if (MessageDlg("Delete the row?", mtConfirmation, mbYesNoCancel, 0) == mrYes) ...
//
// Every dialog is modal and runs on the application's message loop, so
// timers and device events keep running while it is open. The dialogs are
// Qt's (widget-based, not the desktop's native ones); the results are taken
// back into the components' properties only when the user confirms.
//
// A handler installed with SetCommonDialogHandler / SetMessageDlgHandler /
// SetInputQueryHandler answers instead of the dialog; the test harness uses
// them so that a dialog never waits for a person.

#include "platform/classes/Component.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <functional>
#include <memory>
#include <vector>

class TFont;

// ---- Texts ------------------------------------------------------------------------------
inline constexpr const char* SMsgDlgWarning = "Warning";
inline constexpr const char* SMsgDlgError = "Error";
inline constexpr const char* SMsgDlgInformation = "Information";
inline constexpr const char* SMsgDlgConfirm = "Confirm";
inline constexpr const char* SMsgDlgYes = "&Yes";
inline constexpr const char* SMsgDlgNo = "&No";
inline constexpr const char* SMsgDlgOK = "OK";
inline constexpr const char* SMsgDlgCancel = "Cancel";
inline constexpr const char* SMsgDlgAbort = "&Abort";
inline constexpr const char* SMsgDlgRetry = "&Retry";
inline constexpr const char* SMsgDlgIgnore = "&Ignore";
inline constexpr const char* SMsgDlgAll = "&All";
inline constexpr const char* SMsgDlgNoToAll = "N&o to All";
inline constexpr const char* SMsgDlgYesToAll = "Yes to &All";
inline constexpr const char* SMsgDlgHelp = "&Help";

// ---- TCommonDialog ------------------------------------------------------------------------
// Execute shows the dialog and answers true when the user confirmed.
// OnShow runs before the dialog appears, OnClose after it has gone, whether
// confirmed or not.
class TCommonDialog : public TComponent {
    STATION_CLASS(TCommonDialog, TComponent)

public:
    explicit TCommonDialog(TComponent* AOwner);
    ~TCommonDialog() override;
    static void Publish(TPublisher<TCommonDialog>& p);

    virtual bool Execute();

    Integer GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }
    // Accepted from descriptions, no effect.
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    virtual void DoShow();
    virtual void DoClose();
    // Shows the Qt dialog and takes over what the user chose; true when
    // confirmed. Runs only when no handler answers for the dialog.
    virtual bool RunDialog() = 0;
    // A confirmed choice, from the dialog or a handler: takes it over and
    // answers whether the dialog may close with it.
    virtual bool Accept() { return true; }

private:
    Integer FHelpContext = 0;
    bool FCtl3D = true;
};

// What a common-dialog handler decides.
enum TCommonDialogAnswer {
    daShow,   // show the dialog (no answer)
    daOk,     // confirmed, with the properties the handler set
    daCancel, // cancelled
};
// Answers in place of the user. The handler sets the dialog's properties as
// the user would have chosen (FileName, Color, Font, Copies ...) before
// answering daOk; the dialog then takes them over as from its window (a
// missing extension added, the printer set ...). Returns the handler it
// replaces; an empty one shows the dialogs again.
using TCommonDialogHandler = std::function<TCommonDialogAnswer(TCommonDialog* Dialog)>;
TCommonDialogHandler SetCommonDialogHandler(TCommonDialogHandler Handler);

// ---- File dialogs ----------------------------------------------------------------------------
STATION_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp,
             ofNoValidate, ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist,
             ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate,
             ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
             ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
using TOpenOptions = TSet<TOpenOption, 32>;

// One entry of a filter: "Text files (*.txt)" and its masks "*.txt;*.log".
struct TDialogFilterEntry {
    String Description;
    String Masks; // ';'-separated; "" when the filter text gave none
};
// Splits "Text files (*.txt)|*.txt|All (*.*)|*.*" into its pairs. A trailing
// description without masks (".xls") becomes an entry of its own with no
// masks; empty descriptions are kept.
std::vector<TDialogFilterEntry> ParseDialogFilter(const String& Filter);
// FileName with "." + DefaultExt appended when its name part has no
// extension. An empty DefaultExt adds nothing; a leading '.' of DefaultExt
// is not doubled.
String AddDefaultExt(const String& FileName, const String& DefaultExt);

class TOpenDialog : public TCommonDialog {
    STATION_CLASS(TOpenDialog, TCommonDialog)

public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    static void Publish(TPublisher<TOpenDialog>& p);

    // Runs OnCanClose on a confirmed choice; a refusal answers false.
    bool Execute() override;

    const String& GetFileName() const { return FFileName; }
    void SetFileName(const String& Value) { FFileName = Value; }
    // Every chosen file (one without ofAllowMultiSelect); filled by Execute.
    TStrings* GetFiles() const { return FFiles.get(); }
    const String& GetFilter() const { return FFilter; }
    void SetFilter(const String& Value) { FFilter = Value; }
    // 1-based; the filter the user left selected is stored back.
    Integer GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
    // Without a leading '.', e.g. "txt".
    const String& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
    const String& GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& Value) { FInitialDir = Value; }
    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    const TOpenOptions& GetOptions() const { return FOptions; }
    void SetOptions(const TOpenOptions& Value) { FOptions = Value; }

    TCloseQueryEvent OnCanClose;
    TNotifyEvent OnTypeChange;

protected:
    bool RunDialog() override;
    bool Accept() override;
    // The save dialog asks for a name to write.
    virtual bool IsSaveDialog() const { return false; }
    // Takes over a confirmed choice: DefaultExt, Files, ofExtensionDifferent.
    void TakeOverChoice();

private:
    std::unique_ptr<TStringList> FFiles;
    String FFileName;
    String FFilter;
    String FDefaultExt;
    String FInitialDir;
    String FTitle;
    Integer FFilterIndex = 1;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
    STATION_CLASS(TSaveDialog, TOpenDialog)

public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};

// ---- Colour dialog -----------------------------------------------------------------------------
STATION_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor,
             cdAnyColor)
using TColorDialogOptions = TSet<TColorDialogOption, 8>;

class TColorDialog : public TCommonDialog {
    STATION_CLASS(TColorDialog, TCommonDialog)

public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    static void Publish(TPublisher<TColorDialog>& p);

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // The sixteen custom colours as "ColorA=808022" ... "ColorP=FFFFFF"
    // (hexadecimal 0xBBGGRR); lines that do not read as such are left out
    // when the dialog is shown. A confirmed dialog writes all sixteen back.
    TStrings* GetCustomColors() const { return FCustomColors.get(); }
    void SetCustomColors(TStrings* Value);
    const TColorDialogOptions& GetOptions() const { return FOptions; }
    void SetOptions(const TColorDialogOptions& Value) { FOptions = Value; }

protected:
    bool RunDialog() override;

private:
    std::unique_ptr<TStringList> FCustomColors;
    TColor FColor = clBlack;
    TColorDialogOptions FOptions;
};

// Slot (0 .. 15) and colour of a "ColorA=808022" line; false when the line
// is not one.
bool ParseCustomColor(const String& Line, Integer& Slot, TColor& Color);
// "ColorA=808022" for slot 0 and 0x808022.
String FormatCustomColor(Integer Slot, TColor Color);

// ---- Font dialog
// ---------------------------------------------------------------------------------
STATION_ENUM(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly,
             fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel,
             fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly,
             fdApplyButton)
using TFontDialogOptions = TSet<TFontDialogOption, 32>;

class TFontDialog : public TCommonDialog {
    STATION_CLASS(TFontDialog, TCommonDialog)

public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    static void Publish(TPublisher<TFontDialog>& p);

    // Owned; a confirmed dialog sets name, size and style (the colour stays).
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    const TFontDialogOptions& GetOptions() const { return FOptions; }
    void SetOptions(const TFontDialogOptions& Value) { FOptions = Value; }
    // Points; with fdLimitSize a confirmed size is kept within them (0: no bound).
    Integer GetMinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(Integer Value) { FMinFontSize = Value; }
    Integer GetMaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(Integer Value) { FMaxFontSize = Value; }

protected:
    bool RunDialog() override;
    bool Accept() override;

private:
    std::unique_ptr<TFont> FFont;
    TFontDialogOptions FOptions{fdEffects};
    Integer FMinFontSize = 0;
    Integer FMaxFontSize = 0;
};

// ---- Printing dialogs
// ----------------------------------------------------------------------------
STATION_ENUM(TPrintRange, prAllPages, prSelection, prPageNums)
STATION_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp,
             poDisablePrintToFile)
using TPrintDialogOptions = TSet<TPrintDialogOption, 8>;

// Works on the global printer (Printer()): shows its settings, and on
// confirmation selects the chosen printer and sets its copies and collation
// (and, printing to a file, the PDF printer with that file).
class TPrintDialog : public TCommonDialog {
    STATION_CLASS(TPrintDialog, TCommonDialog)

public:
    explicit TPrintDialog(TComponent* AOwner);
    static void Publish(TPublisher<TPrintDialog>& p);

    // 0 shows the printer's own number of copies.
    Integer GetCopies() const { return FCopies; }
    void SetCopies(Integer Value) { FCopies = Value; }
    bool GetCollate() const { return FCollate; }
    void SetCollate(bool Value) { FCollate = Value; }
    Integer GetFromPage() const { return FFromPage; }
    void SetFromPage(Integer Value) { FFromPage = Value; }
    Integer GetToPage() const { return FToPage; }
    void SetToPage(Integer Value) { FToPage = Value; }
    Integer GetMinPage() const { return FMinPage; }
    void SetMinPage(Integer Value) { FMinPage = Value; }
    Integer GetMaxPage() const { return FMaxPage; }
    void SetMaxPage(Integer Value) { FMaxPage = Value; }
    TPrintRange GetPrintRange() const { return FPrintRange; }
    void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
    bool GetPrintToFile() const { return FPrintToFile; }
    void SetPrintToFile(bool Value) { FPrintToFile = Value; }
    // The file chosen for printing to a file ("" when not).
    const String& GetPrintFileName() const { return FPrintFileName; }
    void SetPrintFileName(const String& Value) { FPrintFileName = Value; }
    const TPrintDialogOptions& GetOptions() const { return FOptions; }
    void SetOptions(const TPrintDialogOptions& Value) { FOptions = Value; }

protected:
    bool RunDialog() override;
    // Copies, collation and the print file onto the global printer.
    bool Accept() override;

    String FPrintFileName;
    Integer FCopies = 0;
    Integer FFromPage = 0;
    Integer FToPage = 0;
    Integer FMinPage = 0;
    Integer FMaxPage = 0;
    TPrintRange FPrintRange = prAllPages;
    TPrintDialogOptions FOptions;
    bool FCollate = false;
    bool FPrintToFile = false;
};

// The page setup of the global printer: printer, paper and orientation are
// set on it when confirmed.
class TPrinterSetupDialog : public TCommonDialog {
    STATION_CLASS(TPrinterSetupDialog, TCommonDialog)

public:
    using TCommonDialog::TCommonDialog;

protected:
    bool RunDialog() override;
};

// ---- Message dialogs
// -----------------------------------------------------------------------------
STATION_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
// The order is the order of the buttons in the dialog, left to right.
STATION_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
             mbYesToAll, mbHelp)
using TMsgDlgButtons = TSet<TMsgDlgBtn, 16>;

inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// "Warning", "Error", "Information", "Confirm"; the application's title for
// mtCustom.
String MsgDlgCaption(TMsgDlgType DlgType);
// "&Yes", "&No", "OK" ...
String MsgDlgButtonCaption(TMsgDlgBtn Button);
// mrYes, mrNo, mrOk ...; mrNone for mbHelp, which does not close the dialog.
TModalResult MsgDlgButtonResult(TMsgDlgBtn Button);
// The buttons of a dialog, left to right (an empty set shows OK alone).
std::vector<TMsgDlgBtn> MsgDlgButtonList(const TMsgDlgButtons& Buttons);
// What Enter answers: OK, else Yes, else Retry, else the first button.
TModalResult MsgDlgDefaultAnswer(const TMsgDlgButtons& Buttons);
// What Escape and the close button answer: Cancel, else No, else OK, else
// mrCancel when the dialog has none of them.
TModalResult MsgDlgEscapeAnswer(const TMsgDlgButtons& Buttons);

// One message dialog as the program asked for it.
struct TMessageDlgRequest {
    String Msg;
    String Caption; // as shown: by type, or the application's title
    TMsgDlgType DlgType = mtCustom;
    TMsgDlgButtons Buttons;
    Integer HelpCtx = 0;
    Integer X = -1; // screen position of the dialog; -1: centred
    Integer Y = -1;
};

// Shows the dialog and answers the modal result of the button that closed it.
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                        Integer HelpCtx);
TModalResult MessageDlgPos(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                           Integer HelpCtx, Integer X, Integer Y);
// A dialog with OK alone, captioned with the application's title.
void ShowMessage(const String& Msg);
void ShowMessageFmt(const String& Msg, TVarRecs Params);
void ShowMessagePos(const String& Msg, Integer X, Integer Y);

// Answers in place of the user; mrNone shows the dialog. Returns the
// handler it replaces.
using TMessageDlgHandler = std::function<TModalResult(const TMessageDlgRequest& Request)>;
TMessageDlgHandler SetMessageDlgHandler(TMessageDlgHandler Handler);

// ---- Input query
// --------------------------------------------------------------------------------- Asks for a line
// of text, starting with Value. True and Value set when the user confirms; false and Value
// untouched on Cancel.
bool InputQuery(const String& Caption, const String& Prompt, String& Value);
// The text entered, or Default when cancelled.
String InputBox(const String& Caption, const String& Prompt, const String& Default);

struct TInputQueryRequest {
    String Caption;
    String Prompt;
    String Value; // what the edit starts with
};
// What an input-query handler decides.
enum TInputQueryAnswer {
    iqShow,   // show the dialog
    iqOk,     // confirmed with the handler's Value
    iqCancel, // cancelled
};
// Answers in place of the user: Value starts as the request's; on iqOk it
// is what the user entered.
using TInputQueryHandler =
    std::function<TInputQueryAnswer(const TInputQueryRequest& Request, String& Value)>;
TInputQueryHandler SetInputQueryHandler(TInputQueryHandler Handler);
