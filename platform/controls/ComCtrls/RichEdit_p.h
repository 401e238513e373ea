#pragma once
// Private to the rich edit sources: the control's document and window
// state, and its window procedure split over RichEdit.cpp (messages,
// component, lines, streams), RichEditView.cpp (layout, painting, caret,
// keys, mouse) and RichEditFormatRange.cpp (rendering into a DC).
//
// The QTextDocument is the text: its positions are the control's positions
// (UTF-16 units, a paragraph break as one). The selection is a QTextCursor
// whose anchor and position are the selection's fixed and moving ends.

#include "platform/controls/ComCtrls/RichEdit.h"

#include "platform/controls/ComCtrls/RichTextDocument_p.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

// The layout EM_FORMATRANGE made last, kept until a request without data.
struct TRichFormatCache {
    std::unique_ptr<QTextDocument> Document; // a copy laid out for the target
    std::unique_ptr<QImage> Device;          // a 1x1 image at the target's resolution
    int TargetDpiX = 0, TargetDpiY = 0;
    qreal Width = 0;   // target pixels
    int Revision = -1; // of the control's document when it was made
};

struct TCustomRichEdit::TRichState {
    QTextDocument Document;
    QTextCursor Cursor{&Document};
    DWORD EventMask = ENM_CHANGE | ENM_SELCHANGE;
    int Revision = 0;   // grows with every change of the text or its formats
    bool Redraw = true; // WM_SETREDRAW
    bool Modified = false;
    Integer UpdateDepth = 0; // Lines.BeginUpdate: one change notice at the end
    Integer NotifiedAnchor = 0, NotifiedCaret = 0; // the selection EN_SELCHANGE last told
    // The view: what is scrolled out at the top, the caret, the mouse.
    Integer ScrollY = 0; // pixels
    bool HasCaret = false;
    Integer CaretHeight = 0; // pixels, of the caret made
    bool MouseSelecting = false;
    String PendingBytes; // the first bytes of a UTF-8 character arriving in WM_CHARs
    TRichFormatCache FormatCache;

    Integer Length() const { return Integer(Document.characterCount() - 1); }
};

// Margins between the client edge and the text, pixels.
inline constexpr Integer RichEditMargin = 2;

struct TRichEditWindow {
    using TState = TCustomRichEdit::TRichState;
    TCustomRichEdit& E;
    TState& S;

    // ---- Changes (RichEdit.cpp) ---------------------------------------------------------
    // After every change of the text: the view, then EN_CHANGE.
    void Changed();
    void NotifyChange();
    void NotifySelection();
    void SetSelection(Integer Anchor, Integer Caret);
    // Replaces the selection by Text (breaks made paragraphs) in the format
    // at the selection; the caret ends after it.
    void ReplaceSelection(const String& Text);
    void SetPlainText(const String& Text);
    void SetRichText(const TRichTextDocument& Text);
    bool Editable() const { return !E.FReadOnly; }
    QTextCharFormat DefaultCharFormat() const;
    void ApplyDefaultFont();

    // ---- Messages (RichEdit.cpp) --------------------------------------------------------
    bool Handle(TMessage& M);
    bool HandleLineMessage(TMessage& M);
    LRESULT StreamIn(WPARAM Format, EDITSTREAM& Stream);
    LRESULT StreamOut(WPARAM Format, EDITSTREAM& Stream);

    // ---- View (RichEditView.cpp) --------------------------------------------------------
    TRect TextRect();
    void EnsureLayout();
    TPoint CaretPoint(Integer Pos, Integer* Height = nullptr);
    Integer PosFromPoint(TPoint P);
    void ScrollCaret();
    void UpdateCaret();
    void MakeCaret();
    void DropCaret();
    void Paint(HDC DC);
    void WMPaint(TMessage& M);
    void KeyDown(Word Key);
    void TypeChar(Byte Code);
    void MouseDown(TMessage& M, bool Double);
    void MouseMove(TMessage& M);
    void MouseWheel(SmallInt Delta);
    void MoveTo(Integer Pos, bool Extend);
    bool HandleViewMessage(TMessage& M);

    // ---- Format range (RichEditFormatRange.cpp) -----------------------------------------
    LRESULT FormatRange(bool Render, FORMATRANGE* Range);
};
