/*
 * Holds the pieces a legend is built from: the colour box beside a line, the cached lines
 * themselves, the heading and the default box gradient. Edits to these pieces end in a repaint
 * request, made through the owner panel, the owning legend or the shape base class, while the
 * layout code writes lines through Record, which asks for none. The heading works in steps that
 * depend on each other: CalcHeight stores a height, CalcShapeBounds turns it into a rectangle, and
 * DrawText places the lines inside that rectangle. Measuring and drawing share the parent's
 * canvas, so each step selects the heading's font on it first.
 */
#include "chart/Chart/LegendParts.h"

#include "chart/Chart/Legend.h"
#include "chart/Chart/TextLines.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Panel.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

// ---- TLegendSymbol ---------------------------------------------------------------------------

TLegendSymbol::TLegendSymbol(TCustomTeePanel* Panel)
    : FGradient(std::make_unique<TTeeGradient>(TNotifyEvent(this, &TLegendSymbol::CanvasChanged))),
      FPen(std::make_unique<TChartPen>(TNotifyEvent(this, &TLegendSymbol::CanvasChanged))),
      FShadow(std::make_unique<TTeeShadow>(TNotifyEvent(this, &TLegendSymbol::CanvasChanged))),
      FOwnerPanel(Panel)
{
    // Passing the shadow's own colour back keeps it as it was, so only the size is changed here.
    FShadow->InitValues(FShadow->GetColor(), 3);
}

TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::Publish(TPublisher<TLegendSymbol>& p)
{
    p.Property("Continuous", &TLegendSymbol::GetContinuous, &TLegendSymbol::SetContinuous)
        .Default(false);
    p.Property("DefaultPen", &TLegendSymbol::GetDefaultPen, &TLegendSymbol::SetDefaultPen)
        .Default(true);
    p.Property("Gradient", &TLegendSymbol::GetGradient, &TLegendSymbol::SetGradient);
    p.Property("Pen", &TLegendSymbol::GetPen, &TLegendSymbol::SetPen);
    p.Property("Position", &TLegendSymbol::GetPosition, &TLegendSymbol::SetPosition)
        .Default(spLeft);
    p.Property("Shadow", &TLegendSymbol::GetShadow, &TLegendSymbol::SetShadow);
    p.Property("Squared", &TLegendSymbol::GetSquared, &TLegendSymbol::SetSquared).Default(false);
    p.Property("Visible", &TLegendSymbol::GetVisible, &TLegendSymbol::SetVisible).Default(true);
    p.Property("Width", &TLegendSymbol::GetWidth, &TLegendSymbol::SetWidth).Default(20);
    p.Property("WidthUnits", &TLegendSymbol::GetWidthUnits, &TLegendSymbol::SetWidthUnits)
        .Default(lcsPercent);
    STATION_EVENT(p, OnDraw);
}

void TLegendSymbol::Assign(TPersistent* Source)
{
    // A null source or one of another class gives null here and leaves the symbol untouched.
    auto* source = dynamic_cast<TLegendSymbol*>(Source);
    if (!source)
        return;
    FContinuous = source->FContinuous;
    SetGradient(source->FGradient.get());
    SetPen(source->FPen.get());
    FPosition = source->FPosition;
    SetShadow(source->FShadow.get());
    FSquared = source->FSquared;
    FWidth = source->FWidth;
    FWidthUnits = source->FWidthUnits;
    FVisible = source->FVisible;
}

void TLegendSymbol::Repaint()
{
    if (FOwnerPanel)
        FOwnerPanel->Invalidate();
}

void TLegendSymbol::CanvasChanged(TObject*)
{
    Repaint();
}

// Field is a reference to the member being set, so several boolean properties can share this
// compare, store and repaint sequence. An equal value costs no repaint.
void TLegendSymbol::SetBooleanProperty(bool& Field, bool Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Repaint();
}

void TLegendSymbol::SetDefaultPen(bool Value)
{
    SetBooleanProperty(FDefaultPen, Value);
}

void TLegendSymbol::SetGradient(TTeeGradient* Value)
{
    FGradient->Assign(Value);
}

void TLegendSymbol::SetPen(TChartPen* Value)
{
    FPen->Assign(Value);
}

void TLegendSymbol::SetPosition(TLegendSymbolPosition Value)
{
    if (FPosition == Value)
        return;
    FPosition = Value;
    Repaint();
}

