// Picture filters and form text to XML against Qt, side by side in one
// run; each subject reports "vs_peer", its time over the peer's measured
// just before it.
//
//   Gray     TGrayScaleFilter (gmSimple) in place on a 1920 x 1080 24-bit
//            bitmap   vs  QImage::convertToFormat(Format_Grayscale8) of the
//            same picture as an RGB888 QImage (a new image each time)
//   Rotate   TRotateFilter by 30 degrees (AutoSize, white back) of the same
//            bitmap   vs  QImage::transformed(QTransform().rotate(30),
//            Qt::FastTransformation) of the RGB888 image; both make a new,
//            larger picture. Our side's copy of the source before each turn
//            is not timed.
//   Xml      ConvertTextToXML of a 5 MB form text (charts with dotted
//            properties, string lists, data blocks, collections, child
//            objects) in a memory stream   vs  QXmlStreamWriter writing the
//            same elements and attributes, indented by 2, into a QByteArray.
//            The peer does less: its elements are listed before the clock
//            (nothing is read or split). Our side's refill of the stream
//            before each conversion is not timed.
//
// Run a Release build:
//   cmake -B build-bench -DCMAKE_BUILD_TYPE=Release -DSTATION_BENCH=ON
//   cmake --build build-bench --target bench_chart_filters
//   build-bench/bench/bench_chart_filters --benchmark_repetitions=5

#include "chart/TeeFilters.h"
#include "chart/TeeProcs.h"
#include "platform/rtl/Streams.h"

#include "bench/PeerTiming.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTransform>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace PeerTiming;

constexpr Integer Width = 1920;
constexpr Integer Height = 1080;

// Red, green and blue of pixel (x, y): gradients and stripes, no flat areas.
void PictureAt(Integer X, Integer Y, Byte& Red, Byte& Green, Byte& Blue)
{
    Red = static_cast<Byte>(X * 255 / Width);
    Green = static_cast<Byte>(Y * 255 / Height);
    Blue = static_cast<Byte>((X + Y) % 64 * 4);
}

