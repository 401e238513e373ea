// The chart unit's registries of series kinds and tools, the series
// routines (naming, creating, cloning, retyping, painting a legend symbol)
// and the chart theme.

#include "chart/Chart/Registry.h"

#include "chart/Chart/CustomChart.h"
#include "chart/Chart/Palettes.h"
#include "chart/TeCanvas/GdiCanvas.h"
#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Functions.h"
#include "chart/TeEngine/Lists.h"
#include "chart/TeEngine/Series.h"
#include "chart/TeeProcs/Routines.h"
#include "chart/Teeconst.h"
#include "platform/classes/ClassRegistry.h"

#include <memory>

// Keeps two global lists, one of series and function kinds and one of tool classes, and builds,
// copies and replaces series from class references. The lists come into being on first
// registration or at ChartRegistryStartup, whichever is earlier, and a static object at the end of
// the file frees them. CreateNewSeries is the common root for cloning and retyping; retyping then
// goes through AssignSeries, which moves links, tools and name to the new series and deletes the
// old one. PaintSeriesLegend borrows a chart for a series that has none, and TChartTheme passes a
// chart's axes to ChangeAxis.
TTeeSeriesTypes* TeeSeriesTypes = nullptr;
TTeeToolTypes* TeeToolTypes = nullptr;

namespace {

// Registration goes through this accessor, so it works before ChartRegistryStartup has run. The
// removal and lookup routines test the pointer instead and do not create a list just to find it
// empty.
TTeeSeriesTypes& SeriesTypes()
{
    if (!TeeSeriesTypes)
        TeeSeriesTypes = new TTeeSeriesTypes;
    return *TeeSeriesTypes;
}

TTeeToolTypes& ToolTypes()
{
    if (!TeeToolTypes)
        TeeToolTypes = new TTeeToolTypes;
    return *TeeToolTypes;
}

void RegisterWithPlatform(TClass Class)
{
    // Nil is normal here: a plain series is registered without a function class and a plain
    // function without a series class.
    if (Class)
        RegisterClass(static_cast<TPersistentClass>(Class));
}

// Frees and removes every record Matches accepts.
template <class F> void RemoveSeriesTypes(F Matches)
{
    if (!TeeSeriesTypes)
        return;
    // Runs from the end because Delete moves the later records down; going upwards would skip the
    // record after each removed one.
    for (Integer i = TeeSeriesTypes->GetCount() - 1; i >= 0; --i)
        if (TTeeSeriesType* type = TeeSeriesTypes->Get(i); Matches(type)) {
            // The record leaves the list before it is freed, so the list never holds a dangling
            // pointer.
            TeeSeriesTypes->Delete(i);
            delete type;
        }
}

} // namespace

// ---- Series registry --------------------------------------------------------------------------

TTeeSeriesTypes::~TTeeSeriesTypes()
{
    // Called here because the base destructor can no longer reach this class's Clear, and the
    // records would be left unfreed.
    Clear();
}

// The list owns its records, so they are freed before the pointers are dropped.
void TTeeSeriesTypes::Clear()
{
    for (Integer i = 0; i < GetCount(); ++i)
        delete Get(i);
    TList::Clear();
}

// Finds the plain record of exactly this class: pairs with a function are passed over and an
// ancestor's record does not count. If several sub-styles are registered, the first one wins.
TTeeSeriesType* TTeeSeriesTypes::Find(TClass SeriesClass) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (TTeeSeriesType* type = Get(i);
            type->SeriesClassRef == SeriesClass && !type->FunctionClassRef)
            return type;
    return nullptr;
}

// Either class may be nil, but the strings are kept by pointer and read later, so they must
// outlive the record.
void RegisterTeeSeriesFunction(TClass SeriesClass, TClass FunctionClass, const String* Description,
                               const String* GalleryPage, Integer GallerySeriesCount,
                               Integer SubStyleIndex)
{
    RegisterWithPlatform(SeriesClass);
    RegisterWithPlatform(FunctionClass);
    TTeeSeriesTypes& types = SeriesTypes();
    // With sub-style 0 a pair that is already listed is left alone, and the first registration
    // keeps its texts. Other sub-styles skip this test, so one pair can have several records.
    if (SubStyleIndex == 0)
        for (Integer i = 0; i < types.GetCount(); ++i)
            if (types.Get(i)->SeriesClassRef == SeriesClass &&
                types.Get(i)->FunctionClassRef == FunctionClass)
                return;
    auto type = std::make_unique<TTeeSeriesType>();
    type->SeriesClassRef = SeriesClass;
    type->FunctionClassRef = FunctionClass;
    type->DescriptionRef = Description;
    type->GalleryPageRef = GalleryPage;
    type->GallerySeriesCount = GallerySeriesCount;
    type->SubStyleIndex = SubStyleIndex;
    // Ownership passes to the list, which frees the record in Clear; RemoveSeriesTypes frees it
    // earlier when its class is unregistered.
    types.Add(type.release());
}