void TLegendSymbol::SetShadow(TTeeShadow* Value)
{
    FShadow->Assign(Value);
}

void TLegendSymbol::SetWidth(Integer Value)
{
    // With a panel, the store is handed to its SetIntegerProperty; a symbol without one just keeps
    // the number.
    if (FOwnerPanel)
        FOwnerPanel->SetIntegerProperty(FWidth, Value);
    else
        FWidth = Value;
}

void TLegendSymbol::SetWidthUnits(TLegendSymbolSize Value)
{
    if (FWidthUnits == Value)
        return;
    FWidthUnits = Value;
    Repaint();
}

// Gives the symbol's width in pixels, where the first matching rule wins: hidden takes no room,
// squared ignores FWidth and its units, and pixel units return FWidth as it is. Otherwise FWidth
// is a percentage of TextWidth, so 20 with a text 150 pixels wide gives 30.
Integer TLegendSymbol::CalcWidth(Integer TextWidth) const
{
    if (!FVisible)
        return 0;
    // The width follows the height reported by the handler, less 5 pixels: a height of 20 gives
    // 15.
    if (FSquared)
        return (CalcHeightHandler ? CalcHeightHandler() : 0) - 5;
    if (FWidthUnits == lcsPixels)
        return FWidth;
    return static_cast<Integer>(Round(TextWidth * FWidth * 0.01));
}

void TLegendSymbol::Draw(TColor Color, const TRect& R)
{
    if (!FOwnerPanel)
        return;
    TCanvas3D* canvas = FOwnerPanel->GetCanvas3D();
    // The shadow goes first so that the symbol is painted over it.
    if (FShadow->GetVisible() && FShadow->GetSize() != 0)
        FShadow->Draw(canvas, R);
    // With the default pen, the canvas keeps whatever pen the caller selected before this call;
    // the symbol's own pen replaces it only when FDefaultPen is off.
    if (!FDefaultPen)
        canvas->AssignVisiblePen(FPen.get());
    if (FGradient->GetVisible()) {
        // The gradient runs towards the colour passed in, which overwrites the stored end colour
        // at each draw, so an end colour set earlier does not last.
        FGradient->SetEndColor(Color);
        FGradient->Draw(canvas, R);
        // An empty brush lets the rectangle below add just the outline; a solid one would cover
        // the gradient.
        canvas->GetBrush()->SetStyle(bsClear);
    } else
        canvas->GetBrush()->SetColor(Color);
    if (FPen->GetVisible())
        canvas->Rectangle(R);
}

// ---- TLegendItem -------------------------------------------------------------------------------

void TLegendItem::Publish(TPublisher<TLegendItem>& p)
{
    STATION_PROPERTY(p, Align);
    STATION_PROPERTY(p, Left);
    STATION_PROPERTY(p, Text);
    STATION_PROPERTY(p, Text2);
    STATION_PROPERTY(p, Top);
}

// Stores a line's position and texts straight into the fields. It bypasses SetTextVariable on
// purpose of effect: the texts are not marked as edited and no repaint is requested.
void TLegendItem::Record(Integer Left, Integer Top, const String& Text, const String& Text2,
                         Integer Align)
{
    FLeft = Left;
    FTop = Top;
    FText = Text;
    FText2 = Text2;
    FAlign = Align;
}

void TLegendItem::SetTextVariable(String& Field, const String& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (!FOwnerLegend)
        return;
    // Marks the whole list as edited, not just this line, before the repaint is requested, so the
    // flag is already set when the legend is next drawn.
    FOwnerLegend->GetItems()->SetTextsEdited(true);
    FOwnerLegend->Repaint();
}

// ---- TLegendItems ------------------------------------------------------------------------------

TLegendItems::~TLegendItems()
{
    // ClearItems is used instead of Clear because Clear would ask the owning legend to repaint,
    // and that legend may itself be going away.
    ClearItems();
}

// Returns the line at Index, creating it on first use, so callers need not size the list
// beforehand. Asking an empty list for index 3 raises the count to 4 but creates just that one
// item; slots 0 to 2 stay null until they are asked for. The list keeps ownership of the result.
TLegendItem* TLegendItems::Get(Integer Index)
{
    if (Index >= GetCount())
        SetCount(Index + 1);
    // The qualified call reads the raw slot; an unqualified Get would call this method again
    // without end.
    auto* item = static_cast<TLegendItem*>(TList::Get(Index));
    if (!item) {
        item = new TLegendItem(FOwnerLegend);
        Put(Index, item);
    }
    return item;
}

