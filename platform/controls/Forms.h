#pragma once
// Forms: top-level windows built from their form description, shown
// modelessly or modally; with the application object (Application.h) and
// the screen (Screen.h) they make the unit of that name.
//
// A designed form derives from TForm and reads its description first thing
// in its constructor; components bind to its published fields, handlers to
// its published methods:
//
//   TFormSet::TFormSet(TComponent* AOwner) : TForm(AOwner)
//   {
//       LoadFormDescription();   // the resource "TFORMSET", then OnCreate
//       ...
//   }
//
// Life of a form (the events in the order they come):
//   constructor: description read, scaled, OnCreate
//   Show / Visible = true: OnShow, the window appears, OnActivate once active
//   ShowModal: like Show, then a message loop until ModalResult is set;
//     Close sets mrCancel; ending runs OnCloseQuery and OnClose, and a
//     refusal (CanClose false, Action caNone, an exception: shown in a box)
//     keeps the form open and the loop running; then it hides: OnHide
//   Close (not modal): OnCloseQuery, OnClose, then by Action hide (OnHide),
//     free later (caFree), minimize or nothing; closing the main form ends
//     Application->Run
//   freed: OnDestroy while the form is still whole, then the destructors

#include "platform/controls/Application.h"
#include "platform/controls/Screen.h"
#include "platform/controls/ScrollBox.h"
#include "platform/controls/WinControl.h"

#include <functional>
#include <memory>
#include <new>

class TCanvas;
class TControlCanvas;

STATION_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
STATION_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon, 8>;
STATION_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
             poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
STATION_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
STATION_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
STATION_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsActivated)
using TFormState = TSet<TFormStateItem, 8>;

// What closed a modal form: a button's ModalResult or the ID of a box answer.
using TModalResult = Integer;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = TDelegate<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TDelegate<void(TObject* Sender, bool& CanClose)>;

// ---- Reading a description that scales -------------------------------------------------
// What a description tells of its scale while it is read into a control
// that lays itself out as a form does (the form, the grid's calculator).
struct TDescriptionScaling {
    Integer PixelsPerInch = 0; // of the description; 0: not scaled
    Integer TextHeight = 0;    // of the description; 0: not read
    // Client size read from the description, scaled with the rest.
    Integer ClientWidth = 0;
    Integer ClientHeight = 0;
    bool ScaleWidth = false;  // ClientWidth was read
    bool ScaleHeight = false; // ClientHeight was read
    bool ScaleFont = false;   // the font was read
};

// Reads one description into Control with its alignment held and
// csReadingState set while ReadInherited runs (the control's setters note
// the client size and the font in Scaling then). Afterwards the font of a
// description made at another resolution follows the screen's, and what it
// placed (ScaleControls) and the client size read follow the ratio of the
// text height now to the one it was made with; PixelsPerInch becomes the
// screen's. Finish runs last, before the alignment resumes.
void ReadScaledDescription(TWinControl* Control, TDescriptionScaling& Scaling,
                           const std::function<void()>& ReadInherited,
                           const std::function<void(Integer M, Integer D)>& ScaleControls,
                           const std::function<void()>& Finish = {});
// Height of "0" in Font on the screen, as a description's TextHeight was
// measured; 0 when there is no screen to measure on.
Integer DescriptionTextHeight(TFont* Font);

class TCustomForm : public TWinControl {
    STATION_CLASS(TCustomForm, TWinControl)
    STATION_MESSAGES(TCustomForm)

public:
    // An empty form; a designed form reads its description with
    // LoadFormDescription.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    // Runs OnDestroy while the form is still whole, then destroys it.
    void operator delete(TCustomForm* Form, std::destroying_delete_t);

    // ---- Showing and closing ---------------------------------------------------------
    void Show();
    void Hide() { SetVisible(false); }
    // Shows the form and runs a message loop (timers and devices keep
    // running) until ModalResult is set and the close is accepted; answers
    // ModalResult. EInvalidOperation "Cannot make a visible window modal"
    // for a form already showing or disabled.
    virtual TModalResult ShowModal();
    void Close();
    // OnCloseQuery's answer (true without a handler).
    virtual bool CloseQuery();
    // Frees the form once the messages waiting now have been handled, so a
    // handler of the form may call it.
    void Release();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    const TFormState& GetFormState() const { return FFormState; }
    bool GetActive() const { return FActive; }

