#pragma once
// Circled and pie series: series drawn inside a circle or ellipse instead of
// against axes. TCircledSeries lays out the circle inside the chart
// rectangle, converts between angles and screen points, keeps the circle
// round on screen when asked and takes over the chart's 3D view while it is
// shown (handing it back exactly when it leaves, is switched off or freed).
// TPieSeries draws one slice per point: explode offsets, an "other" slice
// gathering small values, donut holes, half pies, several pies side by
// side, marks with legs and its own legend for the other slice.
//
// The other slice is a point of the series while a drawing lasts: the one
// whose X is OtherSliceX, made again before every drawing; the points it
// gathers have X = -1. It is never written to the "Data" block, and never
// sorted with the data: every sort takes it out first and makes it again
// from the sorted points.
//
// Sources: Pie.cpp (circle geometry, 3D view, settings, other slice,
// angles, data, gallery), PieDraw.cpp (slices, marks, hit tests, legend).

#include "chart/TeCanvas/Gradients.h"
#include "chart/TeCanvas/Shadows.h"
#include "chart/TeEngine/Series.h"
#include "platform/rtl/Lists.h"

#include <memory>
#include <vector>

class TChartLegend;
class TPieSeries;
class TStrings;
class TView3DOptions;

STATION_ENUM(TPieOtherStyle, poNone, poBelowPercent, poBelowValue)
STATION_ENUM(TMultiPie, mpAutomatic, mpDisabled)

// Start, middle and end of one slice, radians counter-clockwise from the right.
struct TPieAngle {
    double StartAngle = 0;
    double MidAngle = 0;
    double EndAngle = 0;
};
using TPieAngles = std::vector<TPieAngle>;

// The circle's shadow: grey by default.
class TCircledShadow : public TTeeShadow {
    STATION_CLASS(TCircledShadow, TTeeShadow)

public:
    explicit TCircledShadow(TNotifyEvent ChangedEvent = TNotifyEvent());
};

class TCircledSeries : public TChartSeries {
    STATION_CLASS(TCircledSeries, TChartSeries)

public:
    explicit TCircledSeries(TComponent* AOwner);
    // Gives the chart its 3D view back before leaving it.
    ~TCircledSeries() override;
    static void Publish(TPublisher<TCircledSeries>& p);
    void Assign(TPersistent* Source) override;
    void SetActive(bool Value) override;
    // Leaving a chart hands its 3D view back; joining one takes it over.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // ---- Drawing ------------------------------------------------------------------------------
    // The circle inside the chart rectangle, with room for the marks.
    void DoBeforeDrawValues() override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                             TBrushStyle& BrushStyle) override;
    bool AssociatedToAxis(TChartAxis*) override { return true; }
    bool UseAxis() override { return false; }
    virtual void DrawCircleGradient();
    // Without own marks: the circle of the first series of this class that has them.
    virtual void CheckOtherSeriesMarks();
    // The series' own 3D view, set on the chart's options.
    virtual void InitCustom3DOptions(TView3DOptions*) {}
    // Restore False takes the chart's 3D view over (saving it once); True
    // gives the saved one back, unless the series is still shown.
    void SetParentProperties(bool Restore);

    // ---- Geometry -----------------------------------------------------------------------------
    // Odd sizes lose a pixel at the right or bottom; at least 4 x 4.
    void AdjustCircleRect();
    void CalcRadius();
    // Narrows the circle so that it is round on a screen whose pixels are F
    // times as wide as high (F = ScreenPixelRatio()).
    void AdjustScreenRatio(double F);
    double ScreenPixelRatio();
    void AngleToPos(double Angle, double AXRadius, double AYRadius, Integer& X, Integer& Y) const;
    double PointToAngle(Integer X, Integer Y) const;
    double PointToRadius(Integer X, Integer Y);
    void Rotate(Integer Degrees) { SetRotationAngle(FRotationAngle + Degrees); }
    // CircleBackColor, or white while printing, the back wall's or the chart's colour.
    TColor CalcCircleBackColor();
    bool HasBackColor() const { return FCircleBackColor != clDefault && FCircleBackColor != clNone; }

    // ---- Properties ---------------------------------------------------------------------------
    TColor GetCircleBackColor() const { return FCircleBackColor; }
    void SetCircleBackColor(TColor Value) { SetColorProperty(FCircleBackColor, Value); }
    bool GetCircled() const { return FCircled; }
    // Every series of this class in the chart.
    void SetCircled(bool Value);
    Integer GetCustomXRadius() const { return FCustomXRadius; }
    void SetCustomXRadius(Integer Value);
    Integer GetCustomYRadius() const { return FCustomYRadius; }
    void SetCustomYRadius(Integer Value);
    Integer GetRotationAngle() const { return FRotationAngle; }
    // Modulo 360.
    void SetRotationAngle(Integer Value);
    double GetRotationRadians() const { return FRotationRadians; }
    TCircledShadow* GetShadow() const { return FShadow.get(); }
    void SetShadow(TCircledShadow* Value) { FShadow->Assign(Value); }
    TTeeGradient* GetCircleGradient() const { return FCircleGradient.get(); }
    void SetCircleGradient(TTeeGradient* Value) { FCircleGradient->Assign(Value); }
    Integer GetXRadius() const { return FXRadius; }
    Integer GetYRadius() const { return FYRadius; }
    Integer GetCircleWidth() const { return FCircleWidth; }
    Integer GetCircleHeight() const { return FCircleHeight; }
    Integer GetCircleXCenter() const { return FCircleXCenter; }
    Integer GetCircleYCenter() const { return FCircleYCenter; }
    const TRect& GetCircleRect() const { return FCircleRect; }
    void SetCircleRect(const TRect& Value);
    // The chart's options this series replaced; nil while it holds none.
    TView3DOptions* GetSavedView3D() const override { return FSavedView3D.get(); }

