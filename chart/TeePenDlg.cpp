/*
 * Edits a pen in place through a dialog, and adds a button that shows a pen and opens that dialog.
 * The pen must be set before the form shows: FormShow saves a copy in FSavedPen and fills the
 * controls, the change handlers write straight to FEditedPen and set FPenModified, and
 * BCancelClick copies the saved pen back. TButtonPen::Click runs the same cycle on its linked pen.
 * The remaining functions are separate helpers for embedding and scaling forms, asking questions,
 * moving list items and naming cursors.
 */
#include "chart/TeePenDlg.h"

#include "chart/TeCanvas/Canvas.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Startup.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/TeeProcs/Services.h"
#include "chart/Teeconst.h"
#include "platform/controls/Cursors.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/WinUser.h"
#include "platform/controls/WinUserConsts.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Windows.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The constructor of the static object below registers both classes at program start, so they can
// be found by name.
struct TPenDlgStart {
    TPenDlgStart()
    {
        RegisterClass<TPenDialog>();
        RegisterClass<TButtonPen>();
    }
};
const TPenDlgStart PenDlgStart;

// The "Small Dots" item follows the five pen styles.
constexpr Integer SmallDotsIndex = 5;

} // namespace

// ---- TPenDialog ---------------------------------------------------------------------------------

TPenDialog::TPenDialog(TComponent* AOwner) : TForm(AOwner)
{
    LoadFormDescription();
}

TPenDialog::~TPenDialog() = default;

void TPenDialog::Publish(TPublisher<TPenDialog>& p)
{
    STATION_FIELD(p, CBVisible);
    STATION_FIELD(p, SEWidth);
    STATION_FIELD(p, LWidth);
    STATION_FIELD(p, BOk);
    STATION_FIELD(p, BCancel);
    STATION_FIELD(p, UDWidth);
    STATION_FIELD(p, LStyle);
    STATION_FIELD(p, CBStyle);
    STATION_FIELD(p, BColor);
    STATION_FIELD(p, CBEndStyle);
    STATION_FIELD(p, LSpace);
    STATION_FIELD(p, ESpace);
    STATION_FIELD(p, UDSpace);
    STATION_METHOD(p, FormShow);
    STATION_METHOD(p, CBVisibleClick);
    STATION_METHOD(p, SEWidthChange);
    STATION_METHOD(p, CBStyleChange);
    STATION_METHOD(p, CBStyleDrawItem);
    STATION_METHOD(p, CBEndStyleChange);
    STATION_METHOD(p, ESpaceChange);
    STATION_METHOD(p, BColorClick);
    STATION_METHOD(p, BCancelClick);
}

// Null for a plain TPen, which has no visibility, small dots, end style or spacing to edit;
// callers then skip those settings.
TChartPen* TPenDialog::ChartPen() const
{
    return dynamic_cast<TChartPen*>(FEditedPen);
}

bool TPenDialog::SmallDotsItem(Integer Index) const
{
    return IsWindowsNT && Index == SmallDotsIndex;
}

// Small dots are set by their spacing and other styles by their width, so one pair of controls is
// enabled at a time.
void TPenDialog::EnableWidthOrSpace(bool SmallDots)
{
    EnableControls(!SmallDots, {SEWidth, UDWidth});
    EnableControls(SmallDots, {ESpace, UDSpace});
}

// Older systems draw styled pens only one pixel wide.
void TPenDialog::CheckControls()
{
    CBStyle->SetEnabled(IsWindowsNT || UDWidth->GetPosition() == 1);
}

