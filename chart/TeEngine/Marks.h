#pragma once
// The marks of a series: framed text boxes beside the points. The marks
// hold their settings, the stored position and the optional item of each
// point (kept in step with the points by the series data), the callout
// arrow and the colour symbol; they place, draw and hit-test the boxes the
// series hands them (the texts are the series': GetMarkText).

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeeProcs/Shape.h"
#include "chart/TeEngine/Pointer.h"
#include "chart/TeEngine/Types.h"
#include "platform/classes/ClassesTypes.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <memory>
#include <vector>

class TSeriesMarks;
class TChartPen;

STATION_ENUM(TSeriesMarksStyle, smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue,
             smsLegend, smsPercentTotal, smsLabelPercentTotal, smsXValue, smsXY, smsSeriesTitle,
             smsPointIndex, smsPercentRelative)
STATION_ENUM(TMarginUnits, maPercentFont, maPercentSize, maPixels)

// Where a point's mark was drawn or placed.
class TSeriesMarkPosition : public TObject {
public:
    void Assign(const TSeriesMarkPosition& Source) { *this = Source; }
    TRect Bounds() const
    {
        return TRect{TopLeft.X, TopLeft.Y, TopLeft.X + Width, TopLeft.Y + Height};
    }

    TPoint ArrowStart;
    bool KeepArrowStart = false;
    TPoint ArrowEnd;
    bool IsCustom = false; // placed by the user or read from a stream
    Integer Height = 0;    // pixels
    TPoint TopLeft;
    Integer Width = 0; // pixels
    TPoint ArrowMid;
    bool HasArrowMid = false;
};

// A list of optional owned entries indexed like the points.
template <class T> class TMarksPointList {
public:
    explicit TMarksPointList(TSeriesMarks* OwnerMarks) : FOwnerMarks(OwnerMarks) {}
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    // Nil beyond the list or for an empty slot.
    T* Get(Integer Index) const
    {
        return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)].get()
                                             : nullptr;
    }
    // Takes Value, padding up to Index.
    void Put(Integer Index, T* Value)
    {
        if (Index >= Count())
            FItems.resize(static_cast<std::size_t>(Index) + 1);
        FItems[static_cast<std::size_t>(Index)].reset(Value);
    }
    // Frees and removes the entries of Start .. Start + Quantity - 1 that the
    // list reaches.
    void Delete(Integer Start, Integer Quantity = 1)
    {
        if (Start >= Count())
            return;
        const Integer stop = std::min(Count(), Start + Quantity);
        FItems.erase(FItems.begin() + Start, FItems.begin() + stop);
    }
    void Exchange(Integer A, Integer B)
    {
        const Integer needed = std::max(A, B) + 1;
        if (needed > Count())
            FItems.resize(static_cast<std::size_t>(needed));
        std::swap(FItems[static_cast<std::size_t>(A)], FItems[static_cast<std::size_t>(B)]);
    }
    void Clear() { FItems.clear(); }
    TSeriesMarks* GetOwnerMarks() const { return FOwnerMarks; }

private:
    TSeriesMarks* FOwnerMarks; // borrowed
    std::vector<std::unique_ptr<T>> FItems;
};

class TSeriesMarksPositions : public TMarksPointList<TSeriesMarkPosition> {
public:
    using TMarksPointList<TSeriesMarkPosition>::TMarksPointList;
    using TMarksPointList<TSeriesMarkPosition>::Put;
    // Stores a copy of Position at Index (custom flag as in Position).
    void Put(Integer Index, const TSeriesMarkPosition& Position);
    // The entry at Index, when there is one, is no longer custom.
    void Automatic(Integer Index);
    bool ExistCustom() const;
    // Centres the box on X with its bottom row on Y; both arrow ends at (X, Y).
    void MoveTo(TSeriesMarkPosition& Position, Integer X, Integer Y);
};

// A point's own mark: text and look that override the marks'.
class TMarksItem : public TTeeCustomShape {
    STATION_CLASS(TMarksItem, TTeeCustomShape)

public:
    explicit TMarksItem(TCustomTeePanel* Panel);
    ~TMarksItem() override;
    static void Publish(TPublisher<TMarksItem>& p);
    void DefineProperties(TFiler* Filer) override;
    // Created on first read; its changes repaint the chart.
    TStringList* GetText();
    bool HasText() const { return FText != nullptr; }
    // Nil frees the text, anything else is copied.
    void SetText(TStrings* Value);

private:
    std::unique_ptr<TStringList> FText;
};

