// The marks' model: settings, stored positions, items, margins, callout,
// symbol and the "Items" stream property. Drawing is in MarksDraw.cpp.

#include "chart/TeEngine/Marks.h"

#include "chart/TeeProcs/BackImage.h"
#include "chart/TeCanvas/Fonts.h"
#include "chart/TeCanvas/Pens.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeCanvas/Canvas3D.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/BackImage.h"
#include "chart/TeeProcs/Panel.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"

// ---- TSeriesMarksPositions -----------------------------------------------------------------

void TSeriesMarksPositions::Put(Integer Index, const TSeriesMarkPosition& Position)
{
    // Copies the values, so the caller keeps its own Position. An entry already stored is reused,
    // and a null slot gets a new one.
    TSeriesMarkPosition* entry = Get(Index);
    if (!entry) {
        entry = new TSeriesMarkPosition;
        Put(Index, entry);
    }
    entry->Assign(Position);
}

void TSeriesMarksPositions::Automatic(Integer Index)
{
    // Clears just the flag; the old coordinates stay until UsePosition next overwrites them for
    // this index.
    if (TSeriesMarkPosition* entry = Get(Index))
        entry->IsCustom = false;
}

bool TSeriesMarksPositions::ExistCustom() const
{
    // Slots can be null where no position was stored, hence the test of the entry before its flag.
    for (Integer i = 0; i < Count(); ++i)
        if (const TSeriesMarkPosition* entry = Get(i); entry && entry->IsCustom)
            return true;
    return false;
}

void TSeriesMarksPositions::MoveTo(TSeriesMarkPosition& Position, Integer X, Integer Y)
{
    // Both arrow ends fall on the same point, which leaves the arrow without length until
    // something moves one of them.
    Position.ArrowEnd = TPoint{X, Y};
    Position.ArrowStart = Position.ArrowEnd;
    // Centres the mark on X with its last row on Y. A 40 by 20 mark moved to (100, 50) gets
    // TopLeft (80, 31), so its rows run from 31 to 50.
    Position.TopLeft = TPoint{X - Position.Width / 2, Y - Position.Height + 1};
    TSeriesMarks* marks = GetOwnerMarks();
    if (marks && marks->HasSymbol()) {
        TSeriesMarksSymbol* symbol = marks->GetSymbol();
        // The old bounds supply the symbol's size, which is kept while it moves to 2 pixels inside
        // the mark's corner. With TopLeft (80, 31) and a symbol 8 wide, it spans 82 to 90 across
        // and starts at 33.
        const TRect r = symbol->GetShapeBounds();
        const Integer left = Position.TopLeft.X + 2;
        const Integer top = Position.TopLeft.Y + 2;
        symbol->SetShapeBounds(
            TRect{left, top, left + r.Right - r.Left, top + r.Bottom - r.Top});
    }
}

// ---- TMarksItem and TMarksItems ------------------------------------------------------------

TMarksItem::TMarksItem(TCustomTeePanel* Panel) : TTeeCustomShape(Panel)
{
    SetColor(clInfoBk);
}

TMarksItem::~TMarksItem() = default;

void TMarksItem::Publish(TPublisher<TMarksItem>& p)
{
    PublishShapeLook(p);
    p.Property("Transparent", &TMarksItem::GetTransparent, &TMarksItem::SetTransparent)
        .Stored(&TMarksItem::IsTransparentStored);
    // The default must match the color set in the constructor: a value equal to its default is
    // left out of the stream, and reading then relies on the constructor.
    p.Property("Color", &TMarksItem::GetColor, &TMarksItem::SetColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clInfoBk);
    STATION_PROPERTY(p, Visible).Default(true);
}

void TMarksItem::DefineProperties(TFiler* Filer)
{
    TTeeCustomShape::DefineProperties(Filer);
    // The write condition looks at FText itself, since GetText would create a list just by being
    // asked. Reading does use GetText, because the list has to exist to be filled.
    Filer->DefineProperty(
        "Text.Strings", [this](TReader* Reader) { Reader->ReadStrings(GetText()); },
        [this](TWriter* Writer) { Writer->WriteStrings(FText.get()); },
        FText && FText->GetCount() > 0);
}

