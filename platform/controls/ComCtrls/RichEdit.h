#pragma once
// The rich edit control: TCustomRichEdit, TRichEdit.
//
// A multi-line edit of formatted text (RichText.h) over a document kept in
// the private state, so no Qt type shows here. Its DefaultHandler is the
// rich edit's window procedure: the EM_ messages below and the edit ones it
// shares with the memo (EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_GETLINECOUNT,
// EM_LINEINDEX, EM_LINELENGTH, EM_LINEFROMCHAR, EM_GETLINE, EM_POSFROMCHAR,
// EM_CHARFROMPOS, EM_GETMODIFY, EM_SETMODIFY, EM_SETREADONLY, EM_CANUNDO,
// EM_UNDO), WM_GETTEXT, WM_SETTEXT, WM_SETREDRAW, painting, typing, the
// caret, mouse and keys, WM_CUT/COPY/PASTE/CLEAR/UNDO (the clipboard holds
// plain text).
//
// Positions count UTF-16 units and a paragraph break as one unit. A line is
// a paragraph: wrapping on the screen does not change the line numbers, so
// the hidden control that prints formatted text numbers its lines as the
// visible one does. Texts in and out of messages are UTF-8; a paragraph
// break reads as CR LF, and CR, LF or CR LF each make one.

#include "platform/classes/Persistent.h"
#include "platform/controls/ComCtrls/RichText.h"
#include "platform/controls/Controls.h"
#include "platform/controls/StdCtrls/Edit.h"
#include "platform/rtl/System.h"

#include <memory>

class TStream;
class TStrings;

// ---- Messages and their records --------------------------------------------------------
inline constexpr Cardinal EM_EXGETSEL = WM_USER + 52;
inline constexpr Cardinal EM_EXLINEFROMCHAR = WM_USER + 54;
inline constexpr Cardinal EM_EXSETSEL = WM_USER + 55;
inline constexpr Cardinal EM_FORMATRANGE = WM_USER + 57;
inline constexpr Cardinal EM_GETEVENTMASK = WM_USER + 59;
inline constexpr Cardinal EM_SETEVENTMASK = WM_USER + 69;
inline constexpr Cardinal EM_STREAMIN = WM_USER + 73;
inline constexpr Cardinal EM_STREAMOUT = WM_USER + 74;
inline constexpr Cardinal EM_GETTEXTRANGE = WM_USER + 75;
inline constexpr Cardinal EM_FINDTEXTEX = WM_USER + 79;

// EM_SETEVENTMASK: which notifications the control sends.
inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;
inline constexpr Word EN_SELCHANGE = 0x0702; // WM_NOTIFY code

// EM_FINDTEXT(EX) options (wParam). Searches go forward from the start.
inline constexpr WPARAM FR_DOWN = 0x00000001;
inline constexpr WPARAM FR_WHOLEWORD = 0x00000002;
inline constexpr WPARAM FR_MATCHCASE = 0x00000004;

// EM_STREAMIN / EM_STREAMOUT formats (wParam).
inline constexpr WPARAM SF_TEXT = 0x0001;
inline constexpr WPARAM SF_RTF = 0x0002;

// cpMax -1: to the end of the text.
struct CHARRANGE {
    LongInt cpMin = 0;
    LongInt cpMax = 0;
};

struct FINDTEXTEX {
    CHARRANGE chrg;                  // where to look; cpMax -1: to the end
    const char* lpstrText = nullptr; // UTF-8
    CHARRANGE chrgText;              // the match found
};

struct TEXTRANGE {
    CHARRANGE chrg;
    char* lpstrText = nullptr; // large enough for the range in UTF-8 and a zero
};

// EM_FORMATRANGE: rc and rcPage in twips (1440 an inch) on hdc; the layout
// is made for hdcTarget (hdc when none). The answer is the first character
// that did not fit (the end of the range when all did), and rc.bottom tells
// how far the text went.
struct FORMATRANGE {
    HDC hdc = nullptr;
    HDC hdcTarget = nullptr;
    RECT rc{};
    RECT rcPage{};
    CHARRANGE chrg;
};

// EM_STREAMIN asks the callback for bytes, EM_STREAMOUT hands it bytes; the
// callback answers 0 to go on and sets *Done to the bytes it moved (0 at
// the end of the input).
using EDITSTREAMCALLBACK = DWORD (*)(ULONG_PTR Cookie, Byte* Buffer, LongInt Count, LongInt* Done);
struct EDITSTREAM {
    ULONG_PTR dwCookie = 0;
    DWORD dwError = 0; // nonzero after a failure
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};

// EDITSTREAM errors the control sets itself.
inline constexpr DWORD RichStreamNotRichText = 1; // SF_RTF input without "{\rtf"
inline constexpr DWORD RichStreamDamaged = 2;     // the text read so far was kept
inline constexpr DWORD RichStreamCallback = 3;    // the callback answered nonzero