protected:
    // Gives the chart its saved view back, or hands it to another circled
    // series the chart still shows.
    void RestoreView3D();
    // Saving: the series of the chart holding a saved view; else an active
    // one holding none, which can take this one's over.
    TCircledSeries* OtherCircledSeries(bool Saving) const;
    // Apply(series) for every series of this class in the chart; this one alone without a chart.
    template <class F> void ForEachOfClass(F Apply);

    TColor FCircleBackColor = clDefault;
    bool FCircled = false;
    Integer FCustomXRadius = 0; // pixels; 0: from the circle rectangle
    Integer FCustomYRadius = 0;
    Integer FRotationAngle = 0; // degrees, 0..359
    std::unique_ptr<TCircledShadow> FShadow;
    Integer FXRadius = 0; // pixels of the last drawing
    Integer FYRadius = 0;
    std::unique_ptr<TView3DOptions> FSavedView3D;
    Integer FCircleWidth = 0;
    Integer FCircleHeight = 0;
    Integer FCircleXCenter = 0;
    Integer FCircleYCenter = 0;
    TRect FCircleRect{0, 0, 0, 0};
    std::unique_ptr<TTeeGradient> FCircleGradient;
    double FRotationRadians = 0;
};

// A per-slice integer (explode or depth percent): 0 beyond its end.
class TSliceValueList : public TList {
public:
    explicit TSliceValueList(TPieSeries* Owner) : FOwner(Owner) {}
    // EListError for a negative index.
    Integer Get(Integer Index) const;
    // Grows with zeros up to Index; repaints the pie on a change.
    void Put(Integer Index, Integer Value);
    Integer operator[](Integer Index) const { return Get(Index); }
    void Assign(const TSliceValueList& Source);

private:
    TPieSeries* FOwner; // borrowed
};

// The slice that gathers the values below Value (a percent with poBelowPercent).
class TPieOtherSlice : public TPersistent {
    STATION_CLASS(TPieOtherSlice, TPersistent)

public:
    explicit TPieOtherSlice(TPieSeries* Owner);
    ~TPieOtherSlice() override;
    static void Publish(TPublisher<TPieOtherSlice>& p);
    void Assign(TPersistent* Source) override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    // Made on first use: hidden, listing the other slice's points.
    TChartLegend* GetLegend();
    void SetLegend(TChartLegend* Value);
    bool HasLegend() const { return FLegend != nullptr; }
    TPieOtherStyle GetStyle() const { return FStyle; }
    void SetStyle(TPieOtherStyle Value);
    // "Other" while empty.
    String GetText() const;
    void SetText(const String& Value);
    bool IsTextStored() const { return !FText.empty(); }
    double GetValue() const { return FValue; }
    void SetValue(double Value);

private:
    void Changed();

    TPieSeries* FOwner; // borrowed
    TColor FColor = clDefault;
    std::unique_ptr<TChartLegend> FLegend;
    TPieOtherStyle FStyle = poNone;
    String FText;
    double FValue = 0;
};

