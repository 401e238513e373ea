/*
 * Implements a status bar control that paints a row of text or owner-drawn panels, or one simple
 * text, with a size grip in the bottom right corner. Panel setters store a value and report the
 * change to their collection, whose Update invalidates the bar; PaintWindow then reads the stored
 * state and asks PanelRect where each panel lies. GripShown is the one test that layout, painting
 * and hit testing share, so the space kept free, the picture drawn and the area that lets the
 * mouse through agree. The canvas holds the paint DC only while PaintWindow runs.
 */
#include "platform/controls/ComCtrls/StatusBar.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

STATION_MESSAGE_MAP_BEGIN(TStatusBar)
STATION_MESSAGE(WM_NCHITTEST, WMNCHitTest)
STATION_MESSAGE_MAP_END

namespace {

constexpr Integer StatusGripSize = 15;  // pixels, square at the bottom right
constexpr Integer StatusTextIndent = 3; // pixels between a panel's edge and its text

} // namespace

// ---- TStatusPanel -----------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

// The defaults stated here match the field initialisers in the class. Keep the two in step, or a
// fresh panel would differ from its declared default.
void TStatusPanel::Publish(TPublisher<TStatusPanel>& p)
{
    p.Property("Alignment", &TStatusPanel::GetAlignment, &TStatusPanel::SetAlignment)
        .Default(taLeftJustify);
    p.Property("Bevel", &TStatusPanel::GetBevel, &TStatusPanel::SetBevel).Default(pbLowered);
    p.Property("Style", &TStatusPanel::GetStyle, &TStatusPanel::SetStyle).Default(psText);
    p.Property("Text", &TStatusPanel::GetText, &TStatusPanel::SetText);
    p.Property("Width", &TStatusPanel::GetWidth, &TStatusPanel::SetWidth);
}