    // ---- Looks ------------------------------------------------------------------------------
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    const TBorderIcons& GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(const TBorderIcons& Value);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value);
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    // While the description is read the values are kept and applied (scaled)
    // at the end; otherwise the window is resized around the client area.
    Integer GetClientWidth();
    void SetClientWidth(Integer Value);
    Integer GetClientHeight();
    void SetClientHeight(Integer Value);
    TCanvas* GetCanvas() const;

    // ---- Keys and focus ----------------------------------------------------------------------
    bool GetKeyPreview() const override { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    // EInvalidOperation "Cannot focus a disabled or invisible window" for a
    // control of another form or one that cannot take the focus.
    void SetActiveControl(TWinControl* Control);
    // Makes Control the active control without moving the focus, as a
    // restored layout names it: the focus goes there when the form is next
    // activated. False (nothing changed) for a control of another form.
    bool AssignActiveControl(TWinControl* Control);
    bool SetFocusedControl(TWinControl* Control) override;
    void FocusControl(TWinControl* Control) override;
    void SetFocus() override;

    // ---- Shortcuts and actions ------------------------------------------------------------
    // A key-down the focused control's popup menus did not take: OnShortCut,
    // then the action lists the form owns; true when one ran.
    virtual bool IsShortCut(TWMKey& Message);
    // The idle update: the form's own action link, then every visible
    // action client in it.
    void UpdateActions();
    TShortCutEvent OnShortCut;

    // ---- Scaling --------------------------------------------------------------------------------
    // The resolution the description was made at (0 when not scaled).
    Integer GetPixelsPerInch() const;
    void SetPixelsPerInch(Integer Value);
    bool GetScaled() const { return FScaled; }
    void SetScaled(bool Value);
    // Height of "0" in the form's font, measured as the description's
    // TextHeight was.
    Integer GetTextHeight();
    // Accepted from descriptions, no effect.
    bool GetOldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value) { FAutoScroll = Value; }

    // ---- Events --------------------------------------------------------------------------------
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnPaint;

    // ---- Streaming
    // ---------------------------------------------------------------------------------
    void ReadState(TReader* Reader) override;
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;

protected:
    // Reads the descriptions of the form's class and its ancestors below
    // TForm (resources named after the classes: "TFORMSET"), then runs
    // OnCreate. EResNotFound "Resource TFORMSET not found" when there is
    // none. The first statement of a designed form's constructor.
    void LoadFormDescription();

    void CreateParams(TCreateParams& Params) override;
    void PaintWindow(HDC DC) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void Paint();
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();

    // Handlers (table in Forms.cpp).
    void WMClose(TMessage& Message);
    void WMActivate(TMessage& Message);
    void CMShowingChanged(TMessage& Message);
    void CMRelease(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    // An action offered by the application (LParam): the focused control,
    // the form, then every visible control of the form; Result 1 when taken.
    void CMActionExecute(TMessage& Message);
    void CMActionUpdate(TMessage& Message);

private:
    friend class TApplication;
    bool DispatchActionToControls(TMessage& Message, bool Execute);
    void SetActive(bool Value);
    void SetWindowFocus();
    void ApplyPosition();
    void FitToWorkArea();
    void CloseModal();
    void ApplyClientSize(Integer Width, Integer Height);
    void ReadTextHeight(TReader* Reader);
    void WriteTextHeight(TWriter* Writer);

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TFormState FFormState;
    TModalResult FModalResult = mrNone;
    TWinControl* FActiveControl = nullptr; // free-notified
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FActive = false;
    bool FKeyPreview = false;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    bool FAutoScroll = false;
    bool FDestroyed = false;     // OnDestroy ran
    TDescriptionScaling FScaling{96}; // made at 96 dpi unless it says
};

class TForm : public TCustomForm {
    STATION_CLASS(TForm, TCustomForm)

public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    static void Publish(TPublisher<TForm>& p);
};

// The form a control lies in (its top-level control when that is a form),
// or nil.
TCustomForm* GetParentForm(TControl* Control);
// The same, raising EInvalidOperation "Control '%s' has no parent window"
// when there is none.
TCustomForm* ValidParentForm(TControl* Control);

// True when Str marks the key's character as its accelerator ("&x"; "&&"
// is a plain '&'); letters compare without case.
bool IsAccel(Word VK, const String& Str);