void TLegendItems::ClearItems()
{
    // The base list holds plain pointers, so the items are deleted before the slots are dropped.
    // Slots never asked for are null, which delete accepts.
    for (Integer i = 0; i < GetCount(); ++i)
        delete static_cast<TLegendItem*>(TList::Get(i));
    TList::Clear();
}

void TLegendItems::Clear()
{
    ClearItems();
    if (FOwnerLegend)
        FOwnerLegend->Repaint();
}

// ---- TLegendTitle ------------------------------------------------------------------------------

TLegendTitle::TLegendTitle(TCustomTeePanel* Panel)
    : TTeeShape(Panel), FText(std::make_unique<TStringList>()),
      FTextLines(std::make_unique<TChartTextLines>(this, FText.get()))
{
    // The handler captures this, so it must not outlive the title; the destructor detaches it.
    FText->OnChange = [this](TObject* Sender) { TextChanged(Sender); };
    FTransparent = true;
    FTransparentByDefault = true;
    // The current and the default style are set as a pair so that a new title's bold font agrees
    // with its default.
    GetFont()->SetStyle(TFontStyles{fsBold});
    GetFont()->SetDefaultStyle(TFontStyles{fsBold});
    GetShadow()->InitValues(clSilver, 2);
}

TLegendTitle::~TLegendTitle()
{
    // Detached before the members are destroyed, so a late change in the list cannot call back
    // into a half-destroyed title.
    FText->OnChange = nullptr;
}

void TLegendTitle::Publish(TPublisher<TLegendTitle>& p)
{
    // The published Text goes through the FTextLines wrapper, which was built over FText, so both
    // work on the same lines.
    p.Property("Text", &TLegendTitle::GetTextLines, &TLegendTitle::SetTextLines);
    p.Property("TextAlignment", &TLegendTitle::GetTextAlignment, &TLegendTitle::SetTextAlignment)
        .Default(taLeftJustify);
    p.Property("TextFormat", &TLegendTitle::GetTextFormat, &TLegendTitle::SetTextFormat)
        .Default(ttfNormal);
    p.Property("Visible", &TLegendTitle::GetVisible, &TLegendTitle::SetVisible).Default(true);
}

void TLegendTitle::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TLegendTitle*>(Source)) {
        SetText(source->FText.get());
        FTextAlignment = source->FTextAlignment;
    }
    // Runs for every source, so one that is not a legend title is still offered to the base class.
    TTeeShape::Assign(Source);
}

TStrings* TLegendTitle::GetText() const
{
    return FText.get();
}

void TLegendTitle::SetText(TStrings* Value)
{
    FText->Assign(Value);
    Repaint();
}

void TLegendTitle::SetTextLines(TChartTextLines* Value)
{
    FTextLines->Assign(Value);
}

void TLegendTitle::SetTextAlignment(TAlignment Value)
{
    if (FTextAlignment == Value)
        return;
    FTextAlignment = Value;
    Repaint();
}

void TLegendTitle::TextChanged(TObject*)
{
    Repaint();
}

// Gives the first line only, while SetCaption replaces all lines; writing back a caption that was
// read drops the rest of a longer title.
String TLegendTitle::GetCaption() const
{
    return FText->GetCount() > 0 ? FText->Get(0) : String();
}

void TLegendTitle::SetCaption(const String& Value)
{
    // The update bracket holds back change notices, so clearing and adding count as one change. An
    // empty caption leaves no lines at all, not one blank line.
    FText->BeginUpdate();
    FText->Clear();
    if (!Value.empty())
        FText->Add(Value);
    FText->EndUpdate();
}

// Measures the widest line plus room for one "W", which DrawText splits between the two sides. For
// a line of 80 and a "W" of 12 that is 92; when not transparent, a visible frame of width 1 makes
// it 94 and a horizontal shadow of 2 makes it 96.
Integer TLegendTitle::TotalWidth()
{
    TCanvas3D* canvas = FParent->GetCanvas3D();
    canvas->AssignFont(GetFont());
    Integer widest = 0;
    for (Integer i = 0; i < FText->GetCount(); ++i)
        widest = std::max(widest, canvas->TextWidth(FText->Get(i)));
    Integer width = widest + canvas->TextWidth(String("W"));
    if (!GetTransparent()) {
        if (GetFrame()->GetVisible())
            width += 2 * GetFrame()->GetWidth();
        if (GetShadow() && GetShadow()->GetVisible())
            width += GetShadow()->GetHorizSize();
    }
    return width;
}

