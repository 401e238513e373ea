#pragma once
// The edit controls: TCustomEdit, TEdit, TCustomMemo, TMemo.
//
// TCustomEdit is our own edit window, painted through the canvas; with
// ES_MULTILINE it holds several lines (TMemo sets that style). Its
// DefaultHandler is the edit's window procedure: the EM_ messages, typing,
// the caret, mouse and key selection, painting, WM_CUT/COPY/PASTE/CLEAR/
// UNDO. A subclass intercepts any of them in its message table and calls
// inherited to get the edit's handling, as with the classic edit window.
//
// Positions (SelStart, EM_GETSEL, EM_CHARFROMPOS ...) count UTF-16 units
// of the text, so a character outside the 16-bit plane counts two and no
// position ever falls inside a UTF-8 sequence; the caret never stops
// between the two halves of a pair. Text and WM_GETTEXT stay UTF-8.
//
// Line breaks: the edit makes CR LF (Enter, paste into several lines) and
// shows CR LF, a lone LF or a lone CR set by the program as a break without
// rewriting it, so a text read back is the text set.

#include "platform/classes/ClassesTypes.h"
#include "platform/classes/Persistent.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/System.h"

#include <memory>

class TCanvas;
class TStrings;

// ---- Edit styles, messages and notifications ----------------------------------------
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_OEMCONVERT = 0x0400;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;

inline constexpr Cardinal EM_GETSEL = 0x00B0;
inline constexpr Cardinal EM_SETSEL = 0x00B1;
inline constexpr Cardinal EM_GETRECT = 0x00B2;
inline constexpr Cardinal EM_SETRECT = 0x00B3;
inline constexpr Cardinal EM_SETRECTNP = 0x00B4;
inline constexpr Cardinal EM_SCROLLCARET = 0x00B7;
inline constexpr Cardinal EM_GETMODIFY = 0x00B8;
inline constexpr Cardinal EM_SETMODIFY = 0x00B9;
inline constexpr Cardinal EM_SCROLL = 0x00B5;
inline constexpr Cardinal EM_LINESCROLL = 0x00B6;
inline constexpr Cardinal EM_GETLINECOUNT = 0x00BA;
inline constexpr Cardinal EM_LINEINDEX = 0x00BB;
inline constexpr Cardinal EM_LINELENGTH = 0x00C1;
inline constexpr Cardinal EM_GETLINE = 0x00C4;
inline constexpr Cardinal EM_LINEFROMCHAR = 0x00C9;
inline constexpr Cardinal EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr Cardinal EM_REPLACESEL = 0x00C2;
inline constexpr Cardinal EM_LIMITTEXT = 0x00C5;
inline constexpr Cardinal EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr Cardinal EM_CANUNDO = 0x00C6;
inline constexpr Cardinal EM_UNDO = 0x00C7;
inline constexpr Cardinal EM_EMPTYUNDOBUFFER = 0x00CD;
inline constexpr Cardinal EM_SETREADONLY = 0x00CF;
inline constexpr Cardinal EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr Cardinal EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr Cardinal EM_SETMARGINS = 0x00D3;
inline constexpr Cardinal EM_GETMARGINS = 0x00D4;
inline constexpr Cardinal EM_GETLIMITTEXT = 0x00D5;
inline constexpr Cardinal EM_POSFROMCHAR = 0x00D6;
inline constexpr Cardinal EM_CHARFROMPOS = 0x00D7;

inline constexpr WPARAM EC_LEFTMARGIN = 0x0001;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
inline constexpr Word EC_USEFONTINFO = 0xFFFF;

inline constexpr Word EN_SETFOCUS = 0x0100;
inline constexpr Word EN_KILLFOCUS = 0x0200;
inline constexpr Word EN_CHANGE = 0x0300;
inline constexpr Word EN_UPDATE = 0x0400;
inline constexpr Word EN_MAXTEXT = 0x0501;

STATION_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);

// ---- TCustomEdit ---------------------------------------------------------------------
class TCustomEdit : public TWinControl {
    STATION_CLASS(TCustomEdit, TWinControl)
    STATION_MESSAGES(TCustomEdit)

public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;
    static void Publish(TPublisher<TCustomEdit>& p);