void RegisterTeeSeries(TClass SeriesClass, const String* Description, const String* GalleryPage,
                       Integer GallerySeriesCount)
{
    RegisterTeeSeriesFunction(SeriesClass, nullptr, Description, GalleryPage, GallerySeriesCount);
}

void RegisterTeeSeries(TClass SeriesClass, const String* Description)
{
    RegisterTeeSeries(SeriesClass, Description, &TeeMsg_GalleryStandard, 2);
}

void RegisterTeeFunction(TClass FunctionClass, const String* Description, const String* GalleryPage,
                         Integer GallerySeriesCount)
{
    RegisterTeeSeriesFunction(nullptr, FunctionClass, Description, GalleryPage, GallerySeriesCount);
}

void RegisterTeeBasicFunction(TClass FunctionClass, const String* Description)
{
    RegisterTeeFunction(FunctionClass, Description, &TeeMsg_GalleryStandard, 2);
}

void UnRegisterTeeSeries(std::initializer_list<TClass> SeriesClasses)
{
    // Takes out every record of the class, including its sub-styles and its pairs with functions.
    // A nil class would match all plain functions, whose SeriesClassRef is nil.
    for (TClass c : SeriesClasses)
        RemoveSeriesTypes([c](TTeeSeriesType* Type) { return Type->SeriesClassRef == c; });
}

void UnRegisterTeeFunctions(std::initializer_list<TClass> FunctionClasses)
{
    // Also removes the pairs of a series with this function. A nil class would match all plain
    // series.
    for (TClass c : FunctionClasses)
        RemoveSeriesTypes([c](TTeeSeriesType* Type) { return Type->FunctionClassRef == c; });
}

String GetGallerySeriesName(TChartSeries* Series)
{
    // The lookup is by exact class, so an unregistered descendant of a registered series shows its
    // own class name.
    const TTeeSeriesType* type =
        TeeSeriesTypes ? TeeSeriesTypes->Find(Series->ClassType()) : nullptr;
    if (type && type->DescriptionRef)
        return *type->DescriptionRef;
    return Series->ClassName();
}

// ---- Tool registry ------------------------------------------------------------------------------

void RegisterTeeTools(std::initializer_list<TClass> ToolClasses)
{
    TTeeToolTypes& types = ToolTypes();
    // Each class is listed once, in order of first registration. The list holds class references,
    // not objects, so there is nothing to free per entry.
    for (TClass c : ToolClasses)
        if (types.IndexOf(c) == -1) {
            RegisterWithPlatform(c);
            types.Add(const_cast<TMetaClass*>(c));
        }
}

void UnRegisterTeeTools(std::initializer_list<TClass> ToolClasses)
{
    if (!TeeToolTypes)
        return;
    for (TClass c : ToolClasses)
        TeeToolTypes->Remove(const_cast<TMetaClass*>(c));
}

// ---- Series routines --------------------------------------------------------------------------

String GetNewSeriesName(TComponent* AOwner)
{
    return TeeGetUniqueName(AOwner, "Series");
}

// SeriesClass must be a TChartSeries descendant, as the cast is unchecked. With no AOwner the
// chart's owner is taken, but the chart itself is used when it has no owner or already owns one of
// its series. With neither owner nor chart the series has no owner and the caller must free it.
TChartSeries* CreateNewSeries(TComponent* AOwner, TCustomAxisPanel* AChart, TClass SeriesClass,
                              TClass FunctionClass)
{
    TComponent* owner = AOwner;
    if (!owner && AChart) {
        owner = AChart->GetOwner();
        // A chart that owns one of its series keeps owning them.
        for (Integer i = 0; owner && i < AChart->SeriesCount(); ++i)
            if (AChart->GetSeries(i)->GetOwner() == AChart)
                owner = nullptr;
        if (!owner)
            owner = AChart;
    }
    auto* series = static_cast<TChartSeries*>(SeriesClass->Create(owner));
    // If naming, attaching or adding the function raises, the half-built series is freed and the
    // caller gets the exception.
    try {
        series->SetName(GetNewSeriesName(owner));
        series->SetParentChart(AChart);
        if (FunctionClass)
            CreateNewTeeFunction(series, FunctionClass);
    } catch (...) {
        delete series;
        throw;
    }
    return series;
}