// Stores the height that CalcShapeBounds reads, so it must run before that method and again after
// the text or font changes. Two lines of 14 pixels give 28; a title that is not transparent adds
// 2, and a visible frame of width 1 adds 2 more, giving 32.
void TLegendTitle::CalcHeight()
{
    TCanvas3D* canvas = FParent->GetCanvas3D();
    canvas->AssignFont(GetFont());
    Integer height = FText->GetCount() * canvas->GetFontHeight();
    if (!GetTransparent()) {
        height += 2;
        if (GetFrame()->GetVisible())
            height += 2 * GetFrame()->GetWidth();
    }
    SetHeight(height);
}

// Places the title 2 pixels inside the legend's left, top and right edges, using the stored
// height. A legend from 100 to 200 across with its top at 50, and a height of 32, gives left 102,
// top 52, right 198 and bottom 84.
void TLegendTitle::CalcShapeBounds(const TRect& LegendRect)
{
    TRect bounds{LegendRect.Left + 2, LegendRect.Top + 2, LegendRect.Right - 2,
                 LegendRect.Top + 2 + GetHeight()};
    TTeeShadow* shadow = GetShadow();
    if (!GetTransparent() && shadow && shadow->GetVisible()) {
        // The box gives up room on the side where the shadow falls: a size of 2 moves the right
        // edge in from 198 to 196, and -3 moves the left edge from 102 to 105.
        const Integer horiz = shadow->GetHorizSize();
        if (horiz < 1)
            bounds.Left -= horiz;
        else
            bounds.Right -= horiz;
        if (shadow->GetVertSize() < 0)
            bounds.Top -= shadow->GetVertSize();
    }
    SetShapeBounds(bounds);
}

void TLegendTitle::DrawText()
{
    TCanvas3D* canvas = FParent->GetCanvas3D();
    canvas->AssignFont(GetFont());
    // Positions passed to TextOut are top left corners from here on, which is why right and centre
    // alignment are worked out by hand below.
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    const Integer h = canvas->GetFontHeight();
    canvas->SetBackMode(cbmTransparent);
    const Integer wW = canvas->TextWidth(String("W"));
    const TRect& box = GetShapeBounds();
    if (GetTextFormat() == ttfHtml) {
        // HTML text is sent as one string, since markup may span lines; FTextAlignment plays no
        // part here.
        canvas->TextOut(box.Left + wW / 2, box.Top + 1, FText->GetTextStr(), true);
        return;
    }
    // Each line is aligned by its own width. In a box from 100 to 200 with a "W" of 12, a line of
    // 40 starts at 106 on the left, 154 on the right and 130 centred.
    for (Integer i = 0; i < FText->GetCount(); ++i) {
        const String line = FText->Get(i);
        Integer x = box.Left + wW / 2;
        if (FTextAlignment == taRightJustify)
            x = box.Right - canvas->TextWidth(line) - wW / 2;
        else if (FTextAlignment == taCenter)
            x = (box.Left + box.Right) / 2 - canvas->TextWidth(line) / 2;
        canvas->TextOut(x, box.Top + 1 + i * h, line, false);
    }
}

// ---- TChartLegendGradient
// ------------------------------------------------------------------------

TChartLegendGradient::TChartLegendGradient(TNotifyEvent ChangedEvent) : TTeeGradient(ChangedEvent)
{
    // Assign copies without telling the owner, which is still being made.
    TTeeGradient defaults;
    // These three values match the defaults declared in Publish; change both places together.
    defaults.SetDirection(gdRightLeft);
    defaults.SetEndColor(clWhite);
    defaults.SetStartColor(clSilver);
    TCustomTeeGradient::Assign(&defaults);
}

void TChartLegendGradient::Publish(TPublisher<TChartLegendGradient>& p)
{
    p.Property("Direction", &TCustomTeeGradient::GetDirection, &TCustomTeeGradient::SetDirection)
        .Default(gdRightLeft);
    p.Property("EndColor", &TCustomTeeGradient::GetEndColor, &TCustomTeeGradient::SetEndColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    p.Property("StartColor", &TCustomTeeGradient::GetStartColor, &TCustomTeeGradient::SetStartColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clSilver);
}