void TPenDialog::FormShow(TObject* /*Sender*/)
{
    if (!FEditedPen)
        return;
    if (!FSavedPen)
        FSavedPen = std::make_unique<TChartPen>();
    FSavedPen->Assign(FEditedPen);
    if (TChartPen* pen = ChartPen()) {
        CBVisible->SetChecked(pen->GetVisible());
        // Visible is copied by hand here and again in BCancelClick, so undoing it does not depend
        // on what Assign carries over.
        FSavedPen->SetVisible(pen->GetVisible());
        // The count is still five only before the item has been added, so showing the form again
        // does not add it twice.
        if (IsWindowsNT && CBStyle->GetItems()->GetCount() == SmallDotsIndex)
            CBStyle->GetItems()->Add(TeeMsg_SmallDotsPen);
        if (pen->GetSmallDots()) {
            CBStyle->SetItemIndex(CBStyle->GetItems()->GetCount() - 1);
            EnableWidthOrSpace(true);
        } else {
            CBStyle->SetItemIndex(static_cast<Integer>(pen->GetStyle()));
        }
        if (IsWindowsNT)
            CBEndStyle->SetItemIndex(static_cast<Integer>(pen->GetEndStyle()));
        else
            CBEndStyle->SetVisible(false);
        UDSpace->SetPosition(static_cast<SmallInt>(pen->GetSmallSpace()));
    } else {
        CBVisible->SetVisible(false);
        CBStyle->SetItemIndex(static_cast<Integer>(FEditedPen->GetStyle()));
    }
    UDWidth->SetPosition(static_cast<SmallInt>(FEditedPen->GetWidth()));
    CheckControls();
    // The button edits the pen's Color itself, which is why BColorClick only repaints and sets the
    // flag.
    BColor->LinkProperty(FEditedPen, "Color");
    if (!FTranslated) {
        TeeTranslateControl(this);
        FTranslated = true;
    }
    // Cleared last, because filling the controls above may run their change handlers, which set
    // it. Cancel would then take an untouched pen for an edited one.
    FPenModified = false;
}

void TPenDialog::CBVisibleClick(TObject* /*Sender*/)
{
    if (!GetShowing())
        return;
    if (TChartPen* pen = ChartPen())
        pen->SetVisible(CBVisible->GetChecked());
    FPenModified = true;
}

void TPenDialog::SEWidthChange(TObject* /*Sender*/)
{
    if (!GetShowing() || !FEditedPen)
        return;
    FEditedPen->SetWidth(UDWidth->GetPosition());
    CheckControls();
    FPenModified = true;
}

// An item index doubles as the TPenStyle value, so item 3 sets the style with value 3; item 5 is
// the small dots mode instead. With nothing selected the index is -1 and the pen stays as it is.
void TPenDialog::CBStyleChange(TObject* /*Sender*/)
{
    if (!FEditedPen)
        return;
    const Integer index = CBStyle->GetItemIndex();
    TChartPen* pen = ChartPen();
    if (pen && SmallDotsItem(index)) {
        pen->SetSmallDots(true);
        EnableWidthOrSpace(true);
    } else if (index >= 0) {
        FEditedPen->SetStyle(static_cast<TPenStyle>(index));
        if (pen)
            pen->SetSmallDots(false);
        EnableWidthOrSpace(false);
    }
    FPenModified = true;
}

void TPenDialog::CBEndStyleChange(TObject* /*Sender*/)
{
    const Integer index = CBEndStyle->GetItemIndex();
    if (TChartPen* pen = ChartPen(); pen && index >= 0)
        pen->SetEndStyle(static_cast<TPenEndStyle>(index));
    FPenModified = true;
}

void TPenDialog::ESpaceChange(TObject* /*Sender*/)
{
    if (!GetShowing())
        return;
    if (TChartPen* pen = ChartPen())
        pen->SetSmallSpace(UDSpace->GetPosition());
    FPenModified = true;
}

void TPenDialog::BColorClick(TObject* /*Sender*/)
{
    // The samples show the pen's colour.
    CBStyle->Repaint();
    FPenModified = true;
}

// Puts the saved pen back if something was changed. OnChange is raised after both Assign and
// SetVisible, so the pen's user sees it fully restored.
void TPenDialog::BCancelClick(TObject* /*Sender*/)
{
    if (FPenModified && FEditedPen && FSavedPen) {
        FEditedPen->Assign(FSavedPen.get());
        if (TChartPen* pen = ChartPen()) {
            pen->SetVisible(FSavedPen->GetVisible());
            if (pen->OnChange)
                pen->OnChange(this);
        }
    }
    SetModalResult(mrCancel);
}