TTeeFunction* CreateNewTeeFunction(TChartSeries* Series, TClass FunctionClass)
{
    // The function belongs to the owner of the series, not to the series, and its name is made
    // unique among that owner's components.
    TComponent* owner = Series->GetOwner();
    auto* function = static_cast<TTeeFunction*>(FunctionClass->Create(owner));
    function->SetParentSeries(Series);
    function->SetName(TeeGetUniqueName(owner, "TeeFunction"));
    return function;
}

TChartSeries* CloneChartSeries(TChartSeries* Series)
{
    return CloneChartSeries(Series, Series->GetParentChart());
}

TChartSeries* CloneChartSeries(TChartSeries* Series, TCustomAxisPanel* AChart)
{
    return CloneChartSeries(Series, Series->GetOwner(), AChart);
}

// The shorter overloads fill in the original's owner and chart. The copy gets a new name and a
// function of the same class before Assign copies the rest.
TChartSeries* CloneChartSeries(TChartSeries* Series, TComponent* AOwner, TCustomAxisPanel* AChart)
{
    TTeeFunction* function = Series->GetFunction();
    TChartSeries* result = CreateNewSeries(AOwner, AChart, Series->ClassType(),
                                           function ? function->ClassType() : nullptr);
    result->Assign(Series);
    return result;
}

TTeeCustomTool* CloneChartTool(TTeeCustomTool* Tool, TComponent* AOwner)
{
    auto* result = static_cast<TTeeCustomTool*>(Tool->ClassType()->Create(AOwner));
    result->SetName(TeeGetUniqueName(AOwner, "ChartTool"));
    result->Assign(Tool);
    return result;
}

// The old series is deleted and the caller's variable is set to its replacement; any other pointer
// to the old one becomes invalid.
void ChangeSeriesType(TChartSeries*& Series, TClass NewClass)
{
    if (Series->ClassType() == NewClass)
        return;
    TChartSeries* created =
        CreateNewSeries(Series->GetOwner(), Series->GetParentChart(), NewClass, nullptr);
    if (!created)
        return;
    AssignSeries(Series, created);
    // Needed because AssignSeries has just set this same variable to nil.
    Series = created;
}

void ChangeAllSeriesType(TCustomAxisPanel* AChart, TClass NewClass)
{
    for (Integer i = 0; i < AChart->SeriesCount(); ++i) {
        // A local copy, since ChangeSeriesType rewrites the reference it gets. Series that already
        // have NewClass are left as they are.
        TChartSeries* series = AChart->GetSeries(i);
        ChangeSeriesType(series, NewClass);
    }
}

void AssignSeries(TChartSeries*& OldSeries, TChartSeries*& NewSeries)
{
    // Without this test a series passed as both would be deleted while still in use.
    if (NewSeries == OldSeries)
        return;
    // Local pointers, because OldSeries is set to nil below while the work on the new series goes
    // on.
    TChartSeries* old = OldSeries;
    TChartSeries* created = NewSeries;
    created->Assign(old);
    created->AfterDrawValues = old->AfterDrawValues;
    created->BeforeDrawValues = old->BeforeDrawValues;
    created->OnAfterAdd = old->OnAfterAdd;
    created->OnBeforeAdd = old->OnBeforeAdd;
    created->OnClearValues = old->OnClearValues;
    created->OnClick = old->OnClick;
    created->OnDblClick = old->OnDblClick;
    created->OnGetMarkText = old->OnGetMarkText;
    // Copied now, as it is applied after the old series has been deleted.
    const String name = old->GetName();
    // Each pass takes one linked series off the old one, so the loop ends.
    while (old->GetLinkedSeries().Count() > 0) {
        TChartSeries* linked = old->GetLinkedSeries().Get(0);
        // The raw list: removing a first source through the series would
        // clear all of them, and the points with them.
        TDataSourcesList& sources = linked->GetDataSources();
        // The new source goes in before the old one comes out, so the linked series is never
        // without a source in between. The test keeps it from being listed twice.
        if (sources.IndexOf(created) == -1) {
            sources.InheritedAdd(created);
            created->FreeNotification(linked);
        }
        if (sources.IndexOf(old) != -1) {
            sources.InheritedRemove(old);
            old->RemoveFreeNotification(linked);
        }
        created->AddLinkedSeries(linked);
        old->RemoveLinkedSeries(linked);
    }
    // Read while the old series still exists; the broadcast after its deletion needs it too.
    TCustomAxisPanel* chart = old->GetParentChart();
    if (chart) {
        TChartTools* tools = chart->GetTools();
        // Tools bound to the old series are pointed at the new one before the deletion, so none
        // keeps a dead pointer.
        for (Integer i = 0; i < tools->Count(); ++i)
            if (auto* tool = dynamic_cast<TTeeCustomToolSeries*>(tools->Get(i));
                tool && tool->GetSeries() == old)
                tool->SetSeries(created);
        chart->ExchangeSeries(old, created);
    }
    delete old;
    OldSeries = nullptr;
    // Names are unique per owner: the old one's only once it is gone.
    created->SetName(name);
    if (chart)
        chart->BroadcastSeriesEvent(created, seChangeTitle);
    created->CheckDataSource();
    if (created->GetPointsFromCode())
        created->RefreshSeries();
}

