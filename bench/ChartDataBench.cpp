// A series' "Data" block and its marks against plain code doing the same
// work, each pair timed side by side in one run; every engine benchmark
// reports "vs_peer", its time over the peer's measured just before it.
//
//   WritePlain     WriteData of 1,000,000 plain points     vs  a loop writing the same bytes
//                  into a TMemoryStream                        from std::vectors into a
//                                                              std::string
//   WriteLabelled  the same with a label and colour each   vs  the same loop with them
//   ReadPlain      ReadData of that block from a           vs  decoding the same bytes from
//                  TMemoryStream                               a std::string into std::vectors
//   ReadLabelled   the same with labels and colours        vs  the same with them
//   DrawMarks      DrawMarks of 10,000 points, 1280 x 800  vs  a loop that formats, measures
//                                                             and draws the same boxes and
//                                                             texts on the TTeeCanvas3D
//
// The read peers trust the block's count to reserve; the series checks it
// against the bytes there are. DrawMarks' peer still draws through our
// canvas: it tells the marks' own cost, not a peer's.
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
#include <cstdint>
#include <cstring>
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

// The points as a program of its own would hold them.
struct TPlainPoints {
    std::vector<double> Values;
    std::vector<Integer> Colors;
    std::vector<std::string> Labels;
};

const TPlainPoints& PlainPoints()
{
    static const TPlainPoints points = [] {
        TPlainPoints p;
        for (Integer i = 0; i < PointCount; ++i) {
            p.Values.push_back(ValueAt(i));
            p.Colors.push_back(static_cast<Integer>(ColorAt(i)));
            p.Labels.push_back(LabelAt(i));
        }
        return p;
    }();
    return points;
}

template <class T> void Put(std::string& Bytes, T Value)
{
    Bytes.append(reinterpret_cast<const char*>(&Value), sizeof(T));
}

template <class T> T Get(const char*& At)
{
    T value;
    std::memcpy(&value, At, sizeof(T));
    At += sizeof(T);
    return value;
}

void PeerWrite(std::string& Bytes, bool WithLabels)
{
    const TPlainPoints& points = PlainPoints();
    Bytes.clear();
    Put<std::uint8_t>(Bytes, WithLabels ? TeeDataHasColors | TeeDataHasLabels : 0);
    Put<std::int32_t>(Bytes, PointCount);
    for (std::size_t i = 0; i < points.Values.size(); ++i) {
        Put<double>(Bytes, points.Values[i]);
        if (WithLabels) {
            Put<std::int32_t>(Bytes, points.Colors[i]);
            const std::string& label = points.Labels[i];
            Put<std::uint8_t>(Bytes, static_cast<std::uint8_t>(label.size()));
            Bytes.append(label);
        }
    }
}

// ---- Write ----------------------------------------------------------------------------------

void WriteBench(benchmark::State& state, const char* Pair, bool Peer, bool WithLabels)
{
    TChartSeries& series = WithLabels ? Labelled() : Plain();
    PlainPoints();
    TMemoryStream stream;
    std::string bytes;
    Timed(state, Pair, Peer, [&] {
        if (Peer) {
            PeerWrite(bytes, WithLabels);
            benchmark::DoNotOptimize(bytes.data());
        } else {
            stream.SetPosition(0);
            series.WriteData(&stream);
            benchmark::DoNotOptimize(stream.GetMemory());
        }
    });
    state.counters["bytes"] = static_cast<double>(Peer ? bytes.size() : stream.GetSize());
}

void BM_WritePlain_Peer(benchmark::State& s) { WriteBench(s, "WritePlain", true, false); }
void BM_WritePlain_Series(benchmark::State& s) { WriteBench(s, "WritePlain", false, false); }
void BM_WriteLabelled_Peer(benchmark::State& s) { WriteBench(s, "WriteLabelled", true, true); }
void BM_WriteLabelled_Series(benchmark::State& s) { WriteBench(s, "WriteLabelled", false, true); }

// ---- Read -----------------------------------------------------------------------------------

struct TPeerRead {
    std::vector<double> Xs;
    std::vector<double> Ys;
    std::vector<std::int32_t> Colors;
    std::vector<std::string> Labels;
};

TPeerRead PeerRead(const std::string& Bytes)
{
    TPeerRead read;
    const char* at = Bytes.data();
    const auto flags = Get<std::uint8_t>(at);
    const auto count = static_cast<std::size_t>(Get<std::int32_t>(at));
    read.Xs.reserve(count);
    read.Ys.reserve(count);
    if (flags & TeeDataHasColors)
        read.Colors.reserve(count);
    if (flags & TeeDataHasLabels)
        read.Labels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        read.Xs.push_back(static_cast<double>(i));
        read.Ys.push_back(Get<double>(at));
        if (flags & TeeDataHasColors)
            read.Colors.push_back(Get<std::int32_t>(at));
        if (flags & TeeDataHasLabels) {
            const auto length = Get<std::uint8_t>(at);
            read.Labels.emplace_back(at, length);
            at += length;
        }
    }
    return read;
}

void ReadBench(benchmark::State& state, const char* Pair, bool Peer, bool WithLabels)
{
    TMemoryStream block;
    (WithLabels ? Labelled() : Plain()).WriteData(&block);
    const std::string bytes(static_cast<const char*>(block.GetMemory()),
                            static_cast<std::size_t>(block.GetSize()));
    TChartSeries target(nullptr);
    Timed(state, Pair, Peer, [&] {
        if (Peer) {
            const TPeerRead read = PeerRead(bytes);
            benchmark::DoNotOptimize(read.Ys.data());
            return;
        }
        block.SetPosition(0);
        target.ReadData(&block);
        benchmark::DoNotOptimize(target.Count());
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