TStringList* TMarksItem::GetText()
{
    if (!FText) {
        FText = std::make_unique<TStringList>();
        // Makes edits of the list itself repaint the item. Capturing this is sound because the
        // item owns the list.
        FText->OnChange = [this](TObject*) { Repaint(); };
    }
    return FText.get();
}

void TMarksItem::SetText(TStrings* Value)
{
    // Null drops the list, which returns the item to the state before GetText was first called.
    if (!Value)
        FText.reset();
    else
        GetText()->Assign(Value);
}

TMarksItem* TMarksItems::GetOrCreate(Integer Index)
{
    // Looking up an index this way fills an empty slot; use Get to look without adding an item.
    if (TMarksItem* item = Get(Index))
        return item;
    TSeriesMarks* marks = GetOwnerMarks();
    // A new item starts with the marks' panel and, below, their shadow values. A list without
    // owner marks gives it a null panel and leaves its shadow as constructed.
    auto* item = new TMarksItem(marks ? marks->GetParent() : nullptr);
    if (marks)
        marks->InitShadow(item->GetShadow());
    Put(Index, item);
    return item;
}

void TMarksItems::ClearItems()
{
    // Clear alone does not ask for a repaint, which is what TSeriesMarks::Assign relies on while
    // it rebuilds the items.
    Clear();
    if (TSeriesMarks* marks = GetOwnerMarks())
        marks->Repaint();
}

// ---- TMargins ------------------------------------------------------------------------------

TMargins::TMargins(TTeeCustomShapeBrushPen* Owner) : FOwnerShape(Owner)
{
    // A starting value: TSeriesMarks replaces this 10 with 20 for its own margins.
    SetDefaultHoriz(10);
}

void TMargins::Publish(TPublisher<TMargins>& p)
{
    // Left and Right take a stored test instead of a fixed default, because their default depends
    // on the owner through SetDefaultHoriz. Top and Bottom start from the same value everywhere.
    STATION_PROPERTY(p, Left).Stored(&TMargins::IsLeftStored);
    STATION_PROPERTY(p, Top).Default(5);
    STATION_PROPERTY(p, Right).Stored(&TMargins::IsRightStored);
    STATION_PROPERTY(p, Bottom).Default(5);
    STATION_PROPERTY(p, Units).Default(maPercentFont);
}

void TMargins::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TMargins*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Fields are written directly, so no repaint is asked for. The default horizontal margin and
    // the last calculated pixels remain this object's own.
    FLeft = source->FLeft;
    FTop = source->FTop;
    FRight = source->FRight;
    FBottom = source->FBottom;
    FUnits = source->FUnits;
}

void TMargins::SetDefaultHoriz(Integer Value)
{
    // Moves the default and both side margins together, overwriting earlier values of Left and
    // Right, so it belongs in set-up code.
    FDefaultHorizMargin = Value;
    FLeft = Value;
    FRight = Value;
}

// Shared by the margin setters: Field refers to the margin to change, and an equal value returns
// before any repaint.
void TMargins::SetMargin(Integer& Field, Integer Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (FOwnerShape)
        FOwnerShape->Repaint();
}

void TMargins::SetUnits(TMarginUnits Value)
{
    if (FUnits == Value)
        return;
    FUnits = Value;
    if (FOwnerShape)
        FOwnerShape->Repaint();
}

void TMargins::Calculate(Integer Width, Integer Height, Integer FontHeight)
{
    // Turns one margin into pixels. In font units a margin of 50 equals the full font height: Left
    // 10 at font height 20 gives 10 * 0.02 * 20 = 4. In size units Left 10 at width 200 gives 10 *
    // 0.01 * 200 = 20.
    const auto scaled = [](Integer Margin, double Factor, Integer Size) {
        return static_cast<Integer>(Round(Margin * Factor * Size));
    };
    switch (FUnits) {
    case maPercentFont:
        // The TRect serves as four separate distances, not as a rectangle. It holds the result for
        // these sizes, so Calculate must run again when the text, font or units change.
        FLastPixels = TRect{scaled(FLeft, 0.02, FontHeight), scaled(FTop, 0.02, FontHeight),
                            scaled(FRight, 0.02, FontHeight), scaled(FBottom, 0.02, FontHeight)};
        break;
    case maPercentSize:
        FLastPixels = TRect{scaled(FLeft, 0.01, Width), scaled(FTop, 0.01, Height),
                            scaled(FRight, 0.01, Width), scaled(FBottom, 0.01, Height)};
        break;
    case maPixels: FLastPixels = TRect{FLeft, FTop, FRight, FBottom}; break;
    }
}

