/*
 * Provides small controls for chart editors: a button that paints a symbol over its normal face, a
 * version of it that shows and edits a colour, and a drop-down list drawn flat until hovered or
 * focused. The colour button reads its colour from a callback, a linked property or its own field,
 * and a click runs the colour dialog and writes the choice back. The dialog's custom colours live
 * in one list shared by later calls. The flat list lets the normal painting happen first and then
 * draws over the border, steered by a hover flag that the mouse and focus messages keep.
 */
#include "chart/TeCanvas/EditorButtons.h"

#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeCanvas/Startup.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Windows.h"

#include <memory>

namespace {

// The constructor of the static object below registers the classes during program start-up, so
// that they can be found by name when a form is loaded.
struct TEditorButtonsStart {
    TEditorButtonsStart()
    {
        RegisterClass<TTeeButton>();
        RegisterClass<TButtonColor>();
        RegisterClass<TComboFlat>();
    }
};
const TEditorButtonsStart EditorButtonsStart;

} // namespace

// ---- TTeeButton ---------------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TTeeButton)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE(CM_TEXTCHANGED, CMTextChanged)
STATION_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
STATION_MESSAGE_MAP_END

TTeeButton::TTeeButton(TComponent* AOwner) : TButton(AOwner) {}

void TTeeButton::LinkProperty(TObject* Instance, const String& PropName)
{
    FInstance = Instance;
    if (!Instance)
        return;
    // An empty name leaves no property information, and the colour button then falls back to its
    // own field.
    FInfo = PropName.empty() ? nullptr : GetPropInfo(Instance, PropName);
    Invalidate();
}

TRect TTeeButton::SymbolRectangle() const
{
    // Integer division: a 75 by 25 button gives q = 6 and the rectangle 56,7,69,19, about the
    // middle half of the height near the right edge.
    const Integer q = GetHeight() / 4;
    return TRect{GetWidth() - 19, GetHeight() - 3 * q, GetWidth() - 6, GetHeight() - q};
}

void TTeeButton::PaintWindow(HDC DC)
{
    // The normal face goes first, since it would otherwise cover the symbol.
    TButton::PaintWindow(DC);
    auto reference = std::make_unique<TCanvas>();
    reference->SetHandle(DC);
    // Declared after the reference canvas it draws on, so it is destroyed before it.
    auto canvas = std::make_unique<TTeeCanvas3D>();
    canvas->SetCanvas(reference.get());
    DrawSymbol(canvas.get());
    // The device context belongs to the caller; detaching it keeps the temporary canvas from
    // holding it when destroyed.
    reference->SetHandle(nullptr);
}

void TTeeButton::WMPaint(TWMPaint& Message)
{
    // The inherited handling runs PaintWindow only for a custom-painted control.
    const TControlState old = GetControlState();
    SetControlState(old + csCustomPaint);
    try {
        STATION_INHERITED_MESSAGE(Message);
    } catch (...) {
        SetControlState(GetControlState() - csCustomPaint);
        throw;
    }
    // The flag is taken off only if this call put it on, so a control that was already
    // custom-painted stays so.
    if (!old.Contains(csCustomPaint))
        SetControlState(GetControlState() - csCustomPaint);
}

void TTeeButton::CMTextChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // The caption is part of the face under the symbol, so both are painted again, here with the
    // next paint message.
    Invalidate();
}

void TTeeButton::CMEnabledChanged(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Painted at once, because the symbol can look different on a disabled button.
    Repaint();
}

// ---- TButtonColor -------------------------------------------------------------------------------

TColor TButtonColor::GetSymbolColor() const
{
    // The callback wins over the linked property, and that over the button's own field.
    if (GetColorProc)
        return GetColorProc();
    // ColorToRGB turns a system colour such as clBtnFace into the actual RGB value, which is what
    // the dialog then starts from.
    if (FInfo)
        return static_cast<TColor>(ColorToRGB(static_cast<TColor>(GetOrdProp(FInstance, FInfo))));
    return FSymbolColor;
}

void TButtonColor::SetSymbolColor(TColor Value)
{
    // The callback is not consulted for writing: while one is set, GetSymbolColor keeps answering
    // from it whatever is stored here.
    if (FInfo)
        SetOrdProp(FInstance, FInfo, Value);
    else
        FSymbolColor = Value;
}

void TButtonColor::DrawSymbol(TTeeCanvas* Canvas)
{
    const TColor colour = GetSymbolColor();
    // clNone stands for no colour, so the face stays without a symbol.
    if (colour == clNone)
        return;
    Canvas->GetBrush()->SetColor(colour);
    // A disabled button keeps the filled colour but loses the outline.
    if (!GetEnabled())
        Canvas->GetPen()->SetStyle(psClear);
    Canvas->Rectangle(SymbolRectangle());
}

void TButtonColor::Click()
{
    TColor colour = GetSymbolColor();
    // Cancelling or picking the same colour ends here, so the inherited click, and with it the
    // click handler, runs only after a change.
    if (!EditColorDialog(this, colour))
        return;
    // Stored before the inherited click, so a handler already reads the new colour.
    SetSymbolColor(colour);
    Repaint();
    TTeeButton::Click();
}

// ---- Colour dialog -------------------------------------------------------------------------------