class TMarksItems : public TMarksPointList<TMarksItem> {
public:
    using TMarksPointList<TMarksItem>::TMarksPointList;
    using TMarksPointList<TMarksItem>::Get;
    // The item at Index, created (on the marks' panel) when missing.
    TMarksItem* GetOrCreate(Integer Index);
    // Frees the items and repaints the marks.
    void ClearItems();
    // Set when items were read from a stream: Clear of the series keeps them.
    bool KeepOnClear = false;
};

// The inner margins of a mark box, in percent of the font height or of the
// text size, or in pixels.
class TMargins : public TPersistent {
    STATION_CLASS(TMargins, TPersistent)

public:
    explicit TMargins(TTeeCustomShapeBrushPen* Owner = nullptr);
    static void Publish(TPublisher<TMargins>& p);
    void Assign(TPersistent* Source) override;

    // Default of Left and Right, and their value (no repaint).
    void SetDefaultHoriz(Integer Value);
    Integer GetDefaultHorizMargin() const { return FDefaultHorizMargin; }
    // Fills LastPixels; rounds halves to even.
    void Calculate(Integer Width, Integer Height, Integer FontHeight);
    const TRect& GetLastPixels() const { return FLastPixels; }
    Integer HorizSize() const { return FLastPixels.Left + FLastPixels.Right; }
    Integer VertSize() const { return FLastPixels.Top + FLastPixels.Bottom; }

    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value) { SetMargin(FLeft, Value); }
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value) { SetMargin(FTop, Value); }
    Integer GetRight() const { return FRight; }
    void SetRight(Integer Value) { SetMargin(FRight, Value); }
    Integer GetBottom() const { return FBottom; }
    void SetBottom(Integer Value) { SetMargin(FBottom, Value); }
    TMarginUnits GetUnits() const { return FUnits; }
    void SetUnits(TMarginUnits Value);
    bool IsLeftStored() const { return FLeft != FDefaultHorizMargin; }
    bool IsRightStored() const { return FRight != FDefaultHorizMargin; }

private:
    void SetMargin(Integer& Field, Integer Value);

    Integer FLeft = 10;
    Integer FTop = 5;
    Integer FRight = 10;
    Integer FBottom = 5;
    TMarginUnits FUnits = maPercentFont;
    Integer FDefaultHorizMargin = 10;
    TRect FLastPixels{0, 0, 0, 0};
    TTeeCustomShapeBrushPen* FOwnerShape; // borrowed
};

// The small box in the point's colour drawn before a mark's text: hidden,
// opaque, with a 1-pixel shadow.
class TSeriesMarksSymbol : public TTeeCustomShape {
    STATION_CLASS(TSeriesMarksSymbol, TTeeCustomShape)

public:
    explicit TSeriesMarksSymbol(TCustomTeePanel* Panel);
    static void Publish(TPublisher<TSeriesMarksSymbol>& p);
    bool ShouldDraw() const { return FVisible && !FTransparent; }
};

// The gradient of marks: silver to white, right to left.
class TSeriesMarksGradient : public TTeeGradient {
    STATION_CLASS(TSeriesMarksGradient, TTeeGradient)

public:
    explicit TSeriesMarksGradient(TNotifyEvent ChangedEvent = TNotifyEvent());
    static void Publish(TPublisher<TSeriesMarksGradient>& p);
};

class TSeriesMarks : public TTeeCustomShape {
    STATION_CLASS(TSeriesMarks, TTeeCustomShape)

public:
    // Hidden, in the tooltip colour, without a panel until the series joins one.
    explicit TSeriesMarks(TChartSeries* Series);
    ~TSeriesMarks() override;
    static void Publish(TPublisher<TSeriesMarks>& p);
    // Settings, callout, symbol and a copy of every item, then the shape's.
    void Assign(TPersistent* Source) override;
    // "Items".
    void DefineProperties(TFiler* Filer) override;
    void SetParent(TCustomTeePanel* Value) override;
    // The shadow of marks and their items: gray, 3 pixels.
    void InitShadow(TTeeShadow* Shadow) override;