// ---- TSeriesMarksSymbol ------------------------------------------------------------------

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomTeePanel* Panel) : TTeeCustomShape(Panel)
{
    FVisible = false;
    // Passes the shadow's present color back in, so that just the second value is new.
    GetShadow()->InitValues(GetShadow()->GetColor(), 1);
}

void TSeriesMarksSymbol::Publish(TPublisher<TSeriesMarksSymbol>& p)
{
    PublishShapeLook(p);
    STATION_PROPERTY(p, Brush);
    STATION_PROPERTY(p, Frame);
    STATION_PROPERTY(p, Pen);
    // Matches the constructor, which hides the symbol, so a symbol left hidden does not store this
    // property.
    STATION_PROPERTY(p, Visible).Default(false);
}

// ---- TSeriesMarksGradient ------------------------------------------------------------------

TSeriesMarksGradient::TSeriesMarksGradient(TNotifyEvent ChangedEvent)
    : TTeeGradient(ChangedEvent)
{
    // Copied in, as Assign does it without notifying the owner.
    TTeeGradient defaults;
    defaults.SetDirection(gdRightLeft);
    defaults.SetEndColor(clWhite);
    defaults.SetStartColor(clSilver);
    Assign(&defaults);
}

void TSeriesMarksGradient::Publish(TPublisher<TSeriesMarksGradient>& p)
{
    // These defaults repeat the values the constructor copies in; change both together, or an
    // omitted property will read back as a different one.
    STATION_PROPERTY(p, Direction).Default(gdRightLeft);
    STATION_PROPERTY(p, EndColor).Type(NamedIntegerTypeInfo("TColor")).Default(clWhite);
    STATION_PROPERTY(p, StartColor).Type(NamedIntegerTypeInfo("TColor")).Default(clSilver);
}

// ---- TSeriesMarks --------------------------------------------------------------------------

TSeriesMarks::TSeriesMarks(TChartSeries* Series)
    : TTeeCustomShape(nullptr), FOwnerSeries(Series), FItems(this),
      FMargins(std::make_unique<TMargins>(this)), FPositions(this)
{
    SetColor(clInfoBk);
    FVisible = false;
    // Replaces the 10 that the TMargins constructor has just set, for the default as well as for
    // both sides.
    FMargins->SetDefaultHoriz(20);
    CreateOverridden(nullptr);
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::Publish(TPublisher<TSeriesMarks>& p)
{
    STATION_PROPERTY(p, Angle).Default(0);
    p.Property("BackColor", &TSeriesMarks::GetBackColor, &TSeriesMarks::SetBackColor)
        .Type(NamedIntegerTypeInfo("TColor"))
        .Default(clInfoBk);
    STATION_PROPERTY(p, Bevel).Default(bvNone);
    STATION_PROPERTY(p, BevelWidth).Default(2);
    STATION_PROPERTY(p, Brush);
    STATION_PROPERTY(p, Callout);
    STATION_PROPERTY(p, Clip).Default(false);
    STATION_PROPERTY(p, DrawEvery).Default(1);
    STATION_PROPERTY(p, Font);
    STATION_PROPERTY(p, Frame);
    STATION_PROPERTY(p, Gradient);
    STATION_PROPERTY(p, Margins);
    STATION_PROPERTY(p, MultiLine).Default(false);
    STATION_PROPERTY(p, Picture);
    STATION_PROPERTY(p, Shadow);
    STATION_PROPERTY(p, ShapeStyle).Default(fosRectangle);
    STATION_PROPERTY(p, Style).Default(smsLabel);
    STATION_PROPERTY(p, Symbol);
    STATION_PROPERTY(p, TextAlign).Default(taCenter);
    STATION_PROPERTY(p, TextFormat).Default(ttfNormal);
    STATION_PROPERTY(p, Transparency).Default(TTeeTransparency(0));
    p.Property("Transparent", &TSeriesMarks::GetTransparent, &TSeriesMarks::SetTransparent)
        .Stored(&TSeriesMarks::IsTransparentStored);
    STATION_PROPERTY(p, Visible).Stored(&TSeriesMarks::IsVisibleStored);
}

void TSeriesMarks::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TSeriesMarks*>(Source)) {
        FAngle = source->FAngle;
        // Reads the source's pointer directly: a callout never created there is null, and
        // SetCallout then drops this one too. GetCallout would have created one in the source. The
        // symbol below is treated the same way.
        SetCallout(source->FCallout.get());
        FClip = source->FClip;
        FDrawEvery = source->FDrawEvery;
        FMarkerStyle = source->FMarkerStyle;
        FMargins->Assign(source->FMargins.get());
        FMultiLine = source->FMultiLine;
        SetSymbol(source->FSymbol.get());
        FTextAlign = source->FTextAlign;
        FItems.Clear();
        for (Integer i = 0; i < source->FItems.Count(); ++i) {
            // GetOrCreate also fills null slots in the source, so both lists end up with an item
            // at each index.
            TMarksItem* from = source->FItems.GetOrCreate(i);
            TMarksItem* to = FItems.GetOrCreate(i);
            to->Assign(from);
            // The text is passed on separately. HasText is asked first so that GetText does not
            // create an empty list in the source, and null removes the text here.
            to->SetText(from->HasText() ? from->GetText() : nullptr);
        }
    }
    // Runs for each kind of source; the base class takes over the shape's settings or deals with a
    // foreign type.
    TTeeCustomShape::Assign(Source);
}