void TPenDialog::CBStyleDrawItem(TWinControl* /*Control*/, Integer Index, TRect Rect,
                                 TOwnerDrawState State)
{
    TCanvas* canvas = CBStyle->GetCanvas();
    canvas->FillRect(Rect);
    const TColor colour = FEditedPen ? FEditedPen->GetColor() : clBlack;
    const TColor back = State.Contains(odSelected) ? clHighlight : CBStyle->GetColor();
    TColor line = colour;
    // Compares real RGB values, since system colours such as clHighlight are symbolic. A sample
    // that would vanish into its background turns white, or black if it was white itself.
    if (ColorToRGB(colour) == ColorToRGB(back))
        line = ColorToRGB(colour) == ColorToRGB(clWhite) ? clBlack : clWhite;
    if (SmallDotsItem(Index)) {
        // Small dots are not a TPenStyle, so the pen gets a ready-made handle that already carries
        // the line colour.
        canvas->GetPen()->SetHandle(TeeCreatePenSmallDots(line, 0));
    } else {
        canvas->GetPen()->SetStyle(Index >= 0 && Index < SmallDotsIndex
                                       ? static_cast<TPenStyle>(Index)
                                       : psSolid);
        canvas->GetPen()->SetColor(line);
    }
    canvas->MoveTo(Rect.Left + 2, Rect.Top + 8);
    canvas->LineTo(Rect.Left + 30, Rect.Top + 8);
    canvas->GetBrush()->SetStyle(bsClear);
    if (Index >= 0 && Index < CBStyle->GetItems()->GetCount())
        canvas->TextOut(Rect.Left + 34, Rect.Top + 2, CBStyle->GetItems()->Get(Index));
}

// Returns true only when the dialog ends with OK. Pen is changed while the dialog is open, so the
// caller must keep it alive until this returns.
bool EditChartPen(TComponent* AOwner, TPen* Pen, bool HideColor)
{
    auto dialog = std::make_unique<TPenDialog>(AOwner);
    dialog->SetEditedPen(Pen);
    if (HideColor)
        dialog->BColor->SetVisible(false);
    return dialog->ShowModal() == mrOk;
}

// ---- TButtonPen ---------------------------------------------------------------------------------

void TButtonPen::LinkPen(TPen* Pen)
{
    LinkProperty(Pen, "");
    Invalidate();
}

TPen* TButtonPen::GetPen() const
{
    return dynamic_cast<TPen*>(GetInstance());
}

// Passes the event on to the handler it replaced, then forgets the form so that FEditor does not
// dangle.
void TButtonPen::EditorDestroy(TObject* Sender)
{
    if (FOldDestroy)
        FOldDestroy(Sender);
    FEditor = nullptr;
}

// Without a linked pen this is an ordinary click. Otherwise the inherited Click waits until the
// dialog ends with OK, so click handlers hear of an accepted edit and not of a cancelled one. A
// dialog created here is held by owned; an FEditor that was already set is used but not freed
// here.
void TButtonPen::Click()
{
    TPen* pen = GetPen();
    if (!pen) {
        TTeeButton::Click();
        return;
    }
    std::unique_ptr<TPenDialog> owned;
    if (!FEditor) {
        owned = std::make_unique<TPenDialog>(this);
        FEditor = owned.get();
        FEditor->SetEditedPen(pen);
        if (FHideColor)
            FEditor->BColor->SetVisible(false);
    }
    FOldDestroy = FEditor->OnDestroy;
    FEditor->OnDestroy = TNotifyEvent(this, &TButtonPen::EditorDestroy);
    const TModalResult result = FEditor->ShowModal();
    owned.reset(); // freed in every case
    FEditor = nullptr;
    if (result != mrOk)
        return;
    Invalidate();
    TTeeButton::Click();
}

