#pragma once
// The chart unit's registries and series routines: the series kinds and
// functions a gallery offers (TeeSeriesTypes), the tool classes
// (TeeToolTypes), and the routines that name, create, clone, retype and
// paint series. The lists are made at the unit's start-up or by the first
// registration; in this system nothing registers, so a gallery name falls
// back to the class name.

#include "chart/TeCanvas/Geometry.h"
#include "platform/classes/MetaClass.h"
#include "platform/classes/Persistent.h"
#include "platform/rtl/Lists.h"

#include <initializer_list>

class TCanvas;
class TChartSeries;
class TComponent;
class TCustomAxisPanel;
class TCustomChart;
class TChartAxis;
class TTeeCustomTool;
class TTeeFunction;

// One gallery entry: a series kind, a function, or both. The texts are
// references into the message table, so a change of language shows.
struct TTeeSeriesType {
    TClass SeriesClassRef = nullptr;
    TClass FunctionClassRef = nullptr;
    const String* DescriptionRef = nullptr;
    const String* GalleryPageRef = nullptr;
    Integer GallerySeriesCount = 0;
    Integer SubStyleIndex = 0;
};

class TTeeSeriesTypes : public TList {
public:
    ~TTeeSeriesTypes() override;
    // Frees every record, then empties the list.
    void Clear() override;
    TTeeSeriesType* Get(Integer Index) const
    {
        return static_cast<TTeeSeriesType*>(TList::Get(Index));
    }
    // The first record of that series class without a function; nil when none.
    TTeeSeriesType* Find(TClass SeriesClass) const;
};

class TTeeToolTypes : public TList {
public:
    TClass Get(Integer Index) const { return static_cast<TClass>(TList::Get(Index)); }
    Integer IndexOf(TClass Class) const { return TList::IndexOf(const_cast<TMetaClass*>(Class)); }
};

// Nil until the unit starts or something registers.
extern TTeeSeriesTypes* TeeSeriesTypes;
extern TTeeToolTypes* TeeToolTypes;

// ---- Series registry ----------------------------------------------------------------------------
// The classes join the class registry; a record is appended unless
// SubStyleIndex is 0 and one with both classes exists.
void RegisterTeeSeriesFunction(TClass SeriesClass, TClass FunctionClass, const String* Description,
                               const String* GalleryPage, Integer GallerySeriesCount,
                               Integer SubStyleIndex = 0);
void RegisterTeeSeries(TClass SeriesClass, const String* Description, const String* GalleryPage,
                       Integer GallerySeriesCount);
// Gallery page "Standard", two series.
void RegisterTeeSeries(TClass SeriesClass, const String* Description);
void RegisterTeeFunction(TClass FunctionClass, const String* Description, const String* GalleryPage,
                         Integer GallerySeriesCount);
void RegisterTeeBasicFunction(TClass FunctionClass, const String* Description);
void UnRegisterTeeSeries(std::initializer_list<TClass> SeriesClasses);
void UnRegisterTeeFunctions(std::initializer_list<TClass> FunctionClasses);
// The registered description, else the series' class name.
String GetGallerySeriesName(TChartSeries* Series);

// ---- Tool registry
// --------------------------------------------------------------------------------
void RegisterTeeTools(std::initializer_list<TClass> ToolClasses);
void UnRegisterTeeTools(std::initializer_list<TClass> ToolClasses);

// ---- Series routines
// ------------------------------------------------------------------------------
String GetNewSeriesName(TComponent* AOwner);
// Without an owner: the chart's owner, or the chart itself when it has
// none or already owns one of its series. Named, on the chart, with a
// function of FunctionClass when one is given.
TChartSeries* CreateNewSeries(TComponent* AOwner, TCustomAxisPanel* AChart, TClass SeriesClass,
                              TClass FunctionClass = nullptr);
TTeeFunction* CreateNewTeeFunction(TChartSeries* Series, TClass FunctionClass);
TChartSeries* CloneChartSeries(TChartSeries* Series);
TChartSeries* CloneChartSeries(TChartSeries* Series, TCustomAxisPanel* AChart);
TChartSeries* CloneChartSeries(TChartSeries* Series, TComponent* AOwner, TCustomAxisPanel* AChart);
TTeeCustomTool* CloneChartTool(TTeeCustomTool* Tool, TComponent* AOwner);
// A series of NewClass in Series' place with its data, events, links and
// name; Series is freed and then refers to the new one.
void ChangeSeriesType(TChartSeries*& Series, TClass NewClass);
void ChangeAllSeriesType(TCustomAxisPanel* AChart, TClass NewClass);
// NewSeries takes OldSeries' settings, events, linked series, tools, place
// and name; OldSeries is freed and cleared.
void AssignSeries(TChartSeries*& OldSeries, TChartSeries*& NewSeries);
// The series' legend symbol on any canvas, through its chart (or AChart,
// or a temporary chart when it has none).
void PaintSeriesLegend(TChartSeries* Series, TCanvas* ACanvas, const TRect& R,
                       TCustomAxisPanel* AChart = nullptr);

// ---- Theme
// ---------------------------------------------------------------------------------------- A chart
// theme: Apply hands every axis to ChangeAxis, a hook for themes.
class TChartTheme : public TPersistent {
    STATION_CLASS(TChartTheme, TPersistent)

public:
    explicit TChartTheme(TCustomChart* Chart = nullptr) : ThemeChart(Chart) {}
    virtual void ChangeAxis(TChartAxis*) {}
    virtual void Apply();
    virtual String Description();

    TCustomChart* ThemeChart; // borrowed
};

// Registers the unit's lists; called by ChartStartup.
void ChartRegistryStartup();