void TSeriesMarks::SetParent(TCustomTeePanel* Value)
{
    TTeeCustomShape::SetParent(Value);
    // Reaches the parts that exist already. Those created later take FParent in GetCallout,
    // GetSymbol and GetOrCreate.
    if (FCallout)
        FCallout->SetParent(Value);
    if (FSymbol)
        FSymbol->SetParent(Value);
    for (Integer i = 0; i < FItems.Count(); ++i)
        if (TMarksItem* item = FItems.Get(i))
            item->SetParent(Value);
}

TTeeCustomShape* TSeriesMarks::MarkItem(Integer Index)
{
    // With 3 items, index 2 gives that point's own item, created if its slot was empty, while
    // index 3 gives the marks themselves as the common look. Index must not be negative.
    if (Index < FItems.Count())
        return FItems.GetOrCreate(Index);
    return this;
}

void TSeriesMarks::SetAngle(Integer Value)
{
    // This setter and several below work through FOwnerSeries, so the marks need an owner series
    // before they are changed.
    FOwnerSeries->SetIntegerProperty(FAngle, Value);
}

void TSeriesMarks::SetClip(bool Value)
{
    FOwnerSeries->SetBooleanProperty(FClip, Value);
}

void TSeriesMarks::SetDrawEvery(Integer Value)
{
    // Drawing divides the point index by it.
    FOwnerSeries->SetIntegerProperty(FDrawEvery, Max(1, Value));
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle Value)
{
    if (FMarkerStyle == Value)
        return;
    FMarkerStyle = Value;
    FOwnerSeries->Repaint();
}

void TSeriesMarks::SetMultiLine(bool Value)
{
    FOwnerSeries->SetBooleanProperty(FMultiLine, Value);
}

void TSeriesMarks::SetTextAlign(TAlignment Value)
{
    if (FTextAlign == Value)
        return;
    FTextAlign = Value;
    Repaint();
}


void TSeriesMarks::InitShadow(TTeeShadow* Shadow)
{
    // Also used by TMarksItems::GetOrCreate, so a change here alters the starting shadow of new
    // items.
    Shadow->InitValues(TColor(0x808080), 3);
}

TTeeGradientClass TSeriesMarks::GetGradientClass()
{
    // Hands out a factory function, through which a gradient is made with the marks' own defaults.
    return &NewTeeGradient<TSeriesMarksGradient>;
}

TMarksCallout* TSeriesMarks::GetCallout()
{
    if (!FCallout) {
        FCallout = std::make_unique<TMarksCallout>(FOwnerSeries);
        // The constructor is given the series alone, so the parent panel has to be passed on here.
        FCallout->SetParent(FParent);
    }
    return FCallout.get();
}