namespace {

// Puts the 3D canvas' own canvas back, also when the drawing raises.
class TCanvasRestore {
public:
    // Must be constructed before SetCanvas is called, as it remembers the canvas that is current
    // at that moment.
    explicit TCanvasRestore(TCanvas3D* Canvas) : FCanvas(Canvas), FOld(Canvas->GetCanvas()) {}
    ~TCanvasRestore() { FCanvas->SetCanvas(FOld); }
    TCanvasRestore(const TCanvasRestore&) = delete;
    TCanvasRestore& operator=(const TCanvasRestore&) = delete;

private:
    TCanvas3D* FCanvas;
    TCanvas* FOld;
};

} // namespace

// AChart counts only when the series has no chart of its own. If it is nil as well, a temporary
// chart is made for the one drawing.
void PaintSeriesLegend(TChartSeries* Series, TCanvas* ACanvas, const TRect& R,
                       TCustomAxisPanel* AChart)
{
    std::unique_ptr<TCustomChart> temporary;
    TCustomAxisPanel* chart = Series->GetParentChart();
    const bool attach = chart == nullptr;
    if (attach) {
        chart = AChart;
        if (!chart) {
            temporary = std::make_unique<TCustomChart>(nullptr);
            chart = temporary.get();
        }
        Series->SetParentChart(chart);
    }
    // Undoes only an attachment made here; a series that came with its own chart keeps it. It runs
    // on both ways out, before the temporary chart is destroyed.
    const auto detach = [&] {
        if (attach)
            Series->SetParentChart(nullptr);
    };
    try {
        ACanvas->GetBrush()->SetStyle(bsSolid);
        if (auto* custom = dynamic_cast<TCustomChart*>(chart)) {
            ACanvas->GetBrush()->SetColor(custom->GetLegend()->GetColor());
            custom->GetLegend()->PrepareSymbolPen();
        }
        TCanvas3D* canvas = chart->GetCanvas3D();
        // A canvas with full rotation is not redirected to ACanvas, so no symbol is drawn for it.
        if (!canvas->GetSupportsFullRotation()) {
            // Lives to the end of this block, so the chart has its own canvas back before the pen
            // is reset and the series detached.
            TCanvasRestore restore(canvas);
            canvas->SetCanvas(ACanvas);
            Series->DrawLegend(-1, R);
        }
        chart->SetLegendPen(nullptr);
    } catch (...) {
        // PrepareSymbolPen changes the chart's legend pen state, so the pen is cleared after a
        // failure too and later drawing does not pick it up.
        chart->SetLegendPen(nullptr);
        detach();
        throw;
    }
    detach();
}

// ---- Theme --------------------------------------------------------------------------------------

void TChartTheme::Apply()
{
    if (!ThemeChart)
        return;
    for (Integer i = 0; i < ThemeChart->GetAxes()->Count(); ++i)
        ChangeAxis(ThemeChart->GetAxes()->Get(i));
    TChartCustomAxes* custom = ThemeChart->GetCustomAxes();
    // The custom axes list may be nil, and the loop condition covers that case.
    for (Integer i = 0; custom && i < custom->GetCount(); ++i)
        ChangeAxis(custom->Get(i));
}

String TChartTheme::Description()
{
    return TeeMsg_ThemeDefault;
}

// Makes sure both lists exist even if nothing has been registered; lists already filled are kept.
void ChartRegistryStartup()
{
    SeriesTypes();
    ToolTypes();
}

namespace {

// The unit's end frees the lists in the order palettes, series kinds, tools.
struct TChartRegistryEnd {
    ~TChartRegistryEnd()
    {
        delete ColorPalettes;
        ColorPalettes = nullptr;
        // Runs Clear through the destructor and so frees the records. The pointers are set to nil
        // so that an unregister call arriving later returns at once.
        delete TeeSeriesTypes;
        TeeSeriesTypes = nullptr;
        delete TeeToolTypes;
        TeeToolTypes = nullptr;
    }
};
// Exists for its destructor alone, which runs at program end.
const TChartRegistryEnd ChartRegistryEnd;

} // namespace