    TChartSeries* GetOwnerSeries() const { return FOwnerSeries; }
    // For kinds that show their marks from the start: Visible is written
    // to form text only when it differs from Value.
    void SetDefaultVisible(bool Value)
    {
        FDefaultVisible = Value;
        SetVisible(Value);
    }
    bool IsVisibleStored() const { return GetVisible() != FDefaultVisible; }
    TSeriesMarksPositions& GetPositions() { return FPositions; }
    TMarksItems& GetItems() { return FItems; }
    // The item at Index, created when missing.
    TMarksItem* GetItem(Integer Index) { return FItems.GetOrCreate(Index); }
    // The point's item when the item list reaches Index (created when the
    // slot is empty), else the marks themselves.
    TTeeCustomShape* MarkItem(Integer Index);

    Integer GetAngle() const { return FAngle; }
    void SetAngle(Integer Value);
    bool GetClip() const { return FClip; }
    void SetClip(bool Value);
    Integer GetDrawEvery() const { return FDrawEvery; }
    // Values below 1 are stored as 1.
    void SetDrawEvery(Integer Value);
    TSeriesMarksStyle GetStyle() const { return FMarkerStyle; }
    void SetStyle(TSeriesMarksStyle Value);
    bool GetMultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    TAlignment GetTextAlign() const { return FTextAlign; }
    void SetTextAlign(TAlignment Value);
    TColor GetBackColor() const { return GetColor(); }
    void SetBackColor(TColor Value) { SetColor(Value); }
    TMargins* GetMargins() const { return FMargins.get(); }
    void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
    TMarksCallout* GetCallout();
    bool HasCallout() const { return FCallout != nullptr; }
    void SetCallout(TMarksCallout* Value);
    TChartPen* GetArrow() { return GetCallout()->GetArrow(); }
    void SetArrow(TChartPen* Value) { GetCallout()->SetArrow(Value); }
    Integer GetArrowLength() { return GetCallout()->GetLength(); }
    void SetArrowLength(Integer Value) { GetCallout()->SetLength(Value); }
    TSeriesMarksSymbol* GetSymbol();
    bool HasSymbol() const { return FSymbol != nullptr; }
    void SetSymbol(TSeriesMarksSymbol* Value);
    // The depth at which the marks are drawn (pixels).
    Integer GetZPosition() const { return FMarksZ; }
    void SetZPosition(Integer Value) { FMarksZ = Value; }

    // Forgets the stored positions and, unless they came from a stream, the items.
    void Clear();
    // Every stored position becomes automatic again.
    void ResetPositions();
    // Remembers an automatic Position at Index, or hands back the custom one.
    void UsePosition(Integer Index, TSeriesMarkPosition& Position);
    void ApplyArrowLength(TSeriesMarkPosition& Position);

    // ---- Drawing and hit tests (MarksDraw.cpp) -----------------------------------------------
    // For measuring: the canvas takes Shape's font, scaled by the 3D zoom
    // where the canvas has no 3D text (the shape's font keeps its size).
    void AssignFont(TTeeCustomShape* Shape);
    void InternalDraw(Integer Index, TColor Color, const String& Text,
                      TSeriesMarkPosition& Position);
    void DrawItem(TTeeCustomShape* Shape, TColor Color, const String& Text,
                  TSeriesMarkPosition& Position);
    void DrawText(const TRect& R, const String& Text);
    TPoint ConvertTo2D(const TPoint& Anchor, const TPoint& Point);
    // The highest index whose box holds (X, Y); -1 when none.
    Integer Clicked(Integer X, Integer Y);
    void AntiOverlap(Integer First, Integer ValueIndex, TSeriesMarkPosition& Position);
    // The widest line of the point's mark text in the canvas' current font.
    Integer TextWidth(Integer ValueIndex);

protected:
    TTeeGradientClass GetGradientClass() override;

private:
    TRect OverlapBox(Integer Index, const TSeriesMarkPosition& Position);
    void ReadItems(TStream* Stream);
    void WriteItems(TStream* Stream);

    TChartSeries* FOwnerSeries; // borrowed
    Integer FAngle = 0;
    std::unique_ptr<TMarksCallout> FCallout;
    bool FClip = false;
    Integer FDrawEvery = 1;
    TMarksItems FItems;
    std::unique_ptr<TMargins> FMargins;
    TSeriesMarksStyle FMarkerStyle = smsLabel;
    bool FMultiLine = false;
    TSeriesMarksPositions FPositions;
    std::unique_ptr<TSeriesMarksSymbol> FSymbol;
    TAlignment FTextAlign = taCenter;
    Integer FMarksZ = 0;
    bool FDefaultVisible = false;
    Integer FLineHeight = 0; // while DrawItem draws the text
};