void TButtonPen::DrawSymbol(TTeeCanvas* Canvas)
{
    TPen* pen = GetPen();
    if (!GetEnabled() || !pen)
        return;
    // Wide pens are shown 6 pixels wide, the pen left as it was.
    struct TWidthGuard {
        TPen* Pen;
        Integer Width;
        TNotifyEvent Change;
        // Runs on leaving DrawSymbol, even by an exception. The width goes back before the
        // handler, so undoing the 6 pixel limit stays silent.
        ~TWidthGuard()
        {
            Pen->SetWidth(Width);
            Pen->OnChange = Change;
        }
    } guard{pen, pen->GetWidth(), pen->OnChange};
    if (pen->GetWidth() > 6) {
        // The handler is removed before the width changes; otherwise painting would report a pen
        // change and could trigger another repaint.
        pen->OnChange = TNotifyEvent();
        pen->SetWidth(6);
    }
    Canvas->AssignVisiblePen(pen);
    Canvas->GetBrush()->SetStyle(bsClear);
    // On a button 75 wide and 25 high the sample runs from (58, 12) to (69, 12).
    const Integer y = GetHeight() / 2;
    Canvas->Line(GetWidth() - 17, y, GetWidth() - 6, y);
}

// ---- Editor forms ----------------------------------------------------------------------------

TForm* TeeCreateForm(TFormClass FormClass, TComponent* AOwner)
{
    // A control is replaced by the form it sits on, so PositionToCenter, which looks at the owner,
    // can centre the new form over that one.
    TComponent* owner = AOwner;
    if (auto* control = dynamic_cast<TControl*>(AOwner))
        if (TCustomForm* form = GetParentForm(control))
            owner = form;
    TForm* result = FormClass.Create(owner);
    result->SetAlign(alNone);
    PositionToCenter(result);
    result->SetBorderStyle(bsDialog);
    return result;
}

void PositionToCenter(TForm* Form)
{
    Form->SetPosition(dynamic_cast<TCustomForm*>(Form->GetOwner()) ? poOwnerFormCenter
                                                                   : poScreenCenter);
}

// Embeds Form as a borderless child. The parent is made visible for the moment so that Show takes
// effect, and then gets its old state back. Scaling has to follow SetParent because TeeScaleForm
// finds the host through the parent.
void AddFormTo(TForm* Form, TWinControl* Parent, Integer Tag)
{
    const bool wasVisible = Parent->GetVisible();
    Parent->SetVisible(true);
    Form->SetColor(Parent->GetColor());
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBorderIcons(TBorderIcons{});
    Form->SetTag(Tag);
    Form->SetParent(Parent);
    Form->SetLeft(4);
    // Client heights of 300 and 296 give a top of 2; a larger difference is capped at 4.
    Form->SetTop(std::min(4, std::abs(Parent->GetClientHeight() - Form->GetClientHeight()) / 2));
    TeeScaleForm(Form);
    Form->Show();
    Parent->SetVisible(wasVisible);
}

// Scales by the ratio of the host's pixels per inch to the form's: from 96 to 120 a width of 80
// becomes 100. Storing the host's value afterwards makes a second call do nothing. The zero test
// guards the divisor.
void TeeScaleForm(TForm* Form)
{
    TWinControl* host = Form->GetParent();
    while (host && !dynamic_cast<TForm*>(host))
        host = host->GetParent();
    auto* hostForm = dynamic_cast<TForm*>(host);
    if (!hostForm || hostForm->GetPixelsPerInch() == Form->GetPixelsPerInch() ||
        Form->GetPixelsPerInch() == 0)
        return;
    Form->ScaleBy(hostForm->GetPixelsPerInch(), Form->GetPixelsPerInch());
    Form->SetPixelsPerInch(hostForm->GetPixelsPerInch());
}

void ShowControls(bool Visible, std::initializer_list<TControl*> Controls)
{
    for (TControl* control : Controls)
        if (control)
            control->SetVisible(Visible);
}

// ---- Questions and lists -----------------------------------------------------------------------

bool TeeYesNo(const String& Message, TControl* Owner)
{
    Screen->SetCursor(crDefault);
    const TMsgDlgButtons buttons{mbYes, mbNo};
    if (!Owner)
        return MessageDlg(Message, mtConfirmation, buttons, 0) == mrYes;
    const TPoint at = Owner->ClientToScreen(TPoint{20, 30});
    return MessageDlgPos(Message, mtConfirmation, buttons, 0, at.X, at.Y) == mrYes;
}

bool TeeYesNoDelete(const String& Name, TControl* Owner)
{
    return TeeYesNo(Format(TeeMsg_SureToDelete, {Name}), Owner);
}

