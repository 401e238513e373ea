#pragma once
// Private to the edit sources: the edit window's state and its procedure,
// split over Edit.cpp (messages), EditLayout.cpp (lines, positions,
// scrolling, painting) and EditInput.cpp (changes, keys, mouse).
//
// The text is UTF-16 so that positions are UTF-16 units (Edit.h). The
// layout cuts it into display lines:
//
// | mode                          | display lines                                |
// |-------------------------------|----------------------------------------------|
// | single-line                   | one, the whole text                          |
// | multi-line, ES_AUTOHSCROLL or | one per hard line (a break is CR LF, LF or   |
// | WS_HSCROLL                    | CR; the break is no part of the line)        |
// | multi-line otherwise          | hard lines wrapped at the formatting width,  |
// |                               | after blanks or, in a word too long, anywhere|
//
// A position at a soft break (End == Next) shows at the start of the
// following line, except when the caret got there by End or by a click
// past the line's end (CaretAtLineEnd).

#include "platform/controls/StdCtrls/Edit.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <memory>
#include <vector>

struct TEditLine {
    Integer Start = 0; // first unit
    Integer End = 0;   // after the last shown unit (before the break)
    Integer Next = 0;  // first unit of the following line; the text's length for the last
    Integer XBase = 0; // index of this line's first offset in TEditState::X
    Integer Width = 0; // pixels
};

struct TCustomEdit::TEditState {
    WideString Text;
    Integer Anchor = 0;          // the fixed end of the selection
    Integer Caret = 0;           // the moving end, where the caret is
    bool CaretAtLineEnd = false; // see the table above
    Integer DesiredX = -1;       // pixels from the text's left for Up/Down; -1 none
    // One level of undo as the classic edit has: Undo swaps the text with
    // the saved one, so a second Undo redoes.
    WideString UndoText;
    Integer UndoAnchor = 0, UndoCaret = 0;
    bool HasUndo = false;
    bool UndoTyping = false;                     // consecutive typing shares one undo step
    DWORD Style = ES_LEFT | ES_AUTOHSCROLL;      // the ES_ bits
    bool HasVScroll = false, HasHScroll = false; // the window's WS_VSCROLL / WS_HSCROLL
    bool FormatRectSet = false;
    TRect FormatRect;
    Integer LeftMargin = 1, RightMargin = 1; // pixels inside the client area
    Integer ScrollX = 0;                     // pixels of text scrolled out at the left
    Integer TopLine = 0;                     // first display line shown (multi-line)
    Integer WheelRest = 0;                   // wheel delta not yet turned into lines
    bool MouseSelecting = false;
    bool HasCaret = false;
    String PendingBytes; // the first bytes of a UTF-8 character arriving in WM_CHARs
    // Layout: the display lines and, per line, the x of each position from
    // the line's start to its end (End - Start + 1 values from XBase).
    std::vector<TEditLine> Lines;
    std::vector<Integer> X;
    bool LayoutValid = false;
    Integer TextVersion = 0; // grows with every change of the layout's input
    bool Updating = false;   // Lines inside BeginUpdate: no layout until the end
    Integer LayoutWidth = 0; // the wrapping width the layout was made for
    Integer MaxWidth = 0;    // of the widest line
    Integer LineHeight = 0;
    Integer AveCharWidth = 0;
    std::unique_ptr<TCanvas> Measure;
    HDC MeasureDC = nullptr;

    ~TEditState()
    {
        if (Measure)
            Measure->SetHandle(nullptr);
        if (MeasureDC)
            DeleteDC(MeasureDC);
    }
    Integer Length() const { return static_cast<Integer>(Text.size()); }
    Integer SelStart() const { return std::min(Anchor, Caret); }
    Integer SelEnd() const { return std::max(Anchor, Caret); }
    bool MultiLine() const { return (Style & ES_MULTILINE) != 0; }
};