    // 0: no limit. Counts UTF-16 units; applies to what the user enters and
    // EM_REPLACESEL, not to Text set by the program.
    Integer GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    Char GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(Char Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    void SetAutoSize(bool Value) override;
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    Integer GetSelStart();
    void SetSelStart(Integer Value);
    Integer GetSelLength();
    void SetSelLength(Integer Value);
    String GetSelText();
    void SetSelText(const String& Value);
    void SelectAll();
    void ClearSelection();
    void Clear();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    void ClearUndo();
    bool GetCanUndo();

    TNotifyEvent OnChange;

    void DefaultHandler(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void Change();
    void DoEnter() override;
    // The height the font asks for when AutoSize is on.
    void AdjustHeight();
    // Takes the ES_ and scroll-bar styles of CreateParams: at once without a
    // window, by making the window anew with one.
    void UpdateEditStyle();

    void CNCommand(TWMCommand& Message);
    void CMFontChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);

private:
    struct TEditState;
    void EditWindowProc(TMessage& Message, bool& Handled);
    String DisplayText() const;

    std::unique_ptr<TEditState> FEdit; // the edit window's own state (Edit_p.h)
    Integer FMaxLength = 0;
    Char FPasswordChar = '\0';
    TEditCharCase FCharCase = ecNormal;
    TBorderStyle FBorderStyle = bsSingle;
    bool FReadOnly = false;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FModified = false;
    bool FCreating = false; // EN_CHANGE while the window is made is no change

    friend struct TEditWindow;
    friend class TMemoStrings;
    friend class TCustomMemo;
};

class TEdit : public TCustomEdit {
    STATION_CLASS(TEdit, TCustomEdit)

public:
    using TCustomEdit::TCustomEdit;
};

// ---- TCustomMemo ---------------------------------------------------------------------

class TCustomMemo;

// What a form description sees as a memo's Lines: a persistent that streams
// the lines as its Strings property (Lines.Strings = ('a' 'b')) and hands
// everything else to the memo's TStrings.
class TMemoLines : public TPersistent {
    STATION_CLASS(TMemoLines, TPersistent)

public:
    explicit TMemoLines(TCustomMemo* Memo) : FMemo(Memo) {}
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;
    TPersistent* GetOwner() const override;
    TStrings* GetStrings() const;

private:
    TCustomMemo* FMemo; // the memo that owns this object
};

// Streams Strings as the Strings property of a lines persistent: plain
// text, one string a line, written when it differs from Ancestor's (without
// one, when it holds a line). The memo's and the rich edit's lines share it.
void DefineLinesStrings(TFiler* Filer, TStrings* Strings, TStrings* Ancestor);

// The multi-line edits' rules for Enter and Tab: a key the edit does not
// want is dropped from KeyPress (Ctrl+Enter always passes), and the dialog
// code asks for Tab and every key only as the edit wants them.
void FilterMultiLineKey(Char& Key, bool WantReturns, bool WantTabs);
void AdjustMultiLineDlgCode(TMessage& Message, bool WantReturns, bool WantTabs);

// The multi-line edit. Lines is a live view on the window's text: Lines[i]
// is the i-th hard line (a wrapped line stays one), Count leaves out the
// empty line after a final break, and every change goes to the window.
class TCustomMemo : public TCustomEdit {
    STATION_CLASS(TCustomMemo, TCustomEdit)
    STATION_MESSAGES(TCustomMemo)

public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    static void Publish(TPublisher<TCustomMemo>& p);

    TStrings* GetLines() const { return FLines.get(); }
    void SetLines(TStrings* Value);
    // The published form of Lines (see TMemoLines).
    TMemoLines* GetLinesStore() const { return FLinesStore.get(); }
    void SetLinesStore(TMemoLines* Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value);
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    // The caret as (column, hard line), both from 0.
    TPoint GetCaretPos();
    void SetCaretPos(const TPoint& Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void KeyPress(Char& Key) override;
    void WMGetDlgCode(TMessage& Message);

private:
    std::unique_ptr<TStrings> FLines;
    std::unique_ptr<TMemoLines> FLinesStore;
    TAlignment FAlignment = taLeftJustify;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
    STATION_CLASS(TMemo, TCustomMemo)

public:
    using TCustomMemo::TCustomMemo;
};