class TPieMarks : public TPersistent {
    STATION_CLASS(TPieMarks, TPersistent)

public:
    explicit TPieMarks(TPieSeries* Owner) : FOwner(Owner) {}
    static void Publish(TPublisher<TPieMarks>& p);
    void Assign(TPersistent* Source) override;
    Integer GetLegSize() const { return FLegSize; }
    void SetLegSize(Integer Value);
    bool GetVertCenter() const { return FVertCenter; }
    void SetVertCenter(bool Value);

private:
    TPieSeries* FOwner; // borrowed
    Integer FLegSize = 0; // pixels of the mark line's horizontal end; 0: straight
    bool FVertCenter = false;
};

class TPieSeries : public TCircledSeries {
    STATION_CLASS(TPieSeries, TCircledSeries)

public:
    // The X of the other slice's point; its members have X = -1.
    static constexpr double OtherSliceX = 2147483647.0;

    explicit TPieSeries(TComponent* AOwner);
    ~TPieSeries() override;
    static void Publish(TPublisher<TPieSeries>& p);
    void Assign(TPersistent* Source) override;
    String GetEditorClass() const override { return "TPieSeriesEditor"; }
    // The other slice's legend follows the series to its new chart.
    void SetParentChart(TCustomAxisPanel* Value) override;

    // ---- Drawing pipeline ---------------------------------------------------------------------
    // Makes the other slice again and drops the angles.
    void DoBeforeDrawChart() override;
    void CalcFirstLastVisibleIndex() override;
    void CalcZOrder() override { SetAutoZOrder(-1); }
    bool MoreSameZOrder() override { return false; }
    // The cell of several pies, then the circle.
    void DoBeforeDrawValues() override;
    void DoAfterDrawValues() override;
    void DrawAllValues() override;
    void DrawValue(Integer ValueIndex) override;
    void DrawMark(Integer ValueIndex, const String& Text, TSeriesMarkPosition& Position) override;
    void CalcSelectionPos(Integer ValueIndex, Integer& X, Integer& Y) override;
    virtual void DrawPie(Integer ValueIndex);
    void CheckOtherSeriesMarks() override {}
    void InitCustom3DOptions(TView3DOptions* Options) override;
    // Not orthogonal, rotation 0, elevation 305.
    void DisableRotation();

    // ---- Values -------------------------------------------------------------------------------
    // The axes' own range: a pie never widens an axis.
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;
    Integer InternalCalcXPos(Integer ValueIndex) override;
    void Clear() override;
    void ClearLists() override;
    void Delete(Integer ValueIndex) override;
    using TChartSeries::Delete;
    void SwapValueIndex(Integer A, Integer B) override;
    void WriteData(TStream* Stream) override;
    void CheckOrder() override;
    void SortPoints(const TDelegate<Integer(Integer A, Integer B)>& Compare,
                    bool Renumber) override;
    Integer AddPie(double Value, const String& Label = "", TColor Color = clDefault);

    // ---- Other slice and angles -------------------------------------------------------------
    bool BelongsToOtherSlice(Integer ValueIndex) const;
    bool DrawsMarkOf(Integer ValueIndex) const override { return !BelongsToOtherSlice(ValueIndex); }
    void RemoveOtherSlice();
    // Removes the other slice, handing back its mark's position when the
    // user placed it.
    std::unique_ptr<TSeriesMarkPosition> TakeOtherSlice();
    // Renumbers X 0, 1, 2..., then gathers the small values into a new
    // other slice, whose mark takes Kept.
    void MakeOtherSlice(std::unique_ptr<TSeriesMarkPosition> Kept);
    // The index of the other slice's point, or -1.
    Integer OtherSliceIndex() const;
    // The other slice's value is the sum of its members, which may pass the
    // largest double its point holds.
    TScaledSum GetScaledMarkValue(Integer ValueIndex) override;
    void CalcAngles();
    void CheckAngles();
    const TPieAngles& GetSliceAngles() const { return FSliceAngles; }
    Integer CalcExplodedRadius(Integer ValueIndex, Integer& AXRadius, Integer& AYRadius);
    void CalcExplodedOffset(Integer ValueIndex, Integer& DX, Integer& DY);
    void CalcExplodeBiggest();
    Integer SliceEndZ(Integer ValueIndex);
    TBrushStyle SliceBrushStyle(Integer ValueIndex);
    // Active pies of the chart, and those before this one.
    Integer PieCount(Integer* Before = nullptr);
    // Drawing order of the slices in 3D: nearest to the viewer last.
    Integer CompareSlice(Integer A, Integer B);