void AddDefaultValueFormats(TStrings* Items)
{
    // In such formats the part after the semicolon is for negative numbers, so -1234.5 reads
    // (1,234.50).
    for (const String& format :
         {TeeMsg_DefValueFormat, String("0"), String("0.0"), String("0.#"), String("#.#"),
          String("#,##0.00;(#,##0.00)"), String("00e-0"), String("#.0 \"x10\" E+0"),
          String("#.# x10E-#")})
        Items->Add(format);
}

// Copies upwards to keep the order, then deletes downwards so that the indexes still to be visited
// do not shift. With items 1 and 3 selected, deleting 1 first would move 3 to 2.
void MoveList(TCustomListBox* Source, TCustomListBox* Target)
{
    TStrings* from = Source->GetItems();
    for (Integer i = 0; i < from->GetCount(); ++i)
        if (Source->GetSelected(i))
            Target->GetItems()->AddObject(from->Get(i), from->GetObjects(i));
    for (Integer i = from->GetCount() - 1; i >= 0; --i)
        if (Source->GetSelected(i))
            from->Delete(i);
}

// The lists must be different objects: adding to the list being read would raise its count on each
// pass and the loop would not end.
void MoveListAll(TStrings* Source, TStrings* Target)
{
    for (Integer i = 0; i < Source->GetCount(); ++i)
        Target->AddObject(Source->Get(i), Source->GetObjects(i));
    Source->Clear();
}

void TeeLoadArrowBitmaps(TBitmap* Up, TBitmap* Down)
{
    TeeLoadBitmap(Up, "TeeArrowUp", "");
    TeeLoadBitmap(Down, "TeeArrowDown", "");
}

// ---- Cursors ----------------------------------------------------------------------------------

namespace {
const char* const TeeHandName = "crTeeHand";
} // namespace

// The chart's own hand cursor is matched first, and other names go to the standard lookup.
bool TeeIdentToCursor(const String& Name, Integer& Cursor)
{
    if (Name == TeeHandName) {
        Cursor = crTeeHand;
        return true;
    }
    return IdentToCursor(Name, Cursor);
}

bool TeeCursorToIdent(Integer Cursor, String& Name)
{
    if (Cursor == crTeeHand) {
        Name = TeeHandName;
        return true;
    }
    return CursorToIdent(Cursor, Name);
}

// Name comes without its prefix, so HandPoint is looked up as crHandPoint. An unknown name gives
// DefaultCursor.
TCursor TeeSetCursor(TCursor DefaultCursor, const String& Name)
{
    Integer cursor = DefaultCursor;
    return TeeIdentToCursor("cr" + Name, cursor) ? static_cast<TCursor>(cursor) : DefaultCursor;
}

void TeeFillCursors(TComboFlat* Combo, TCursor Cursor)
{
    TStrings* items = Combo->GetItems();
    items->BeginUpdate();
    try {
        items->Clear();
        // Drops the two-letter prefix, so crArrow is listed as Arrow. TeeSetCursor puts it back,
        // and the selection below strips it the same way before searching.
        GetCursorValues([items](const String& S) { items->Add(Copy(S, 3, Length(S) - 2)); });
        items->Add(Copy(TeeHandName, 3, 255));
    } catch (...) {
        // EndUpdate has to match BeginUpdate on the failing path too, or the list would stay
        // frozen.
        items->EndUpdate();
        throw;
    }
    items->EndUpdate();
    String name;
    Combo->SetItemIndex(TeeCursorToIdent(Cursor, name) ? items->IndexOf(Copy(name, 3, 255)) : -1);
}

void TeePreviewCursor(TCursor Cursor, TPicture* Picture)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
    // With zero sizes and DI_DEFAULTSIZE the cursor is drawn at the system cursor size, the same
    // size the bitmap was given. If drawing fails the picture is emptied, so no earlier preview
    // remains.
    if (DrawIconEx(bitmap->GetCanvas()->GetHandle(), 0, 0, Screen->GetCursors(Cursor), 0, 0, 0,
                   nullptr, DI_NORMAL | DI_DEFAULTSIZE))
        Picture->Assign(bitmap.get());
    else
        Picture->Assign(nullptr);
}
