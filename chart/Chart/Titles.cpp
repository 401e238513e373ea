/*
 * Lays out and draws chart titles, and keeps shapes whose place is either worked out at each
 * drawing or fixed by hand. DrawTitle starts from the panel's chart rectangle, measures the lines,
 * stores the box as the shape's bounds, draws it, and hands the panel a smaller rectangle, so
 * titles drawn one after another stack in the order of the calls. A title with a custom position
 * leaves the rectangle alone. Edits to the text reach the panel through the list's change event.
 */
#include "chart/Chart/Titles.h"

#include "chart/Chart/TextLines.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Geometry.h"
#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Panel.h"
#include "platform/graphics/GdiConsts.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

// ---- TTeeCustomShapePosition -------------------------------------------------------------

TTeeCustomShapePosition::TTeeCustomShapePosition(TCustomTeePanel* Panel) : TTeeCustomShape(Panel) {}

void TTeeCustomShapePosition::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TTeeCustomShapePosition*>(Source)) {
        FCustomPosition = source->FCustomPosition;
        if (FCustomPosition) {
            SetLeft(source->GetLeft());
            SetTop(source->GetTop());
        }
    }
    TTeeCustomShape::Assign(Source);
}

void TTeeCustomShapePosition::SetCustomPosition(bool Value)
{
    // The panel writes the field by reference; a shape without a panel can only store the value.
    if (FParent)
        FParent->SetBooleanProperty(FCustomPosition, Value);
    else
        FCustomPosition = Value;
}

void TTeeCustomShapePosition::SetEdge(Integer TRect::*Edge, Integer Value)
{
    // The flag goes up before the comparison, so setting an edge to the value it already has still
    // fixes the place. Only that edge moves: with Left 10 and Right 110, SetLeft(30) leaves a box
    // 80 wide.
    FCustomPosition = true;
    TRect bounds = GetShapeBounds();
    if (bounds.*Edge == Value)
        return;
    bounds.*Edge = Value;
    SetShapeBounds(bounds);
    if (FParent)
        FParent->Invalidate();
}

void TTeeCustomShapePosition::SetLeft(Integer Value)
{
    SetEdge(&TRect::Left, Value);
}

void TTeeCustomShapePosition::SetTop(Integer Value)
{
    SetEdge(&TRect::Top, Value);
}

// ---- TChartTitle ----------------------------------------------------------------------------

TChartTitle::TChartTitle(TCustomTeePanel* Panel)
    : TTeeCustomShapePosition(Panel), FText(std::make_unique<TStringList>()),
      FTextLines(std::make_unique<TChartTextLines>(this, FText.get()))
{
    // An edit made directly on the list from GetText also ends in TextChanged.
    FText->OnChange = [this](TObject* Sender) { TextChanged(Sender); };
    FTransparent = true;
    FTransparentByDefault = true;
    GetFont()->SetColor(clBlue);
    GetFont()->SetDefaultColor(clBlue);
}

TChartTitle::~TChartTitle()
{
    // The handler captures this, and the list lives on until the members are destroyed after this
    // body, so it is detached first.
    FText->OnChange = nullptr;
}