    // ---- Mouse and legend ---------------------------------------------------------------------
    Integer Clicked(Integer X, Integer Y) override;
    // The slice under (X, Y), or -1.
    Integer CalcClickedPie(Integer X, Integer Y);
    Integer CountLegendItems() override;
    Integer LegendToValueIndex(Integer LegendIndex) override;
    void DrawLegendShape(Integer ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor& BackColor,
                             TBrushStyle& BrushStyle) override;
    // The legend being drawn for this series besides the chart's own; nil normally.
    TChartLegend* GetDrawingLegend() const { return FDrawingLegend; }

    // ---- Gallery ------------------------------------------------------------------------------
    static void CreateSubGallery(TStrings* Items);
    static void SetSubGallery(TPieSeries* Series, Integer Index);
    void AddSampleValues(Integer NumValues, bool OnlyMandatory = false) override;
    Integer NumSampleValues() override { return 8; }
    void PrepareForGallery(bool IsEnabled) override;
    void GalleryChanged3D(bool Is3D);

    // ---- Properties ---------------------------------------------------------------------------
    Integer GetAngleSize() const { return FAngleSize; }
    void SetAngleSize(Integer Value);
    bool GetAutoMarkPosition() const { return FAutoMarkPosition; }
    void SetAutoMarkPosition(bool Value) { SetBooleanProperty(FAutoMarkPosition, Value); }
    bool GetDark3D() const { return FDark3D; }
    void SetDark3D(bool Value) { SetBooleanProperty(FDark3D, Value); }
    Integer GetDarkPen() const { return FDarkPen; }
    void SetDarkPen(Integer Value) { SetIntegerProperty(FDarkPen, Value); }
    Integer GetDonutPercent() const { return FDonutPercent; }
    void SetDonutPercent(Integer Value) { SetIntegerProperty(FDonutPercent, Value); }
    TSliceValueList& GetExplodedSlice() { return FExplodedSlice; }
    Integer GetExplodeBiggest() const { return FExplodeBiggest; }
    void SetExplodeBiggest(Integer Value);
    TMultiPie GetMultiPie() const { return FMultiPie; }
    void SetMultiPie(TMultiPie Value);
    TPieOtherSlice* GetOtherSlice() const { return FOtherSlice.get(); }
    void SetOtherSlice(TPieOtherSlice* Value) { FOtherSlice->Assign(Value); }
    TPieMarks* GetPieMarks() const { return FPieMarks.get(); }
    void SetPieMarks(TPieMarks* Value) { FPieMarks->Assign(Value); }
    TSliceValueList& GetSliceDepth() { return FSliceDepth; }
    bool GetUsePatterns() const { return FUsePatterns; }
    void SetUsePatterns(bool Value) { SetBooleanProperty(FUsePatterns, Value); }
    TChartPen* GetPiePen() const { return GetPen(); }
    void SetPiePen(TChartPen* Value) { SetPen(Value); }
    TChartValueList* GetPieValues() const { return GetYValues(); }
    void SetPieValues(TChartValueList* Value) { SetYValues(Value); }
    TTeeGradient* GetGradient() const { return GetCircleGradient(); }
    void SetGradient(TTeeGradient* Value) { SetCircleGradient(Value); }
    bool GetAnyExploded() const { return FAnyExploded; }
    const std::vector<Integer>& GetSliceOrder() const { return FSliceOrder; }

private:
    void PreparePiePen(Integer ValueIndex);
    void DrawSlicesSorted();
    void DrawOtherSliceLegend();
    // The mark's line bent by LegSize (see DrawMark).
    void ApplyLeg(TSeriesMarkPosition& Position, bool Right) const;

    Integer FAngleSize = 360; // degrees
    bool FAutoMarkPosition = true;
    bool FDark3D = true;
    Integer FDarkPen = 0; // 0..255 darkening of the slice outline
    Integer FDonutPercent = 0;
    TSliceValueList FExplodedSlice; // percent of the radius per slice
    Integer FExplodeBiggest = 0;    // percent
    TMultiPie FMultiPie = mpAutomatic;
    std::unique_ptr<TPieOtherSlice> FOtherSlice;
    std::unique_ptr<TPieMarks> FPieMarks;
    TSliceValueList FSliceDepth; // percent of the depth per slice in 3D
    bool FUsePatterns = false;
    std::vector<Integer> FSliceOrder; // drawing order in 3D of the last drawing
    TRect FSavedChartRect{0, 0, 0, 0};
    TPieAngles FSliceAngles; // indexed like the points; empty until needed
    TScaledSum FOtherSum;    // the other slice's members, while its point stands
    bool FAnyExploded = false;
    bool FChartRectSaved = false;
    TChartLegend* FDrawingLegend = nullptr; // the other slice's while it draws
};
