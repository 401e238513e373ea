// A series' "Data" block and its marks against plain code doing the same
// work, each pair timed side by side in one run; every engine benchmark
// reports "vs_peer", its time over the peer's measured just before it.
//
//   WritePlain     WriteData of 1,000,000 plain points     vs  a loop writing the same bytes
//                                                             to the same TMemoryStream
//   WriteLabelled  the same with a label and colour each   vs  the same loop with them
//   ReadPlain      ReadData of that block                  vs  decoding it into std::vectors
//   ReadLabelled   the same with labels and colours        vs  the same with them
//   DrawMarks      DrawMarks of 10,000 points, 1280 x 800  vs  a loop that formats, measures
//                                                             and draws the same boxes and
//                                                             texts on the TTeeCanvas3D
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_chart_data
//   build-bench/bench/bench_chart_data --benchmark_repetitions=5

#include "chart/TeEngine.h"
#include "chart/TeCanvas.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Streams.h"

#include "bench/PeerTiming.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer PointCount = 1000000;
constexpr Integer MarkCount = 10000;

double ValueAt(Integer i)
{
    return 500 + 400 * std::sin(i * 0.001);
}

String LabelAt(Integer i)
{
    return "P" + IntToStr(i);
}

TColor ColorAt(Integer i)
{
    return static_cast<TColor>((i * 2654435761u) & 0xFFFFFF);
}

// The two series, filled once.
TChartSeries& Plain()
{
    static TChartSeries* series = [] {
        auto* s = new TChartSeries(nullptr);
        s->BeginUpdate();
        for (Integer i = 0; i < PointCount; ++i)
            s->AddY(ValueAt(i));
        s->EndUpdate();
        return s;
    }();
    return *series;
}

TChartSeries& Labelled()
{
    static TChartSeries* series = [] {
        auto* s = new TChartSeries(nullptr);
        s->BeginUpdate();
        for (Integer i = 0; i < PointCount; ++i)
            s->AddY(ValueAt(i), LabelAt(i), ColorAt(i));
        s->EndUpdate();
        return s;
    }();
    return *series;
}

template <class T> void Put(TStream& Stream, T Value)
{
    Stream.WriteBuffer(&Value, sizeof(T));
}

template <class T> T Get(TStream& Stream)
{
    T value{};
    Stream.ReadBuffer(&value, sizeof(T));
    return value;
}

void PeerWrite(TMemoryStream& Stream, TChartSeries& Series, bool WithLabels)
{
    const double* values = Series.GetYValues()->GetValueArray();
    Stream.SetPosition(0);
    Put<Byte>(Stream, WithLabels ? TeeDataHasColors | TeeDataHasLabels : 0);
    Put<Integer>(Stream, PointCount);
    for (Integer i = 0; i < PointCount; ++i) {
        Put<double>(Stream, values[i]);
        if (WithLabels) {
            Put<Integer>(Stream, static_cast<Integer>(Series.InternalColor(i)));
            const String& label = Series.GetLabels().GetLabel(i);
            Put<Byte>(Stream, static_cast<Byte>(label.size()));
            Stream.WriteBuffer(label.data(), static_cast<Integer>(label.size()));
        }
    }
}

// ---- Write ----------------------------------------------------------------------------------

void WriteBench(benchmark::State& state, const char* Pair, bool Peer, bool WithLabels)
{
    TChartSeries& series = WithLabels ? Labelled() : Plain();
    TMemoryStream stream;
    Timed(state, Pair, Peer, [&] {
        if (Peer)
            PeerWrite(stream, series, WithLabels);
        else {
            stream.SetPosition(0);
            series.WriteData(&stream);
        }
        benchmark::DoNotOptimize(stream.GetMemory());
    });
    state.counters["bytes"] = static_cast<double>(stream.GetSize());
}

void BM_WritePlain_Peer(benchmark::State& s) { WriteBench(s, "WritePlain", true, false); }
void BM_WritePlain_Series(benchmark::State& s) { WriteBench(s, "WritePlain", false, false); }
void BM_WriteLabelled_Peer(benchmark::State& s) { WriteBench(s, "WriteLabelled", true, true); }
void BM_WriteLabelled_Series(benchmark::State& s) { WriteBench(s, "WriteLabelled", false, true); }

// ---- Read -----------------------------------------------------------------------------------

void ReadBench(benchmark::State& state, const char* Pair, bool Peer, bool WithLabels)
{
    TMemoryStream block;
    (WithLabels ? Labelled() : Plain()).WriteData(&block);
    TChartSeries target(nullptr);
    Timed(state, Pair, Peer, [&] {
        block.SetPosition(0);
        if (!Peer) {
            target.ReadData(&block);
            benchmark::DoNotOptimize(target.Count());
            return;
        }
        const Byte flags = Get<Byte>(block);
        const Integer count = Get<Integer>(block);
        std::vector<double> xs;
        std::vector<double> ys;
        std::vector<TColor> colors;
        std::vector<std::string> labels;
        // The peer may trust the count; the series reads point by point.
        xs.reserve(static_cast<std::size_t>(count));
        ys.reserve(static_cast<std::size_t>(count));
        if (flags & TeeDataHasColors)
            colors.reserve(static_cast<std::size_t>(count));
        if (flags & TeeDataHasLabels)
            labels.reserve(static_cast<std::size_t>(count));
        for (Integer i = 0; i < count; ++i) {
            xs.push_back(i);
            ys.push_back(Get<double>(block));
            if (flags & TeeDataHasColors)
                colors.push_back(static_cast<TColor>(Get<Integer>(block)));
            if (flags & TeeDataHasLabels) {
                std::string label(Get<Byte>(block), '\0');
                if (!label.empty())
                    block.ReadBuffer(label.data(), static_cast<Integer>(label.size()));
                labels.push_back(std::move(label));
            }
        }
        benchmark::DoNotOptimize(ys.data());
        benchmark::DoNotOptimize(labels.data());
    });
}

