#pragma once
// Series functions: a TTeeFunction fills its parent series with points
// computed from the series' sources, one result for all points, one per
// period of points or of X range, or (moving functions) one per window of
// points. Concrete kinds supply Calculate (one source) and CalculateMany
// (several); every recalculation goes through the parent series, which
// clears itself and calls AddPoints for its source.

#include "chart/TeEngine/Lists.h"
#include "chart/TeEngine/Types.h"
#include "platform/classes/Component.h"

class TChartValueList;

STATION_ENUM(TFunctionPeriodStyle, psNumPoints, psRange)
STATION_ENUM(TFunctionPeriodAlign, paFirst, paCenter, paLast)

class TTeeFunction : public TComponent {
    STATION_CLASS(TTeeFunction, TComponent)

public:
    explicit TTeeFunction(TComponent* AOwner);
    // Leaves its parent series, which forgets it.
    ~TTeeFunction() override;
    static void Publish(TPublisher<TTeeFunction>& p);
    // Period, PeriodStyle and PeriodAlign from another function.
    void Assign(TPersistent* Source) override;

    void BeginUpdate() { FUpdating = true; }
    void EndUpdate();
    bool GetUpdating() const { return FUpdating; }
    // Through the parent series: it clears itself and reloads from its sources.
    void ReCalculate();

    // 0 here; FirstIndex and LastIndex -1 mean all points.
    virtual double Calculate(TChartSeries* Source, Integer FirstIndex, Integer LastIndex);
    virtual double CalculateMany(const TDataSourcesList& SourceSeriesList, Integer ValueIndex);
    virtual void Clear() {}
    virtual bool IsValidSource(TChartSeries*) { return true; }
    virtual String GetEditorClass() const { return "TTeeFunctionEditor"; }
    virtual void PrepareForGallery(TCustomAxisPanel* Chart);

    // The list of Source the function reads (the parent's ValueSource name).
    TChartValueList* ValueList(TChartSeries* Source);
    void AddFunctionXY(bool YMandatory, double X, double Y);
    void AddPoints(TChartSeries* Source);

    double GetPeriod() const { return FPeriod; }
    // ChartException below 0.
    void SetPeriod(double Value);
    void InternalSetPeriod(double Value) { FPeriod = Value; }
    TFunctionPeriodStyle GetPeriodStyle() const { return FPeriodStyle; }
    void SetPeriodStyle(TFunctionPeriodStyle Value);
    TFunctionPeriodAlign GetPeriodAlign() const { return FPeriodAlign; }
    void SetPeriodAlign(TFunctionPeriodAlign Value);
    TChartSeries* GetParentSeries() const { return FParentSeries; }
    void SetParentSeries(TChartSeries* Value);
    // Set by the series that takes the function; nothing else.
    void InternalSetParentSeries(TChartSeries* Value) { FParentSeries = Value; }

    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* Value) override;

protected:
    virtual void CalculatePeriod(TChartSeries* Source, double X, Integer FirstIndex,
                                 Integer LastIndex);
    virtual void CalculateAllPoints(TChartSeries* Source, TChartValueList* NotMandatorySource);
    virtual void CalculateByPeriod(TChartSeries* Source, TChartValueList* NotMandatorySource);
    virtual void DoCalculation(TChartSeries* Source, TChartValueList* NotMandatorySource);

    double FPeriod = 0;
    TFunctionPeriodAlign FPeriodAlign = paCenter;

private:
    void CalculateMany();

    TFunctionPeriodStyle FPeriodStyle = psNumPoints;
    TChartSeries* FParentSeries = nullptr; // borrowed
    bool FUpdating = false;
};

// One result per window of Period consecutive points, at the window's last X.
class TTeeMovingFunction : public TTeeFunction {
    STATION_CLASS(TTeeMovingFunction, TTeeFunction)

public:
    explicit TTeeMovingFunction(TComponent* AOwner);
    static void Publish(TPublisher<TTeeMovingFunction>& p);

protected:
    void DoCalculation(TChartSeries* Source, TChartValueList* NotMandatorySource) override;
};