TColor EditColor(TComponent* AOwner, TColor Color)
{
    auto dialog = std::make_unique<TColorDialog>(AOwner);
    dialog->SetColor(Color);
    // The first call has no list yet and only creates an empty one; it is filled once a dialog is
    // accepted.
    if (TeeCustomEditColors)
        dialog->SetCustomColors(TeeCustomEditColors);
    else
        TeeCustomEditColors = new TStringList();
    // A cancelled dialog answers the colour passed in and leaves the shared custom colours as they
    // were.
    if (!dialog->Execute())
        return Color;
    TeeCustomEditColors->Assign(dialog->GetCustomColors());
    return dialog->GetColor();
}

bool EditColorDialog(TComponent* AOwner, TColor& Color)
{
    const TColor chosen = EditColor(AOwner, Color);
    // EditColor reports cancelling by returning its input, so an equal colour means either
    // cancelled or unchanged; Color is left alone in both cases.
    if (chosen == Color)
        return false;
    Color = chosen;
    return true;
}

// ---- TComboFlat ------------------------------------------------------------------------------------

STATION_MESSAGE_MAP_BEGIN(TComboFlat)
STATION_MESSAGE(WM_PAINT, WMPaint)
STATION_MESSAGE(CM_MOUSEENTER, CMMouseEnter)
STATION_MESSAGE(CM_MOUSELEAVE, CMMouseLeave)
STATION_MESSAGE(CM_FOCUSCHANGED, CMFocusChanged)
STATION_MESSAGE_MAP_END

TComboFlat::TComboFlat(TComponent* AOwner) : TComboBox(AOwner)
{
    // These three values are repeated as defaults in Publish. A property at its default is not
    // written to the form, so loading relies on the constructor setting the same value; change
    // both together.
    SetHeight(21);
    SetItemHeight(13);
    SetStyle(csDropDownList);
}

void TComboFlat::Publish(TPublisher<TComboFlat>& p)
{
    p.Property("Height", &TComboFlat::GetHeight, &TComboFlat::SetHeight).Default(21);
    p.Property("ItemHeight", &TComboFlat::GetItemHeight, &TComboFlat::SetItemHeight).Default(13);
    p.Property("Style", &TComboFlat::GetStyle, &TComboFlat::SetStyle).Default(csDropDownList);
    p.Property("ItemIndex", &TComboFlat::GetItemIndex, &TComboFlat::SetItemIndex).Default(-1);
    p.Property("DropDownWidth", &TComboFlat::GetDropWidth, &TComboFlat::SetDropWidth)
        .Stored(&TComboFlat::IsDropWidthStored);
}

void TComboFlat::Add(const String& S)
{
    GetItems()->Add(S);
}

String TComboFlat::CurrentItem()
{
    // Index -1 means nothing is selected and gives an empty string.
    const Integer index = GetItemIndex();
    return index == -1 ? String() : GetItems()->Get(index);
}

TObject* TComboFlat::SelectedObject()
{
    const Integer index = GetItemIndex();
    // Null means no selection, or an item that has no object attached.
    return index == -1 ? nullptr : GetItems()->GetObjects(index);
}

Integer TComboFlat::GetDropWidth()
{
    // The width is kept by the window's list, so the window must exist before it can be asked.
    HandleNeeded();
    return static_cast<Integer>(Perform(CB_GETDROPPEDWIDTH, 0, 0));
}

void TComboFlat::SetDropWidth(Integer Value)
{
    HandleNeeded();
    Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(Value), 0);
}

// The writer asks a const object; reading the drop width may make the window.
bool TComboFlat::IsDropWidthStored() const
{
    // Written only when it differs from the control: a list of 200 under a 145-wide box is stored,
    // one of 145 is not.
    return const_cast<TComboFlat*>(this)->GetDropWidth() != GetWidth();
}

void TComboFlat::WMPaint(TWMPaint& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // While hovered or focused the normal sunken look is left in place.
    if (FMouseInside || Focused())
        return;
    // The sunken border painted over in the face colour, a plain frame
    // round the button.
    auto canvas = std::make_unique<TControlCanvas>();
    canvas->SetControl(this);
    canvas->GetPen()->SetColor(clBtnFace);
    // A clear brush makes the rectangles outlines only, so the text and arrow already painted
    // survive.
    canvas->GetBrush()->SetStyle(bsClear);
    TRect r = GetClientRect();
    canvas->Rectangle(r);
    // The second frame lies one pixel further in, so together they cover a border two pixels wide.
    InflateRect(&r, -1, -1);
    canvas->Rectangle(r);
    // With a client area of 145 by 21 and a metric of 18, r is 1,1,144,20 here and becomes
    // 124,2,144,19; the extra line below then falls at x = 142.
    r.Left = r.Right - GetSystemMetrics(SM_CXSIZE) - 2;
    r.Top += 1;
    r.Bottom -= 1;
    canvas->GetPen()->SetColor(clWindow);
    canvas->Rectangle(r);
    canvas->MoveTo(r.Right - 2, r.Top);
    canvas->LineTo(r.Right - 2, r.Bottom);
}

void TComboFlat::CMMouseEnter(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Set before repainting, because WMPaint decides by this flag.
    FMouseInside = true;
    Repaint();
}

void TComboFlat::CMMouseLeave(TMessage& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    FMouseInside = false;
    Repaint();
}

void TComboFlat::CMFocusChanged(TCMFocusChanged& Message)
{
    STATION_INHERITED_MESSAGE(Message);
    // Drops the hover state on a focus change; a box that gains focus keeps its normal look
    // through the Focused test, and one that loses it turns flat.
    FMouseInside = false;
    Repaint();
}