// Copies the fields directly instead of through the setters, so five changes end in one
// notification. A source of another type is left to the base class.
void TStatusPanel::Assign(TPersistent* Source)
{
    if (auto* panel = dynamic_cast<TStatusPanel*>(Source)) {
        FText = panel->FText;
        FWidth = panel->FWidth;
        FAlignment = panel->FAlignment;
        FBevel = panel->FBevel;
        FStyle = panel->FStyle;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

String TStatusPanel::GetDisplayName() const
{
    return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

void TStatusPanel::SetText(const String& Value)
{
    // An equal value ends here, so setting the same text over and over causes no repaint. The
    // other setters keep the same rule.
    if (FText == Value)
        return;
    FText = Value;
    Changed(false);
}

// Stores the width as given, negative values too; PanelRect counts those as zero. A new width also
// moves the panels to its right, so this setter passes true to Changed where the others pass
// false.
void TStatusPanel::SetWidth(Integer Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
    if (FBevel == Value)
        return;
    FBevel = Value;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed(false);
}

// ---- TStatusPanels ----------------------------------------------------------------------------

TStatusPanels::TStatusPanels(TStatusBar* StatusBar)
    : TCollection(TStatusPanel::StaticClass()), FStatusBar(StatusBar)
{
}

TPersistent* TStatusPanels::GetOwner() const
{
    return FStatusBar;
}

void TStatusPanels::Update(TCollectionItem* /*Item*/)
{
    // Ignores which item changed and repaints the whole bar: one panel's width decides where the
    // later ones start, so repainting a single rectangle would not be enough.
    FStatusBar->Invalidate();
}

// ---- TStatusBar -------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)),
      FCanvas(std::make_unique<TCanvas>())
{
    // PaintWindow fills the whole client area, which is what entitles the bar to csOpaque.
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(GetLeft(), GetTop(), GetWidth(), 19);
    SetAlign(alBottom);
    FControlState.Include(csCustomPaint); // PaintWindow paints, children or not
}

// Defined here, where TCanvas is a complete type; the header only declares it forward, and
// unique_ptr needs the full type to delete the canvas.
TStatusBar::~TStatusBar() = default;

void TStatusBar::Publish(TPublisher<TStatusBar>& p)
{
    p.Property("Panels", &TStatusBar::GetPanels, &TStatusBar::SetPanels);
    p.Property("SimplePanel", &TStatusBar::GetSimplePanel, &TStatusBar::SetSimplePanel)
        .Default(false);
    p.Property("SimpleText", &TStatusBar::GetSimpleText, &TStatusBar::SetSimpleText);
    p.Property("SizeGrip", &TStatusBar::GetSizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    STATION_EVENT(p, OnDrawPanel);
}

void TStatusBar::SetSimplePanel(bool Value)
{
    if (FSimplePanel == Value)
        return;
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value)
{
    if (FSimpleText == Value)
        return;
    FSimpleText = Value;
    // While the panels show, this text is not on screen, so storing it is enough; SetSimplePanel
    // repaints when it comes into view.
    if (FSimplePanel)
        Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value)
{
    if (FSizeGrip == Value)
        return;
    FSizeGrip = Value;
    Invalidate();
}

// The grip only makes sense where it lies on the corner of a sizeable window.
bool TStatusBar::GripShown()
{
    if (!FSizeGrip || GetAlign() != alBottom)
        return false;
    const TWinControl* parent = GetParent();
    return parent != nullptr;
}

// Sums the widths before Index to find the left edge. Example: widths 50 and 80, client 200 pixels
// wide, grip shown: right is 185, panel 0 spans 0 to 50, and panel 1, being the last, spans 50 to
// 185 whatever its own width says.
TRect TStatusBar::PanelRect(Integer Index)
{
    const TRect client = GetClientRect();
    if (FSimplePanel || Index < 0 || Index >= FPanels->GetCount())
        return {};
    // Also the limit for panels before the last: one that starts at 120 with width 100 is cut at
    // 185 in a 200 pixel bar with a grip.
    const Integer right = client.Right - (GripShown() ? StatusGripSize : 0);
    Integer x = client.Left;
    for (Integer i = 0; i < Index; ++i)
        x += std::max(FPanels->GetItems(i)->GetWidth(), 0);
    const bool last = Index == FPanels->GetCount() - 1;
    const Integer width = std::max(FPanels->GetItems(Index)->GetWidth(), 0);
    const Integer end = last ? std::max(right, x + 0) : std::min(x + width, right);
    return Rect(std::min(x, right), client.Top + 2, std::max(end, std::min(x, right)),
                client.Bottom);
}

// With no handler assigned, a psOwnerDraw panel shows just the background and its bevel.
void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect)
{
    if (OnDrawPanel)
        OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::PaintWindow(HDC DC)
{
    // The DC is lent to the canvas for this call. Both ways out, normal and by exception, detach
    // it, so the canvas keeps no handle to a DC that may be gone.
    FCanvas->SetHandle(DC);
    try {
        TCanvas& canvas = *FCanvas;
        canvas.GetFont()->Assign(GetFont());
        canvas.GetBrush()->SetColor(GetColor());
        canvas.GetBrush()->SetStyle(bsSolid);
        const TRect client = GetClientRect();
        canvas.FillRect(client);
        // Measured once, on a sample with a tall letter and a descender, so that panel texts share
        // one baseline whatever letters they hold.
        const Integer textHeight = canvas.TextHeight("Wg");
        // Places one line of text in r, centred vertically. Example: r from 1 to 49 and a text 20
        // wide start at 4 when left justified, at 26 when right justified and at 15 when centred.
        auto textIn = [&](TRect r, const String& text, TAlignment alignment) {
            const Integer width = canvas.TextWidth(text);
            Integer x = r.Left + StatusTextIndent;
            if (alignment == taRightJustify)
                x = r.Right - StatusTextIndent - width;
            else if (alignment == taCenter)
                x = r.Left + (r.Width() - width) / 2;
            const Integer y = r.Top + (r.Height() - textHeight) / 2;
            // A clear brush puts the text down without a filled box behind it; solid is restored
            // for what is painted next.
            canvas.GetBrush()->SetStyle(bsClear);
            canvas.TextRect(r, x, y, text);
            canvas.GetBrush()->SetStyle(bsSolid);
        };
        if (FSimplePanel) {
            // Uses the same top offset and grip allowance as PanelRect, which can't be asked here
            // because it answers empty in simple mode.
            TRect r = Rect(client.Left, client.Top + 2, client.Right, client.Bottom);
            if (GripShown())
                r.Right -= StatusGripSize;
            textIn(r, FSimpleText, taLeftJustify);
        } else {
            for (Integer i = 0; i < FPanels->GetCount(); ++i) {
                TStatusPanel* panel = FPanels->GetItems(i);
                TRect r = PanelRect(i);
                // Skips panels with nothing to show, such as one before the last that has zero
                // width or starts beyond the right limit.
                if (IsRectEmpty(&r))
                    continue;
                if (panel->GetBevel() != pbNone) {
                    TRect edge = r;
                    DrawEdge(canvas.GetHandle(), &edge,
                             panel->GetBevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                             BF_RECT);
                }
                TRect inner = r;
                // Keeps text and handlers off the bevel line. The rectangle shrinks for pbNone
                // too, so a text stays in place when the bevel changes.
                InflateRect(&inner, -1, -1);
                if (panel->GetStyle() == psOwnerDraw)
                    DrawPanel(panel, inner);
                else
                    textIn(inner, panel->GetText(), panel->GetAlignment());
            }
        }
        if (GripShown()) {
            TRect grip = Rect(client.Right - StatusGripSize, client.Bottom - StatusGripSize,
                              client.Right, client.Bottom);
            DrawFrameControl(canvas.GetHandle(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        }
    } catch (...) {
        FCanvas->SetHandle(nullptr);
        throw;
    }
    FCanvas->SetHandle(nullptr);
}

void TStatusBar::WMNCHitTest(TWMNCHitTest& Message)
{
    // The inherited handler goes first because its answer is what gets refined below; a result
    // other than HTCLIENT stands as it is.
    STATION_INHERITED_MESSAGE(Message);
    // The grip sizes the form: the hit test passes through to the parent,
    // which answers for its own bottom-right corner.
    if (!GripShown() || Message.Result != HTCLIENT)
        return;
    // The message carries screen coordinates. In a client area of 200 by 19 the grip begins at x
    // 185 and y 4, so 190, 10 is passed on and 180, 10 stays with the bar.
    const TPoint p = ScreenToClient({Message.XPos, Message.YPos});
    const TRect client = GetClientRect();
    if (p.X >= client.Right - StatusGripSize && p.Y >= client.Bottom - StatusGripSize)
        Message.Result = HTTRANSPARENT;
}