void TChartTitle::Publish(TPublisher<TChartTitle>& p)
{
    p.Property("AdjustFrame", &TChartTitle::GetAdjustFrame, &TChartTitle::SetAdjustFrame)
        .Default(true);
    p.Property("Alignment", &TChartTitle::GetAlignment, &TChartTitle::SetAlignment)
        .Default(taCenter);
    p.Property("Bevel", &TChartTitle::GetBevel, &TChartTitle::SetBevel).Default(bvNone);
    p.Property("BevelWidth", &TChartTitle::GetBevelWidth, &TChartTitle::SetBevelWidth).Default(2);
    p.Property("Brush", &TChartTitle::GetBrush, &TChartTitle::SetBrush);
    p.Property("Color", &TChartTitle::GetColor, &TChartTitle::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clWhite);
    p.Property("CustomPosition", &TChartTitle::GetCustomPosition, &TChartTitle::SetCustomPosition)
        .Stored(&TChartTitle::IsCustomPositionStored);
    p.Property("Font", &TChartTitle::GetFont, &TChartTitle::SetFont);
    p.Property("Frame", &TChartTitle::GetFrame, &TChartTitle::SetFrame);
    p.Property("Gradient", &TChartTitle::GetGradient, &TChartTitle::SetGradient);
    p.Property("Left", &TChartTitle::GetLeft, &TChartTitle::SetLeft)
        .Stored(&TChartTitle::IsCustomPositionStored);
    p.Property("Picture", &TChartTitle::GetPicture, &TChartTitle::SetPicture);
    p.Property("Shadow", &TChartTitle::GetShadow, &TChartTitle::SetShadow);
    p.Property("ShapeStyle", &TChartTitle::GetShapeStyle, &TChartTitle::SetShapeStyle)
        .Default(fosRectangle);
    p.Property("Text", &TChartTitle::GetTextLines, &TChartTitle::SetTextLines);
    p.Property("TextFormat", &TChartTitle::GetTextFormat, &TChartTitle::SetTextFormat)
        .Default(ttfNormal);
    p.Property("Top", &TChartTitle::GetTop, &TChartTitle::SetTop)
        .Stored(&TChartTitle::IsCustomPositionStored);
    p.Property("Transparency", &TChartTitle::GetTransparency, &TChartTitle::SetTransparency)
        .Default(0);
    p.Property("Transparent", &TChartTitle::GetTransparent, &TChartTitle::SetTransparent)
        .Stored(&TChartTitle::IsTransparentStored);
    p.Property("VertMargin", &TChartTitle::GetVertMargin, &TChartTitle::SetVertMargin).Default(5);
    p.Property("Visible", &TChartTitle::GetVisible, &TChartTitle::SetVisible).Default(true);
}

// FAtTop is not copied, so a foot that takes a title's settings stays below the chart.
void TChartTitle::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TChartTitle*>(Source)) {
        FAdjustFrame = source->FAdjustFrame;
        FAlignment = source->FAlignment;
        SetText(source->FText.get());
        FVertMargin = source->FVertMargin;
    }
    TTeeCustomShapePosition::Assign(Source);
}

bool TChartTitle::Clicked(Integer X, Integer Y) const
{
    return GetVisible() && PointInRect(GetShapeBounds(), X, Y);
}

void TChartTitle::SetAdjustFrame(bool Value)
{
    if (FParent)
        FParent->SetBooleanProperty(FAdjustFrame, Value);
    else
        FAdjustFrame = Value;
}

void TChartTitle::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Repaint();
}

TStrings* TChartTitle::GetText() const
{
    return FText.get();
}

void TChartTitle::SetText(TStrings* Value)
{
    FText->Assign(Value);
    Repaint();
}

void TChartTitle::SetTextLines(TChartTextLines* Value)
{
    FTextLines->Assign(Value);
}

void TChartTitle::SetVertMargin(Integer Value)
{
    if (FVertMargin == Value)
        return;
    FVertMargin = Value;
    Repaint();
}

String TChartTitle::GetCaption() const
{
    return FText->GetCount() > 0 ? FText->Get(0) : String();
}

void TChartTitle::SetCaption(const String& Value)
{
    // The update bracket joins Clear and Add into one change notice. An empty value leaves no
    // line, and DrawTitle then takes no room.
    FText->BeginUpdate();
    FText->Clear();
    if (!Value.empty())
        FText->Add(Value);
    FText->EndUpdate();
}

void TChartTitle::TextChanged(TObject* Sender)
{
    if (FParent)
        FParent->CanvasChanged(Sender);
}

// A bevel replaces the pen's width instead of adding to it: a visible frame of 3 with a bevel of 2
// gives 2. A frame in clDefault counts as 0.
Integer TChartTitle::FrameWidth() const
{
    Integer width = 0;
    if (GetFrame()->GetVisible() && GetFrame()->GetColor() != clDefault)
        width = GetFrame()->GetWidth();
    if (GetBevel() != bvNone)
        width = GetBevelWidth();
    return width;
}

