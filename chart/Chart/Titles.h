#pragma once
// Positioned shapes and the chart's titles.
//
// A positioned shape either takes its room from the chart rectangle at each
// drawing or, once Left or Top is set, keeps its own place (CustomPosition).
// TChartTitle draws Title and SubTitle above the chart rectangle; its foot
// kind draws Foot and SubFoot below it, first line lowest.

#include "chart/TeeProcs/Shape.h"
#include "platform/classes/ClassesTypes.h"

#include <memory>

class TChartTextLines;
class TStringList;
class TStrings;

class TTeeCustomShapePosition : public TTeeCustomShape {
    STATION_CLASS(TTeeCustomShapePosition, TTeeCustomShape)

public:
    explicit TTeeCustomShapePosition(TCustomTeePanel* Panel);

    // CustomPosition and, when set, the place; then the shape.
    void Assign(TPersistent* Source) override;

    bool GetCustomPosition() const { return FCustomPosition; }
    void SetCustomPosition(bool Value);
    // The box's left and top edges; setting either fixes the place.
    Integer GetLeft() const { return GetShapeBounds().Left; }
    void SetLeft(Integer Value);
    Integer GetTop() const { return GetShapeBounds().Top; }
    void SetTop(Integer Value);
    // Position properties are written only for a custom-positioned shape.
    bool IsCustomPositionStored() const { return FCustomPosition; }

protected:
    bool FCustomPosition = false;

private:
    void SetEdge(Integer TRect::*Edge, Integer Value);
};

class TChartTitle : public TTeeCustomShapePosition {
    STATION_CLASS(TChartTitle, TTeeCustomShapePosition)

public:
    explicit TChartTitle(TCustomTeePanel* Panel);
    ~TChartTitle() override;
    static void Publish(TPublisher<TChartTitle>& p);

    void Assign(TPersistent* Source) override;
    // Visible and (X, Y) inside the box of the last drawing.
    bool Clicked(Integer X, Integer Y) const;
    // Draws the box and the lines; unless custom-positioned, takes its room
    // from the panel's chart rectangle.
    void DrawTitle();

    bool GetAdjustFrame() const { return FAdjustFrame; }
    void SetAdjustFrame(bool Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStrings* GetText() const;
    void SetText(TStrings* Value);
    // Text as the form stream sees it.
    TChartTextLines* GetTextLines() const { return FTextLines.get(); }
    void SetTextLines(TChartTextLines* Value);
    Integer GetVertMargin() const { return FVertMargin; } // pixels
    void SetVertMargin(Integer Value);
    bool GetAtTop() const { return FAtTop; }
    // The first line; empty without lines.
    String GetCaption() const;
    // The only line, or no line for an empty text.
    void SetCaption(const String& Value);
    void Clear() { SetCaption(String()); }

protected:
    bool FAtTop = true;

private:
    void TextChanged(TObject* Sender);
    // The frame's width as the layout counts it (bevel width with a bevel).
    Integer FrameWidth() const;

    bool FAdjustFrame = true;
    TAlignment FAlignment = taCenter;
    std::unique_ptr<TStringList> FText;
    std::unique_ptr<TChartTextLines> FTextLines;
    Integer FVertMargin = 5; // pixels
};

// Foot and SubFoot: below the chart rectangle, red italic.
class TChartFootTitle : public TChartTitle {
    STATION_CLASS(TChartFootTitle, TChartTitle)

public:
    explicit TChartFootTitle(TCustomTeePanel* Panel);
};
