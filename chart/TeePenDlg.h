#pragma once
// The pen dialog ("Border Editor": visibility, style, width, colour, end
// style and dot spacing, changed live on the pen and all undone by Cancel),
// the button that shows a pen and opens the dialog, and the small routines
// the chart's editor forms share: creating, embedding and scaling editor
// forms, yes/no questions, number formats, moving list items, the arrow
// bitmaps, cursor names with the hand cursor, and a cursor's preview.

#include "chart/TeCanvas/EditorButtons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <initializer_list>
#include <memory>

class TBitmap;
class TChartPen;
class TPen;
class TPicture;

class TPenDialog : public TForm {
    STATION_CLASS(TPenDialog, TForm)

public:
    // Reads the form description "TPENDIALOG".
    explicit TPenDialog(TComponent* AOwner);
    ~TPenDialog() override;
    static void Publish(TPublisher<TPenDialog>& p);

    TCheckBox* CBVisible = nullptr;
    TEdit* SEWidth = nullptr;
    TLabel* LWidth = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;
    TUpDown* UDWidth = nullptr;
    TLabel* LStyle = nullptr;
    TComboFlat* CBStyle = nullptr; // the five styles, "Small Dots" after them on NT-family systems
    TButtonColor* BColor = nullptr;
    TComboFlat* CBEndStyle = nullptr; // round, square, flat
    TLabel* LSpace = nullptr;
    TEdit* ESpace = nullptr;
    TUpDown* UDSpace = nullptr;

    void FormShow(TObject* Sender);
    void CBVisibleClick(TObject* Sender);
    void SEWidthChange(TObject* Sender);
    void CBStyleChange(TObject* Sender);
    void CBStyleDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    void CBEndStyleChange(TObject* Sender);
    void ESpaceChange(TObject* Sender);
    void BColorClick(TObject* Sender);
    void BCancelClick(TObject* Sender);

    // The pen edited (a TChartPen or a plain TPen; borrowed); set before showing.
    TPen* GetEditedPen() const { return FEditedPen; }
    void SetEditedPen(TPen* Value) { FEditedPen = Value; }
    bool GetPenModified() const { return FPenModified; }

private:
    TChartPen* ChartPen() const;
    bool SmallDotsItem(Integer Index) const;
    void CheckControls();
    void EnableWidthOrSpace(bool SmallDots);

    std::unique_ptr<TChartPen> FSavedPen; // the pen as shown first; made on the first show
    bool FPenModified = false;
    TPen* FEditedPen = nullptr;
    bool FTranslated = false;
};

// Shows the pen dialog modally (without its colour button when HideColor);
// true when it closed with OK.
bool EditChartPen(TComponent* AOwner, TPen* Pen, bool HideColor = false);

// A button showing a sample of its pen, which opens the pen dialog.
class TButtonPen : public TTeeButton {
    STATION_CLASS(TButtonPen, TTeeButton)

public:
    using TTeeButton::TTeeButton;

    void LinkPen(TPen* Pen);
    TPen* GetPen() const;
    bool GetHideColor() const { return FHideColor; }
    void SetHideColor(bool Value) { FHideColor = Value; }
    // The dialog while it is open.
    TPenDialog* GetEditor() const { return FEditor; }

    // Opens the dialog on the pen; OK repaints and runs OnClick.
    void Click() override;

protected:
    void DrawSymbol(TTeeCanvas* Canvas) override;

private:
    void EditorDestroy(TObject* Sender);

    TPenDialog* FEditor = nullptr;
    TNotifyEvent FOldDestroy; // the dialog's own, called from ours
    bool FHideColor = false;
};

// ---- Editor forms ----------------------------------------------------------------------------

using TFormClass = TClassRef<TForm>;

// A form of the class for the form that holds AOwner (or AOwner itself),
// not aligned, centred and with the dialog border.
TForm* TeeCreateForm(TFormClass FormClass, TComponent* AOwner);
// Centred on the owner form when there is one, else on the screen.
void PositionToCenter(TForm* Form);
// Embeds Form into Parent as its page: borderless, at (4, up to 4), scaled
// and shown; Tag becomes the form's Tag (0 for the first form).
void AddFormTo(TForm* Form, TWinControl* Parent, Integer Tag = 0);
// Scales Form to the pixels per inch of the form it sits in.
void TeeScaleForm(TForm* Form);

void ShowControls(bool Visible, std::initializer_list<TControl*> Controls);

// ---- Questions and lists -----------------------------------------------------------------------

// Yes/No question; with a control, placed at its client origin + (20, 30).
bool TeeYesNo(const String& Message, TControl* Owner = nullptr);
// "Delete <name> ?"
bool TeeYesNoDelete(const String& Name, TControl* Owner = nullptr);
// The nine default number formats, the library's own first.
void AddDefaultValueFormats(TStrings* Items);
// The selected items (with their objects) appended to Target, removed from Source.
void MoveList(TCustomListBox* Source, TCustomListBox* Target);
void MoveListAll(TStrings* Source, TStrings* Target);
// The bitmap resources "TeeArrowUp" and "TeeArrowDown".
void TeeLoadArrowBitmaps(TBitmap* Up, TBitmap* Down);

// ---- Cursors ----------------------------------------------------------------------------------

// As the platform's cursor names, with "crTeeHand" for the hand cursor (2020).
bool TeeIdentToCursor(const String& Name, Integer& Cursor);
bool TeeCursorToIdent(Integer Cursor, String& Name);
// The cursor called "cr" + Name, else DefaultCursor.
TCursor TeeSetCursor(TCursor DefaultCursor, const String& Name);
// Every cursor name without "cr", then "TeeHand"; Cursor's name selected.
void TeeFillCursors(TComboFlat* Combo, TCursor Cursor);
// Cursor's image at the cursor size, or an empty picture when the screen
// has none for it (the built-in shapes: their images are the window system's).
void TeePreviewCursor(TCursor Cursor, TPicture* Picture);