TBitmap& SourceBitmap()
{
    static TBitmap bitmap;
    if (bitmap.GetEmpty()) {
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Width, Height);
        for (Integer y = 0; y < Height; ++y) {
            auto* row = static_cast<Byte*>(bitmap.GetScanLine(y));
            for (Integer x = 0; x < Width; ++x)
                PictureAt(x, y, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
    }
    return bitmap;
}

const QImage& SourceImage()
{
    static const QImage image = [] {
        QImage i(Width, Height, QImage::Format_RGB888);
        for (Integer y = 0; y < Height; ++y) {
            uchar* row = i.scanLine(y);
            for (Integer x = 0; x < Width; ++x)
                PictureAt(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        }
        return i;
    }();
    return image;
}

// Runs Setup untimed and Work timed once per iteration.
template <class S, class F>
void TimedAfter(benchmark::State& state, const std::string& Pair, bool Peer, S Setup, F Work)
{
    double total = 0;
    for (auto _ : state) {
        Setup();
        const auto start = TClock::now();
        Work();
        total += std::chrono::duration<double>(TClock::now() - start).count();
    }
    Report(state, Pair, Peer, total);
}

void BM_GrayPeer(benchmark::State& state)
{
    const QImage& source = SourceImage();
    Timed(state, "gray", true, [&] {
        const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
        benchmark::DoNotOptimize(gray.constBits());
    });
}

void BM_Gray(benchmark::State& state)
{
    TBitmap bitmap;
    bitmap.Assign(&SourceBitmap());
    TGrayScaleFilter gray(nullptr);
    Timed(state, "gray", false, [&] {
        gray.Apply(&bitmap);
        benchmark::DoNotOptimize(bitmap.GetScanLine(0));
    });
}

void BM_RotatePeer(benchmark::State& state)
{
    const QImage& source = SourceImage();
    Timed(state, "rotate", true, [&] {
        const QImage turned = source.transformed(QTransform().rotate(30), Qt::FastTransformation);
        benchmark::DoNotOptimize(turned.constBits());
    });
}

void BM_Rotate(benchmark::State& state)
{
    TBitmap bitmap;
    TRotateFilter rotate(nullptr);
    TimedAfter(
        state, "rotate", false, [&] { bitmap.Assign(&SourceBitmap()); },
        [&] {
            rotate.SetAngle(30);
            rotate.Apply(&bitmap);
            benchmark::DoNotOptimize(bitmap.GetScanLine(0));
        });
}

// ---- Form text and the elements it stands for -------------------------------------------

struct TXmlEvent {
    enum TKind { Start, Empty, End } Kind;
    QString Name;
    QString Attribute; // "Name" on a start, "value" on an empty element
    QString Value;
};

// The text and, beside it, the elements its XML holds.
struct TFormSample {
    String Text;
    std::vector<TXmlEvent> Events;

    void Line(Integer Indent, const String& S) { Text += String(Indent, ' ') + S + "\n"; }
    void Start(const char* Name, const String& ObjectName = String())
    {
        Events.push_back({TXmlEvent::Start, Name, ObjectName.empty() ? QString() : "Name",
                          QString::fromStdString(ObjectName)});
    }
    void Empty(const char* Name, const String& Value)
    {
        Events.push_back({TXmlEvent::Empty, Name, "value", QString::fromStdString(Value)});
    }
    void End() { Events.push_back({TXmlEvent::End, {}, {}, {}}); }
    void Property(Integer Indent, const char* Name, const String& Value)
    {
        Line(Indent, String(Name) + " = " + Value);
        Empty(Name, Value);
    }
};

void ChartBlock(TFormSample& F, Integer Index)
{
    const String n = std::to_string(Index);
    F.Line(2, "object Chart" + n + ": TChart");
    F.Start("TChart", "Chart" + n);
    F.Property(4, "Left", "8");
    F.Property(4, "Top", n);
    F.Property(4, "Width", "400");
    F.Property(4, "Height", "250");
    F.Line(4, "BackImage.FilterItems = <");
    F.Start("BackImage");
    F.Start("FilterItems");
    F.Line(6, "item");
    F.Start("item");
    F.Property(8, "ItemClass", "'TColorFilter'");
    F.Property(8, "Red", "10");
    F.Line(6, "end>");
    F.End();
    F.End();
    F.Line(4, "Title.Font.Color = clRed");
    F.End(); // BackImage
    F.Start("Title");
    F.Start("Font");
    F.Empty("Color", "clRed");
    F.Line(4, "Title.Font.Size = 10");
    F.Empty("Size", "10");
    F.Line(4, "Title.Text.Strings = (");
    F.End(); // Font
    F.Start("Text");
    F.Start("Strings");
    F.Line(6, "'Probe values & limits'");
    F.Empty("String", "'Probe values & limits'");
    F.Line(6, "'station " + n + "')");
    F.Empty("String", "'station " + n + "'");
    F.End(); // Strings
    F.Line(4, "View3D = False");
    F.End(); // Text
    F.End(); // Title
    F.Empty("View3D", "False");
    F.Line(4, "object Series" + n + ": TBarSeries");
    F.Start("TBarSeries", "Series" + n);
    F.Line(6, "Marks.Visible = True");
    F.Start("Marks");
    F.Empty("Visible", "True");
    F.Line(6, "SeriesColor = clRed");
    F.End(); // Marks
    F.Empty("SeriesColor", "clRed");
    F.Property(6, "Title", "'Probe " + n + "'");
    F.Line(6, "Data = {");
    F.Start("Data");
    const String hex = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    for (int k = 0; k < 4; ++k) {
        F.Line(8, hex + (k == 3 ? "}" : ""));
        F.Empty("String", hex);
    }
    F.End(); // Data
    F.Line(4, "end");
    F.End(); // TBarSeries
    F.Line(2, "end");
    F.End(); // TChart
}

const TFormSample& FormSample()
{
    static const TFormSample sample = [] {
        TFormSample f;
        f.Line(0, "object Form1: TForm");
        f.Start("TForm", "Form1");
        f.Property(2, "Left", "0");
        f.Property(2, "Caption", "'Probes'");
        for (Integer i = 0; f.Text.size() < 5 * 1024 * 1024; ++i)
            ChartBlock(f, i);
        f.Line(0, "end");
        f.End();
        return f;
    }();
    return sample;
}

void BM_XmlPeer(benchmark::State& state)
{
    const std::vector<TXmlEvent>& events = FormSample().Events;
    Timed(state, "xml", true, [&] {
        QByteArray out;
        QXmlStreamWriter writer(&out);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        writer.writeStartDocument();
        for (const TXmlEvent& e : events) {
            switch (e.Kind) {
            case TXmlEvent::Start:
                writer.writeStartElement(e.Name);
                if (!e.Attribute.isEmpty())
                    writer.writeAttribute(e.Attribute, e.Value);
                break;
            case TXmlEvent::Empty:
                writer.writeEmptyElement(e.Name);
                writer.writeAttribute(e.Attribute, e.Value);
                break;
            case TXmlEvent::End:
                writer.writeEndElement();
                break;
            }
        }
        writer.writeEndDocument();
        benchmark::DoNotOptimize(out.constData());
    });
}

void BM_Xml(benchmark::State& state)
{
    const String& text = FormSample().Text;
    TMemoryStream stream;
    {
        // Both sides write the same elements: one line each after the declaration.
        TStringStream check(text);
        ConvertTextToXML(&check, true);
        const String xml = check.GetDataString();
        const auto lines = static_cast<std::size_t>(std::count(xml.begin(), xml.end(), '\n'));
        if (lines != FormSample().Events.size() + 1) {
            state.SkipWithError("the peer's elements differ from the converter's");
            return;
        }
    }
    TimedAfter(
        state, "xml", false,
        [&] {
            stream.SetSize(0);
            stream.WriteBuffer(text.data(), static_cast<Integer>(text.size()));
        },
        [&] {
            ConvertTextToXML(&stream, true);
            benchmark::DoNotOptimize(stream.GetMemory());
        });
    state.counters["elements"] = static_cast<double>(FormSample().Events.size());
}

} // namespace

BENCHMARK(BM_GrayPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatePeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xml)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