void BM_ReadPlain_Peer(benchmark::State& s) { ReadBench(s, "ReadPlain", true, false); }
void BM_ReadPlain_Series(benchmark::State& s) { ReadBench(s, "ReadPlain", false, false); }
void BM_ReadLabelled_Peer(benchmark::State& s) { ReadBench(s, "ReadLabelled", true, true); }
void BM_ReadLabelled_Series(benchmark::State& s) { ReadBench(s, "ReadLabelled", false, true); }

// ---- Marks ----------------------------------------------------------------------------------

// A 2D panel whose drawing pass lays out its axes and runs Work, timed.
class TMarksBenchPanel : public TCustomAxisPanel {
public:
    using TCustomAxisPanel::TCustomAxisPanel;
    Integer CalcWallSize(TChartAxis*) override { return 0; }
    bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
    std::function<void()> Work;
    double Seconds = 0;

protected:
    void InternalDraw(const TRect& R) override
    {
        SetChartRect(TRect{40, 20, R.Right - 20, R.Bottom - 30});
        ReCalcWidthHeight();
        for (TChartAxis* axis : {GetBottomAxis(), GetLeftAxis()}) {
            axis->AdjustMaxMin();
            axis->InternalCalcPositions();
        }
        GetCanvas3D()->Projection(0, GetChartBounds(), GetChartRect());
        for (Integer i = 0; i < SeriesCount(); ++i)
            GetSeries(i)->CalcFirstLastVisibleIndex();
        const auto start = TClock::now();
        Work();
        Seconds += std::chrono::duration<double>(TClock::now() - start).count();
    }
};

struct TMarksScene {
    TMarksScene()
    {
        Panel = std::make_unique<TMarksBenchPanel>(nullptr);
        Panel->SetBounds(0, 0, 1280, 800);
        Panel->SetView3D(false);
        Series = new TChartSeries(nullptr);
        Series->SetParentChart(Panel.get());
        Series->BeginUpdate();
        for (Integer i = 0; i < MarkCount; ++i)
            Series->AddY(ValueAt(i * 100));
        Series->EndUpdate();
        Series->GetMarks()->SetVisible(true);
        Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetPixelFormat(pf24bit);
        Bitmap->SetSize(1280, 800);
    }
    ~TMarksScene() { delete Series; }
    std::unique_ptr<TMarksBenchPanel> Panel;
    TChartSeries* Series = nullptr;
    std::unique_ptr<TBitmap> Bitmap;
};

TMarksScene& Scene()
{
    static TMarksScene scene;
    return scene;
}

// What DrawMarks does for each point, written straight against the canvas.
void PeerMarks(TMarksScene& S)
{
    TChartSeries* series = S.Series;
    TSeriesMarks* marks = series->GetMarks();
    TCanvas3D* canvas = S.Panel->GetCanvas3D();
    const String& format = series->GetValueFormat();
    for (Integer i = series->GetFirstVisible(); i <= series->GetLastVisible(); ++i) {
        const String text = FormatFloat(format, series->GetYValues()->GetValue(i));
        canvas->AssignFont(marks->GetFont());
        const Integer fontHeight = canvas->GetFontHeight();
        const Integer width = canvas->TextWidth(text);
        const Integer h = static_cast<Integer>(Round(20 * 0.02 * fontHeight));
        const Integer v = static_cast<Integer>(Round(5 * 0.02 * fontHeight));
        const Integer boxWidth = width + 2 * h;
        const Integer boxHeight = fontHeight + 2 * v;
        const Integer x = series->CalcXPos(i);
        const Integer y = series->CalcYPos(i);
        const TRect r{x - boxWidth / 2, y - boxHeight + 1, x - boxWidth / 2 + boxWidth,
                      y + 1};
        canvas->AssignBrush(marks->GetBrush(), marks->GetColor());
        canvas->AssignVisiblePen(marks->GetFrame());
        canvas->RectangleWithZ(r, 1);
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->SetBackMode(cbmTransparent);
        canvas->SetTextAlign(6);
        canvas->RotateLabel((r.Left + 2 + h + r.Right - h) / 2, r.Top + v, text, 0);
    }
}

void MarksBench(benchmark::State& state, bool Peer)
{
    TMarksScene& s = Scene();
    s.Panel->Work = Peer ? std::function<void()>([&s] { PeerMarks(s); })
                         : std::function<void()>([&s] { s.Series->DrawMarks(); });
    s.Panel->Seconds = 0;
    for (auto _ : state)
        s.Panel->Draw(s.Bitmap->GetCanvas(), TRect{0, 0, 1280, 800});
    Report(state, "DrawMarks", Peer, s.Panel->Seconds);
}

void BM_DrawMarks_Peer(benchmark::State& s) { MarksBench(s, true); }
void BM_DrawMarks_Series(benchmark::State& s) { MarksBench(s, false); }

} // namespace

BENCHMARK(BM_WritePlain_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlain_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLabelled_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLabelled_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlain_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlain_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLabelled_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLabelled_Series)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMarks_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMarks_Series)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