// ---- Text helpers (EditInput.cpp) -----------------------------------------------------------
WideString EditUtf8ToUtf16(const String& S);
String EditUtf16ToUtf8(const WideString& S);
// The length of the line break at Pos (CR LF 2, a lone CR or LF 1), 0 for none.
Integer EditBreakLength(const WideString& S, Integer Pos);
// Moves a position off the second half of a surrogate pair and from between CR and LF.
Integer EditSnapBack(const WideString& S, Integer Pos);
Integer EditNextPos(const WideString& S, Integer Pos);
Integer EditPrevPos(const WideString& S, Integer Pos);
// Word classes for double clicks and Ctrl+arrows: 0 space (and breaks), 1 word, 2 other.
int EditCharClass(char16_t C);
WideString EditApplyCase(const WideString& S, DWORD Style);
// Every line break made CR LF.
WideString EditNormalizeBreaks(const WideString& S);

inline bool EditIsLowSurrogate(char16_t C)
{
    return C >= 0xDC00 && C <= 0xDFFF;
}

// The edit window's procedure, as a friend so that it reaches the state.
struct TEditWindow {
    using TState = TCustomEdit::TEditState;
    TCustomEdit& E;
    TState& S;

    // ---- Layout (EditLayout.cpp) ----------------------------------------------------------
    TCanvas& MeasureCanvas();
    void InvalidateLayout()
    {
        S.LayoutValid = false;
        ++S.TextVersion;
    }
    void EnsureLayout();
    void LayOutParagraph(const WideString& Shown, Integer From, Integer To, Integer Next,
                         Integer WrapWidth, const std::vector<Integer>& Advance);
    WideString Shown() const;
    bool WordWraps() const;
    TRect FormatRect();
    Integer LineHeight();
    Integer LineCount();
    const TEditLine& Line(Integer Index);
    // The display line of Pos; at a soft break AtEnd picks the line it ends.
    Integer LineOfPos(Integer Pos, bool AtEnd = false);
    Integer CaretLine();
    Integer VisibleLines();
    Integer LineOriginX(Integer Index);
    Integer LineTop(Integer Index);
    Integer XInLine(Integer Index, Integer Pos);
    Integer PosX(Integer Pos);
    TPoint PosPoint(Integer Pos, bool AtEnd = false);
    Integer CharFromLineX(Integer Index, Integer X);
    Integer LineFromY(Integer Y);
    Integer TextWidth();
    void ScrollCaret();
    void ScrollVertically(Integer Lines);
    void ScrollHorizontally(Integer Pixels);
    void SetTopLine(Integer Value);
    void UpdateScrollBars();
    Integer ScrollBarMessage(int Bar, int Code, int ThumbPos);
    bool MouseWheel(SmallInt Delta);

    // ---- Caret and painting (EditLayout.cpp) ----------------------------------------------
    void UpdateCaret();
    void MakeCaret();
    void DropCaret();
    bool ShowsSelection() const;
    void Paint(HDC DC);
    void PaintLine(TCanvas& Canvas, Integer Index, const WideString& Shown);
    void WMPaint(TMessage& Message);

    // ---- State changes (EditInput.cpp) ----------------------------------------------------
    void Changed(bool KeepCaretVisible = true);
    void NotifyChange();
    void SetSelection(Integer Anchor, Integer Caret, bool AtLineEnd = false);
    void SaveUndo();
    Integer Limit() const { return E.FMaxLength > 0 ? E.FMaxLength : 0x7FFFFFFE; }
    bool ReplaceSelection(WideString Value, bool Typing, bool CanUndo);
    bool FitsWithoutScrolling(const WideString& Next);
    // The program's replacement of [From, To): no limit, no undo, caret after it.
    void ReplaceRange(Integer From, Integer To, const WideString& Value);
    bool CopySelection();
    void PasteText();
    void DeleteRange(Integer From, Integer To);
    void SetText(const WideString& Value);
    void UndoStep();
    bool Editable() const { return !(S.Style & ES_READONLY); }

    // ---- Input (EditInput.cpp) ------------------------------------------------------------
    void MoveTo(Integer Pos, bool Extend, bool AtLineEnd = false);
    Integer WordLeft(Integer Pos) const;
    Integer WordRight(Integer Pos) const;
    void MoveVertically(Integer Lines, bool Extend);
    void KeyDown(Word Key);
    void TypeChar(Byte Code);
    void MouseDown(TMessage& Message, bool Double);
    void MouseMove(TMessage& Message);

    // ---- Messages (Edit.cpp) --------------------------------------------------------------
    bool Handle(TMessage& M);
    bool HandleLineMessage(TMessage& M);
};
