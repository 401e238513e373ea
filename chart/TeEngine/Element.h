#pragma once
// TCustomChartElement: the component base of everything drawn inside a
// chart panel (series, tools): a pen and a brush, the parent chart, an
// Active switch and the change-and-repaint setters. TCustomChartSeries adds
// what the chart's lists, legend and editors need of any series: title,
// legend switch, the stream-only "Identifier" and "Style", and the hooks
// the chart calls (margins, added, removed, before drawing).

#include "chart/TeEngine/Types.h"
#include "platform/classes/Component.h"
#include "platform/graphics/Graphics.h"

#include <memory>

class TChartBrush;
class TChartPen;

class TCustomChartElement : public TComponent {
    STATION_CLASS(TCustomChartElement, TComponent)

public:
    explicit TCustomChartElement(TComponent* AOwner);
    ~TCustomChartElement() override;
    static void Publish(TPublisher<TCustomChartElement>& p);

    // Active (no repaint), a copy of the brush and pen, and Tag from another
    // element; any other source raises the platform's assignment error.
    void Assign(TPersistent* Source) override;

    virtual void CanvasChanged(TObject* Sender);
    // The name of the element's editor class; none in the engine.
    virtual String GetEditorClass() const { return ""; }
    String EditorClass() const { return GetEditorClass(); }
    // A pen whose changes repaint the element's chart.
    TChartPen* CreateChartPen();
    // Invalidates the parent chart, when there is one.
    void Repaint();

    bool GetActive() const { return FActive; }
    virtual void SetActive(bool Value);
    TChartBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(TChartBrush* Value);
    TChartPen* GetPen() const { return FPen.get(); }
    virtual void SetPen(TChartPen* Value);
    TCustomAxisPanel* GetParentChart() const { return FParentChart; }
    virtual void SetParentChart(TCustomAxisPanel* Value);
    bool GetShowInEditor() const { return FShowInEditor; }
    void SetShowInEditor(bool Value) { FShowInEditor = Value; }

    // Store, and repaint only when the value differs (doubles compare exactly).
    void SetBooleanProperty(bool& Variable, bool Value);
    void SetColorProperty(TColor& Variable, TColor Value);
    void SetDoubleProperty(double& Variable, double Value);
    void SetIntegerProperty(Integer& Variable, Integer Value);
    void SetStringProperty(String& Variable, const String& Value);

    // The streaming parent is the chart.
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* Value) override;

protected:
    bool FActive = true;
    TCustomAxisPanel* FParentChart = nullptr; // borrowed

private:
    std::unique_ptr<TChartBrush> FBrush;
    std::unique_ptr<TChartPen> FPen;
    bool FShowInEditor = true;
};

STATION_ENUM(TChartSeriesStyleItem, tssIsTemplate, tssDenyChangeType, tssDenyDelete,
             tssDenyClone, tssIsPersistent, tssHideDataSource)
using TChartSeriesStyle = TSet<TChartSeriesStyleItem, 8>;

class TCustomChartSeries : public TCustomChartElement {
    STATION_CLASS(TCustomChartSeries, TCustomChartElement)

public:
    explicit TCustomChartSeries(TComponent* AOwner);
    static void Publish(TPublisher<TCustomChartSeries>& p);

    // ShowInLegend, Title, Style and Identifier from another series, then
    // the element's fields.
    void Assign(TPersistent* Source) override;
    // "Identifier" and "Style".
    void DefineProperties(TFiler* Filer) override;

    void SetActive(bool Value) override;
    bool GetShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value);
    const String& GetTitle() const { return FTitle; }
    // Broadcasts seChangeTitle even when the title stays.
    void SetTitle(const String& Value);
    const String& GetIdentifier() const { return FIdentifier; }
    void SetIdentifier(const String& Value) { FIdentifier = Value; }
    const TChartSeriesStyle& GetStyle() const { return FStyle; }
    void SetStyle(const TChartSeriesStyle& Value) { FStyle = Value; }

    // Repaints the chart's designer, when one is attached.
    void RepaintDesigner();
    // Either series' class is the other's or one of its ancestors.
    bool SameClass(const TCustomChartSeries* Series) const;
    // Sets the parent chart's View3D.
    virtual void GalleryChanged3D(bool Value);

    // Pixels the series needs beside its points; 0 here.
    virtual void CalcHorizMargins(Integer& LeftMargin, Integer& RightMargin);
    virtual void CalcVerticalMargins(Integer& TopMargin, Integer& BottomMargin);
    // Called on every active series before the chart draws anything.
    virtual void DoBeforeDrawChart() {}
    // After the chart listed the series; nothing here.
    virtual void Added() {}
    // When the chart takes the series out: ParentChart cleared directly.
    virtual void Removed() { FParentChart = nullptr; }

private:
    bool FShowInLegend = true;
    String FTitle;
    String FIdentifier;
    TChartSeriesStyle FStyle;
};
