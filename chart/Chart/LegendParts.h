#pragma once
// The legend's companions: the colour symbol before each line, the record
// of each drawn line (TLegendItems, read by hit tests and editable by the
// application), the boxed title above the lines and the default gradient.

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeeProcs/Shape.h"
#include "platform/classes/ClassesTypes.h"
#include "platform/rtl/Lists.h"

#include <memory>

class TChartPen;
class TChartSeries;
class TChartTextLines;
class TCustomChartLegend;
class TStringList;
class TStrings;
class TTeeShadow;

STATION_ENUM(TLegendSymbolPosition, spLeft, spRight)
STATION_ENUM(TLegendSymbolSize, lcsPercent, lcsPixels)

class TLegendSymbol;
using TSymbolDrawEvent =
    TDelegate<void(TObject* Sender, TChartSeries* Series, Integer ValueIndex, const TRect& R)>;
using TSymbolCalcHeight = TDelegate<Integer()>;

class TLegendSymbol : public TPersistent {
    STATION_CLASS(TLegendSymbol, TPersistent)

public:
    explicit TLegendSymbol(TCustomTeePanel* Panel);
    ~TLegendSymbol() override;
    static void Publish(TPublisher<TLegendSymbol>& p);

    // Only from another symbol; anything else is ignored.
    void Assign(TPersistent* Source) override;
    void Repaint();
    void CanvasChanged(TObject* Sender);

    // The symbol's pixel width for a text of TextWidth pixels.
    Integer CalcWidth(Integer TextWidth) const;
    // Shadow, pen and fill (gradient ending in Color, else Color) over R.
    void Draw(TColor Color, const TRect& R);

    bool GetContinuous() const { return FContinuous; }
    void SetContinuous(bool Value) { SetBooleanProperty(FContinuous, Value); }
    bool GetDefaultPen() const { return FDefaultPen; }
    void SetDefaultPen(bool Value);
    TTeeGradient* GetGradient() const { return FGradient.get(); }
    void SetGradient(TTeeGradient* Value);
    TChartPen* GetPen() const { return FPen.get(); }
    void SetPen(TChartPen* Value);
    TLegendSymbolPosition GetPosition() const { return FPosition; }
    void SetPosition(TLegendSymbolPosition Value);
    TTeeShadow* GetShadow() const { return FShadow.get(); }
    void SetShadow(TTeeShadow* Value);
    bool GetSquared() const { return FSquared; }
    void SetSquared(bool Value) { SetBooleanProperty(FSquared, Value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { SetBooleanProperty(FVisible, Value); }
    Integer GetWidth() const { return FWidth; } // percent or pixels by WidthUnits
    void SetWidth(Integer Value);
    TLegendSymbolSize GetWidthUnits() const { return FWidthUnits; }
    void SetWidthUnits(TLegendSymbolSize Value);
    TCustomTeePanel* GetOwnerPanel() const { return FOwnerPanel; }

    TSymbolDrawEvent OnDraw;
    // The owning legend's item height (for Squared).
    TSymbolCalcHeight CalcHeightHandler;

private:
    void SetBooleanProperty(bool& Field, bool Value);

    bool FContinuous = false;
    bool FDefaultPen = true;
    std::unique_ptr<TTeeGradient> FGradient;
    std::unique_ptr<TChartPen> FPen;
    TLegendSymbolPosition FPosition = spLeft;
    std::unique_ptr<TTeeShadow> FShadow;
    bool FSquared = false;
    bool FVisible = true;
    Integer FWidth = 20;
    TLegendSymbolSize FWidthUnits = lcsPercent;
    TCustomTeePanel* FOwnerPanel; // borrowed
};

// Where one legend line was drawn and with which texts.
class TLegendItem : public TPersistent {
    STATION_CLASS(TLegendItem, TPersistent)

public:
    explicit TLegendItem(TCustomChartLegend* Legend = nullptr) : FOwnerLegend(Legend) {}
    static void Publish(TPublisher<TLegendItem>& p);

    Integer GetAlign() const { return FAlign; } // canvas text alignment of Text
    void SetAlign(Integer Value) { FAlign = Value; }
    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value) { FLeft = Value; }
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value) { FTop = Value; }
    const TRect& GetSymbolRect() const { return FSymbolRect; }
    void SetSymbolRect(const TRect& Value) { FSymbolRect = Value; }
    // Setting a different text marks the legend's list edited and repaints.
    String GetText() const { return FText; }
    void SetText(String Value) { SetTextVariable(FText, Value); }
    String GetText2() const { return FText2; }
    void SetText2(String Value) { SetTextVariable(FText2, Value); }
    // The layout's own recording: no edit mark, no repaint.
    void Record(Integer Left, Integer Top, const String& Text, const String& Text2, Integer Align);

private:
    void SetTextVariable(String& Field, const String& Value);

    Integer FAlign = 0;
    Integer FLeft = 0;
    TRect FSymbolRect;
    String FText;
    String FText2;
    Integer FTop = 0;
    TCustomChartLegend* FOwnerLegend; // borrowed
};

// Items come into being on first access; the list owns them.
class TLegendItems : public TList {
public:
    explicit TLegendItems(TCustomChartLegend* Legend) : FOwnerLegend(Legend) {}
    ~TLegendItems() override;

    // Grows the list to Index and makes the item there when missing.
    TLegendItem* Get(Integer Index);
    TLegendItem* operator[](Integer Index) { return Get(Index); }
    // Frees the items, keeping TextsEdited.
    void ClearItems();
    // ClearItems, then the legend repaints.
    void Clear() override;
    Integer Count() const { return GetCount(); }
    bool GetTextsEdited() const { return FTextsEdited; }
    void SetTextsEdited(bool Value) { FTextsEdited = Value; }
    TCustomChartLegend* GetOwnerLegend() const { return FOwnerLegend; }

private:
    bool FTextsEdited = false;
    TCustomChartLegend* FOwnerLegend; // borrowed
};

class TLegendTitle : public TTeeShape {
    STATION_CLASS(TLegendTitle, TTeeShape)

public:
    explicit TLegendTitle(TCustomTeePanel* Panel);
    ~TLegendTitle() override;
    static void Publish(TPublisher<TLegendTitle>& p);

    void Assign(TPersistent* Source) override;

    TStrings* GetText() const;
    void SetText(TStrings* Value);
    // Text as the form stream sees it.
    TChartTextLines* GetTextLines() const { return FTextLines.get(); }
    void SetTextLines(TChartTextLines* Value);
    TAlignment GetTextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment Value);
    String GetCaption() const;
    void SetCaption(const String& Value);

    // The widest line plus a "W", and the frame and shadow when drawn.
    Integer TotalWidth();
    // Sets Height from the lines and the frame.
    void CalcHeight();
    // The box inside the legend's rectangle, leaving room for the shadow.
    void CalcShapeBounds(const TRect& LegendRect);
    void DrawText();

private:
    void TextChanged(TObject* Sender);

    std::unique_ptr<TStringList> FText;
    std::unique_ptr<TChartTextLines> FTextLines;
    TAlignment FTextAlignment = taLeftJustify;
};

// Silver to white, right to left: the legend's gradient.
class TChartLegendGradient : public TTeeGradient {
    STATION_CLASS(TChartLegendGradient, TTeeGradient)

public:
    explicit TChartLegendGradient(TNotifyEvent ChangedEvent = TNotifyEvent());
    static void Publish(TPublisher<TChartLegendGradient>& p);
};