void TChartTitle::DrawTitle()
{
    const Integer lines = FText->GetCount();
    if (!GetVisible() || lines == 0 || !FParent)
        return;
    TCustomTeePanel* panel = FParent;
    TCanvas3D* canvas = panel->GetCanvas3D();
    const Integer fw = FrameWidth();

    TRect box = GetShapeBounds();
    if (!FCustomPosition) {
        box = panel->GetChartRect();
        // Moved down by the frame so that the widening below brings the box back to the
        // rectangle's top: with top 10, frame 2 and two lines of 15, the box runs from 12 to 42,
        // then from 10 to 44.
        if (FAtTop)
            box.Top += fw;
    }
    // The font must be on the canvas before the height and widths are measured.
    canvas->AssignFont(GetFont());
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    const Integer h = canvas->GetFontHeight();
    // A custom position is anchored at its top edge, for a foot too.
    if (FAtTop || FCustomPosition)
        box.Bottom = box.Top + lines * h;
    else
        box.Top = box.Bottom - lines * h;
    if (!FCustomPosition)
        box = TRect{box.Left - fw, box.Top - fw, box.Right + fw, box.Bottom + fw};

    const Integer wW = canvas->TextWidth(String("W"));
    if (FAdjustFrame) {
        Integer widest = 0;
        for (Integer i = 0; i < lines; ++i)
            widest = std::max(widest, canvas->TextWidth(FText->Get(i)));
        // The W is side padding, half of it before the text. With W 10, frame 2 and a widest line
        // of 88, w is 100; centred between 0 and 200, the box runs from 50 to 150.
        const Integer w = wW + fw + widest;
        if (FAlignment == taLeftJustify)
            box.Right = box.Left + w;
        else if (FAlignment == taRightJustify)
            box.Left = box.Right - w;
        else {
            // Sizing from Left first makes the centring below return the same Left: Left 40 and w
            // 100 give Right 140, centre 90 and again 40 to 140. Otherwise the fixed place would
            // drift at each drawing.
            if (FCustomPosition)
                box.Right = box.Left + w;
            const Integer centre = (box.Left + box.Right) / 2;
            box.Left = centre - w / 2;
            box.Right = centre + w / 2;
        }
    }
    SetShapeBounds(box);
    Draw();

    canvas->SetBackMode(cbmTransparent);
    if (GetTextFormat() == ttfHtml) {
        // HTML text goes out in one call from the left padding; the alignment moves only the box
        // here.
        const Integer y = FAtTop ? box.Top + fw : box.Bottom - h - fw;
        canvas->TextOut(box.Left + wW / 2, y, FText->GetTextStr(), true);
    } else {
        for (Integer i = 0; i < lines; ++i) {
            const String line = FText->Get(i);
            Integer x = box.Left + wW / 2;
            if (FAlignment == taRightJustify)
                x = box.Right - canvas->TextWidth(line) - wW / 2;
            else if (FAlignment == taCenter)
                x = (box.Left + box.Right) / 2 - canvas->TextWidth(line) / 2;
            const Integer y = FAtTop ? box.Top + fw + i * h : box.Bottom - h - (i * h + fw);
            canvas->TextOut(x, y, line, false);
        }
    }

    if (FCustomPosition)
        return;
    // The room given up beyond the box: a margin of 5 and a frame of 2 make 7, so a top box ending
    // at 44 leaves the chart starting at 51. A visible shadow adds its height unless the title is
    // transparent.
    Integer margin = FVertMargin + fw;
    if (!GetTransparent() && GetShadow() && GetShadow()->GetVisible())
        margin += GetShadow()->GetVertSize();
    TRect chart = panel->GetChartRect();
    if (FAtTop)
        chart.Top = box.Bottom + margin;
    else
        chart.Bottom = box.Bottom - margin - lines * h;
    panel->SetChartRect(chart);
    panel->ReCalcWidthHeight();
}

// ---- TChartFootTitle -------------------------------------------------------------------------

TChartFootTitle::TChartFootTitle(TCustomTeePanel* Panel) : TChartTitle(Panel)
{
    // The base constructor has already run, so this turns a top title into a foot, and red
    // replaces blue both as the colour and as its default.
    FAtTop = false;
    GetFont()->SetColor(clRed);
    GetFont()->SetDefaultColor(clRed);
    GetFont()->SetStyle(TFontStyles{fsItalic});
    GetFont()->SetDefaultStyle(TFontStyles{fsItalic});
}
