#pragma once
// The engine's small lists: series that a list does not own, the per-point
// label texts of a series, and the components a series takes its points from.

#include "chart/TeEngine/Element.h"
#include "chart/TeEngine/Types.h"
#include "platform/controls/ControlTypes.h"
#include "platform/rtl/System.h"

#include <memory>
#include <vector>

class TChartAxis;
class TComponent;
class TFiler;
class TReader;
class TWriter;

class TCustomAxisPanel;

// A plain list of series; it does not own them. Indexes outside the list
// raise the platform list's index error.
class TCustomSeriesList {
public:
    virtual ~TCustomSeriesList() = default;

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TChartSeries* Get(Integer Index) const;
    void Put(Integer Index, TChartSeries* Series);
    TChartSeries* operator[](Integer Index) const { return Get(Index); }
    TChartSeries* First() const { return Get(0); }
    TChartSeries* Last() const { return Get(Count() - 1); }
    // Clear, or FillSampleValues (NumValues), of every series in order.
    void ClearValues();
    void FillSampleValues(Integer NumValues = 0);
    // The chart the list belongs to; nil for the lists of axes and groups.
    TCustomAxisPanel* GetOwnerChart() const { return FOwnerChart; }
    void SetOwnerChart(TCustomAxisPanel* Value) { FOwnerChart = Value; }
    void Add(TChartSeries* Series) { FItems.push_back(Series); }
    void Insert(Integer Index, TChartSeries* Series);
    void Clear() { FItems.clear(); }
    Integer IndexOf(const TChartSeries* Series) const;
    // Removes the series (its first entry); -1 when it was not there.
    Integer Remove(const TChartSeries* Series);
    void Delete(Integer Index);
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TChartSeries*> FItems;
    TCustomAxisPanel* FOwnerChart = nullptr; // borrowed
};

class TSeriesGroup;
class TSeriesGroups;

// The chart's own series list, with the chart's named groups of series.
class TChartSeriesList : public TCustomSeriesList {
public:
    // The groups' collection belongs to Chart (none for a list of its own).
    explicit TChartSeriesList(TCustomAxisPanel* Chart = nullptr);
    ~TChartSeriesList() override;
    TChartSeriesList(const TChartSeriesList&) = delete;
    TChartSeriesList& operator=(const TChartSeriesList&) = delete;

    // True when every series is active (so for an empty list).
    bool GetAllActive() const;
    void SetAllActive(bool Value);
    TSeriesGroups* GetGroups() const { return FGroups.get(); }
    // Copies Value's groups.
    void SetGroups(TSeriesGroups* Value);
    // A new group of that name.
    TSeriesGroup* AddGroup(const String& Name);
    // Takes Source's groups; the series stay as they are.
    void Assign(const TChartSeriesList& Source);

private:
    std::unique_ptr<TSeriesGroups> FGroups;
};

// The label text of each point, indexed like the points; an empty text is
// an empty slot. The list may be shorter than the point count until it
// gets its first label. Negative indexes raise the platform list's index
// error.
class TLabelsList {
public:
    explicit TLabelsList(TChartSeries* Owner) : FOwner(Owner) {}

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    // Empty beyond the list or for an empty slot.
    const String& GetLabel(Integer Index) const;
    // A text pads with empty slots up to Index; an empty text only empties
    // a slot within the list. The series repaints either way.
    void SetLabel(Integer Index, const String& Text);
    // An empty text into an empty list does nothing; otherwise pads up to
    // Index and inserts.
    void InsertLabel(Integer Index, const String& Text);
    // The platform list's index error outside the list.
    void DeleteLabel(Integer Index);
    // The first label equal to Text (any case unless CaseSensitive); -1 when none.
    Integer IndexOfLabel(const String& Text, bool CaseSensitive = true) const;
    // Removes the slots of Start .. Start + Quantity - 1 that the list reaches.
    void DeleteRange(Integer Start, Integer Quantity);
    void Exchange(Integer A, Integer B);
    void Clear() { FItems.clear(); }
    void Assign(const TLabelsList& Source);

private:
    TChartSeries* FOwner; // borrowed
    std::vector<String> FItems;
};

// The components a series takes its points from (series or sources). Add,
// Clear and removing an entry go through the owning series, so that its links,
// free notices and points follow; the Inherited ones are the series' own raw
// access to the list.
class TDataSourcesList {
public:
    explicit TDataSourcesList(TChartSeries* Owner) : FOwner(Owner) {}

    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TComponent* Get(Integer Index) const { return FItems[static_cast<std::size_t>(Index)]; }
    Integer IndexOf(const TComponent* Component) const;
    // The series attaches Component beside its other sources; -1 for nil or
    // when it was listed already, ChartException when the series refuses it.
    Integer Add(TComponent* Component);
    // Deletes the entry (the platform list's index error outside the list),
    // then the series lets go of that source.
    void Delete(Integer Index);
    // Delete of the first entry of Component; -1 when it was not there.
    Integer Remove(const TComponent* Component);
    // The series unlinks every source and, unless its points are its own,
    // clears them.
    void Clear();
    void InheritedAdd(TComponent* Component) { FItems.push_back(Component); }
    void InheritedRemove(const TComponent* Component);
    void InheritedClear() { FItems.clear(); }
    TChartSeries* GetOwner() const { return FOwner; }

private:
    TChartSeries* FOwner; // borrowed
    std::vector<TComponent*> FItems;
};