void TSeriesMarks::SetCallout(TMarksCallout* Value)
{
    // Null discards the callout with its settings; the next GetCallout starts again from the
    // defaults.
    if (!Value)
        FCallout.reset();
    else
        GetCallout()->Assign(Value);
}

TSeriesMarksSymbol* TSeriesMarks::GetSymbol()
{
    // Created on first use and, by its constructor, hidden; asking for the symbol does not make it
    // show.
    if (!FSymbol)
        FSymbol = std::make_unique<TSeriesMarksSymbol>(FParent);
    return FSymbol.get();
}

void TSeriesMarks::SetSymbol(TSeriesMarksSymbol* Value)
{
    if (!Value)
        FSymbol.reset();
    else
        GetSymbol()->Assign(Value);
}

void TSeriesMarks::Clear()
{
    FPositions.Clear();
    // Positions go in any case, but items read from a stream set KeepOnClear in ReadItems and so
    // survive.
    if (FItems.Count() > 0 && !FItems.KeepOnClear)
        FItems.ClearItems();
}

void TSeriesMarks::ResetPositions()
{
    // Entries stay in the list and merely lose their custom flag; null slots are passed over by
    // Automatic. One repaint follows for all of them.
    for (Integer i = 0; i < FPositions.Count(); ++i)
        FPositions.Automatic(i);
    FOwnerSeries->Repaint();
}

void TSeriesMarks::UsePosition(Integer Index, TSeriesMarkPosition& Position)
{
    TSeriesMarkPosition* stored = FPositions.Get(Index);
    if (!stored) {
        stored = new TSeriesMarkPosition;
        FPositions.Put(Index, stored);
    }
    // For an automatic mark the calculated position is recorded and Position is left unchanged.
    // The flag is reset after the copy because Assign may bring over the one in Position.
    if (!stored->IsCustom) {
        stored->Assign(Position);
        stored->IsCustom = false;
        return;
    }
    // Saved before Assign overwrites it. With a calculated start of (50, 80) and a stored one of
    // (40, 60), KeepArrowStart puts (50, 80) back, while the rest of the custom position applies.
    const TPoint start = Position.ArrowStart;
    Position.Assign(*stored);
    if (stored->KeepArrowStart)
        Position.ArrowStart = start;
}

void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition& Position)
{
    // Tests the field instead of calling GetCallout, so marks without a callout leave Position as
    // it is and do not create one.
    if (FCallout)
        FCallout->ApplyArrowLength(Position);
}

// ---- "Items" --------------------------------------------------------------------------------

void TSeriesMarks::DefineProperties(TFiler* Filer)
{
    TTeeCustomShape::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Items", [this](TStream* Stream) { ReadItems(Stream); },
        [this](TStream* Stream) { WriteItems(Stream); }, FItems.Count() > 0);
}

void TSeriesMarks::WriteItems(TStream* Stream)
{
    const Integer count = FItems.Count();
    // The count goes straight to the stream before the writer exists, so the writer's buffered
    // output is sure to follow it.
    Stream->WriteBuffer(&count, sizeof(count));
    TWriter writer(Stream, 1024);
    for (Integer i = 0; i < count; ++i) {
        // Each item is enclosed in its own list, whose end tells ReadItems where the properties
        // stop. GetOrCreate supplies an item for a null slot, which keeps the number of lists
        // equal to count.
        writer.WriteListBegin();
        writer.WriteProperties(FItems.GetOrCreate(i));
        writer.WriteListEnd();
    }
}

void TSeriesMarks::ReadItems(TStream* Stream)
{
    Integer count = 0;
    Stream->ReadBuffer(&count, sizeof(count));
    // Set before the items are read, and also reset to false by a count of 0, in which case the
    // items present are left alone.
    FItems.KeepOnClear = count > 0;
    if (count <= 0)
        return;
    // Built after the count has been read, since the reader buffers ahead in the stream.
    TReader reader(Stream, 1024);
    for (Integer i = 0; i < count; ++i) {
        reader.ReadListBegin();
        // An item already at this index is reused, so properties missing from the stream keep
        // their present values.
        TMarksItem* item = FItems.GetOrCreate(i);
        while (!reader.EndOfList())
            reader.ReadProperty(item);
        // EndOfList just looks at the end mark; this call consumes it, so that the next item's
        // list can begin.
        reader.ReadListEnd();
    }
}
