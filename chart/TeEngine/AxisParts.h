#pragma once
// The parts an axis owns: its title, the pen of its line, the grid pen and
// the list of its label items.

#include "chart/TeCanvas/Pens.h"
#include "chart/TeeProcs/Shape.h"
#include "chart/TeEngine/Types.h"

#include <memory>
#include <vector>

class TAxisItems;
class TCustomTeePanel;

class TChartAxisTitle : public TTeeCustomShape {
    STATION_CLASS(TChartAxisTitle, TTeeCustomShape)

public:
    // Transparent, and transparent by default.
    explicit TChartAxisTitle(TCustomTeePanel* Panel);
    static void Publish(TPublisher<TChartAxisTitle>& p);

    // Angle and Caption from another title, then the shape.
    void Assign(TPersistent* Source) override;
    // Whether (X, Y) hits the title's box, turned by Angle.
    bool Clicked(Integer X, Integer Y);

    Integer GetAngle() const { return FAngle; }
    // Stored modulo 360.
    void SetAngle(Integer Value);
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    // The angle that is not streamed.
    Integer GetDefaultAngle() const { return FDefaultAngle; }
    void SetDefaultAngle(Integer Value) { FDefaultAngle = Value; }
    bool IsAngleStored() const { return FAngle != FDefaultAngle; }

private:
    Integer FAngle = 0; // degrees
    String FCaption;
    Integer FDefaultAngle = 0;
};

STATION_ENUM(TPenLineMode, lmLine, lmCylinder, lmRectangle)

// The axis line's pen: 2 pixels wide, drawn as a line, a cylinder or a box.
class TChartAxisPen : public TChartPen {
    STATION_CLASS(TChartAxisPen, TChartPen)

public:
    explicit TChartAxisPen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TChartAxisPen>& p);
    void Assign(TPersistent* Source) override;

    TPenLineMode GetLineMode() const { return FLineMode; }
    void SetLineMode(TPenLineMode Value);

private:
    TPenLineMode FLineMode = lmLine;
};

// The grid: gray dots, optionally between the ticks, every n-th tick, and
// ending at ZPosition percent of the depth on the side walls.
class TAxisGridPen : public TDottedGrayPen {
    STATION_CLASS(TAxisGridPen, TDottedGrayPen)

public:
    explicit TAxisGridPen(TNotifyEvent OnChangeEvent = TNotifyEvent());
    static void Publish(TPublisher<TAxisGridPen>& p);
    void Assign(TPersistent* Source) override;

    bool GetCentered() const { return FCentered; }
    void SetCentered(bool Value);
    Integer GetDrawEvery() const { return FDrawEvery; }
    void SetDrawEvery(Integer Value);
    double GetZPosition() const { return FZPosition; }
    void SetZPosition(double Value);
    bool IsZStored() const { return FZPosition != FDefaultZPosition; }
    void SetDefaultZPosition(double Value)
    {
        FDefaultZPosition = Value;
        FZPosition = Value;
    }

private:
    bool FCentered = false;
    Integer FDrawEvery = 1;
    double FZPosition = 0;        // percent of the 3D depth
    double FDefaultZPosition = 0; // the value not streamed
};

// One custom label of an axis: a framed shape at Value with Text.
class TAxisItem : public TTeeCustomShape {
    STATION_CLASS(TAxisItem, TTeeCustomShape)

public:
    // Transparent, and transparent by default.
    explicit TAxisItem(TCustomTeePanel* Panel, TAxisItems* Owner = nullptr);
    static void Publish(TPublisher<TAxisItem>& p);
    void Assign(TPersistent* Source) override;

    double GetValue() const { return FValue; }
    // Stores a changed value and repaints the chart.
    void SetValue(double Value);
    const String& GetText() const { return FText; }
    void SetText(const String& Value);
    TAxisItems* GetOwnerItems() const { return FOwner; }

private:
    friend class TAxisItems; // sets Text without repainting
    double FValue = 0;
    String FText;
    TAxisItems* FOwner; // borrowed
};

// The labels of an axis: made by each drawing while Automatic, or the
// custom items the user added. Format holds the labels' look.
class TAxisItems {
public:
    explicit TAxisItems(TChartAxis* Axis);
    ~TAxisItems();
    TAxisItems(const TAxisItems&) = delete;
    TAxisItems& operator=(const TAxisItems&) = delete;

    // A custom item: Automatic goes false.
    TAxisItem* Add(double Value);
    TAxisItem* Add(double Value, const String& Text);
    // An automatic item recorded by the drawing (Automatic stays).
    TAxisItem* AddAutomatic(double Value, const String& Text);
    // Frees the items and repaints the panel; Automatic stays as it is.
    void Clear();
    // Source's format and a copy of each of its items, added as Add does;
    // a copy from the list itself leaves it unchanged.
    void CopyFrom(const TAxisItems& Source);
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    // EListError outside 0 .. Count - 1.
    TAxisItem* Get(Integer Index) const;
    bool GetAutomatic() const { return FAutomatic; }
    void SetAutomatic(bool Value) { FAutomatic = Value; }
    TTeeShape* GetFormat() const { return FFormat.get(); }
    TChartAxis* GetAxis() const { return FAxis; }

private:
    TChartAxis* FAxis; // borrowed: the owner
    bool FAutomatic = true;
    std::unique_ptr<TTeeShape> FFormat;
    std::vector<std::unique_ptr<TAxisItem>> FItems;
};