// ---- Tools ------------------------------------------------------------------------------------

STATION_ENUM(TChartMouseEvent, cmeDown, cmeMove, cmeUp)
STATION_ENUM(TWheelMouseEvent, wmeDown, wmeMove, wmeUp)

class TTeeCustomTool;

// A chart's tools; it does not own them (they are components), and a tool
// leaves it when it is freed.
class TChartTools {
public:
    // The axis panel makes the list its tools join.
    explicit TChartTools(TCustomAxisPanel* OwnerChart = nullptr) : FOwnerChart(OwnerChart) {}
    TChartTools(const TChartTools&) = delete;
    TChartTools& operator=(const TChartTools&) = delete;

    // With an owner chart the tool's SetParentChart puts it here; else it
    // is appended. Returns Tool.
    TTeeCustomTool* Add(TTeeCustomTool* Tool);
    // A new tool of that class owned by the owner chart, then Add.
    TTeeCustomTool* Add(TClass ToolClass);
    // Raises the platform list's index error outside the list.
    TTeeCustomTool* Get(Integer Index) const;
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    Integer IndexOf(const TTeeCustomTool* Tool) const;
    void Remove(const TTeeCustomTool* Tool);
    void SetActive(bool Value);
    // Frees every tool.
    void Clear();
    TCustomAxisPanel* GetOwnerChart() const { return FOwnerChart; }
    // Chart's own tools list; nil for nil.
    static TChartTools* FindFor(const TCustomAxisPanel* Chart);

private:
    friend class TTeeCustomTool; // joins through its SetParentChart

    TCustomAxisPanel* FOwnerChart; // borrowed
    std::vector<TTeeCustomTool*> FItems;
};

// Base of chart tools: the chart tells them of its drawing and the mouse.
class TTeeCustomTool : public TCustomChartElement {
    STATION_CLASS(TTeeCustomTool, TCustomChartElement)

public:
    using TCustomChartElement::TCustomChartElement;
    // Leaves its chart's tools.
    ~TTeeCustomTool() override;

    // Leaves the old chart's tools (which repaints when no chart follows)
    // and joins the new chart's.
    void SetParentChart(TCustomAxisPanel* Value) override;

    virtual void ChartEvent(TChartToolEvent) {}
    virtual void ChartMouseEvent(TChartMouseEvent, TMouseButton, TShiftState, Integer, Integer) {}
    virtual void SeriesEvent(TChartToolEvent) {}
    virtual void WheelMouseEvent(TWheelMouseEvent, Integer, Integer, Integer) {}
    static String Description() { return String(); }
    static String LongDescription() { return String(); }
};

// A tool that works on one series.
class TTeeCustomToolSeries : public TTeeCustomTool {
    STATION_CLASS(TTeeCustomToolSeries, TTeeCustomTool)

public:
    using TTeeCustomTool::TTeeCustomTool;
    static void Publish(TPublisher<TTeeCustomToolSeries>& p);
    void Assign(TPersistent* Source) override;
    String GetEditorClass() const override { return "TSeriesToolEditor"; }

    TChartSeries* GetSeries() const { return FSeries; }
    // Watches the series: when it goes, the tool forgets it.
    virtual void SetSeries(TChartSeries* Value);
    // The series' axes, else those of the chart that hold active series
    // (bottom and left unless only top or right do).
    TChartAxis* GetHorizAxis() const;
    TChartAxis* GetVertAxis() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TChartSeries* FSeries = nullptr; // watched, not owned
};

// A tool that works on one axis, stored as its index among the chart's axes.
class TTeeCustomToolAxis : public TTeeCustomTool {
    STATION_CLASS(TTeeCustomToolAxis, TTeeCustomTool)

public:
    using TTeeCustomTool::TTeeCustomTool;
    void Assign(TPersistent* Source) override;
    String GetEditorClass() const override { return "TAxisToolEditor"; }
    void Loaded() override;

    TChartAxis* GetAxis() const { return FAxis; }
    // Joins the axis' chart and repaints.
    virtual void SetAxis(TChartAxis* Value);

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    void ReadAxisID(TReader* Reader);
    void WriteAxisID(TWriter* Writer);
    // Looks the axis up; an index outside the chart's axes raises.
    void ResolveAxisID();

    TChartAxis* FAxis = nullptr; // borrowed from the chart
    Integer FAxisID = -1;        // read before the chart was known
};