// ---- Texts ------------------------------------------------------------------------------
inline constexpr const char* SRichEditInsertError = "RichEdit line insertion error";
inline constexpr const char* SRichEditLoadFail = "Failed to Load Stream";
inline constexpr const char* SRichEditSaveFail = "Failed to Save Stream";

// ---- TCustomRichEdit --------------------------------------------------------------------

class TCustomRichEdit;

// What a form description sees as Lines: a persistent that streams the
// lines as plain text in its Strings property, as a memo's do.
class TRichEditLines : public TPersistent {
    STATION_CLASS(TRichEditLines, TPersistent)

public:
    explicit TRichEditLines(TCustomRichEdit* Edit) : FEdit(Edit) {}
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler* Filer) override;
    TPersistent* GetOwner() const override;
    TStrings* GetStrings() const;

private:
    TCustomRichEdit* FEdit;
};

// Which parts of a TRichTextFormat SetSelFormat applies.
STATION_ENUM(TRichFormatPart, rfpFace, rfpSize, rfpBold, rfpItalic, rfpUnderline, rfpStrikeOut,
             rfpColor);
using TRichFormatParts = TSet<TRichFormatPart>;

class TCustomRichEdit : public TWinControl {
    STATION_CLASS(TCustomRichEdit, TWinControl)

public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;
    static void Publish(TPublisher<TCustomRichEdit>& p);

    // Lines: one string a paragraph; Count leaves out an empty last one.
    // Insert at a line past the last adds a break and the text after it;
    // LoadFromStream reads rich text, or plain text when the stream is not
    // rich text; SaveToStream writes rich text (plain with PlainText).
    // Changes inside BeginUpdate/EndUpdate notify once, at the end.
    TStrings* GetLines() const { return FLines.get(); }
    void SetLines(TStrings* Value);
    TRichEditLines* GetLinesStore() const { return FLinesStore.get(); }
    void SetLinesStore(TRichEditLines* Value);

    bool GetPlainText() const { return FPlainText; }
    void SetPlainText(bool Value) { FPlainText = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool GetModified();
    void SetModified(bool Value);

    Integer GetTextLength();
    Integer GetSelStart();
    void SetSelStart(Integer Value);
    Integer GetSelLength();
    void SetSelLength(Integer Value);
    String GetSelText();
    // Replaces the selection; the caret ends after the new text.
    void SetSelText(const String& Value);
    void SelectAll();
    void ClearSelection();
    void Clear();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();

    // The position of Text found in [Start, Start + Length) (Length -1: to
    // the end), or -1.
    Integer FindText(const String& Text, Integer Start, Integer Length, bool MatchCase,
                     bool WholeWord);

    // The whole formatted text, and the format of the selection (of the
    // character before the caret when nothing is selected).
    TRichTextDocument GetDocument() const;
    void SetDocument(const TRichTextDocument& Value);
    TRichTextFormat GetSelFormat();
    // Applies the given parts of Format to the selection; with nothing
    // selected, to what is typed next.
    void SetSelFormat(const TRichTextFormat& Format, TRichFormatParts Parts);
    // The alignment of the paragraph holding the selection's start; setting
    // aligns every paragraph the selection touches.
    TAlignment GetParagraphAlignment();
    void SetParagraphAlignment(TAlignment Value);

    // Whole-text streams: rich text, or plain text (CR LF between
    // paragraphs). A failing stream raises EOutOfResources.
    void LoadFromStream(TStream* Stream, bool Plain);
    void SaveToStream(TStream* Stream, bool Plain);

    TNotifyEvent OnChange;
    // Detach it (nullptr) while many changes run; sent with ENM_SELCHANGE.
    TNotifyEvent OnSelectionChange;

    void DefaultHandler(TMessage& Message) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void Change();
    virtual void SelectionChange();
    void CNCommand(TWMCommand& Message);
    void CNNotify(TMessage& Message);
    void CMFontChanged(TMessage& Message);
    void CMColorChanged(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void KeyPress(Char& Key) override;
    void WMGetDlgCode(TMessage& Message);

private:
    STATION_MESSAGES(TCustomRichEdit)
    struct TRichState;

    std::unique_ptr<TRichState> FRich; // the document and the window's state (RichEdit_p.h)
    std::unique_ptr<TStrings> FLines;
    std::unique_ptr<TRichEditLines> FLinesStore;
    TBorderStyle FBorderStyle = bsSingle;
    TScrollStyle FScrollBars = ssNone;
    bool FPlainText = false;
    bool FReadOnly = false;
    bool FHideSelection = true;
    bool FWordWrap = true;
    bool FWantTabs = false;
    bool FWantReturns = true;
    bool FCreating = false;

    friend struct TRichEditWindow;
    friend class TRichEditStringsView;
};

class TRichEdit : public TCustomRichEdit {
    STATION_CLASS(TRichEdit, TCustomRichEdit)

public:
    using TCustomRichEdit::TCustomRichEdit;
};
