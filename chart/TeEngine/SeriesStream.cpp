// A series in a form description: the "Data" block of its points, the
// names of its further data sources, its custom axes, and resolving the
// source names once the whole form is read.
//
// "Data": flags (1 byte), count (int32), then per point: other value
// (double, flag 1), value (double), colour (int32, flag 2), label length
// and bytes (flag 4), one double per further value list, mark position
// (34 bytes, flag 8). Little-endian, packed.

#include "chart/TeEngine/Series.h"

#include "chart/TeEngine/AxisPanel.h"
#include "chart/TeEngine/Marks.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---- Content tests ----------------------------------------------------------------------------

// Every point is tested: a value that differs only late must still be stored.
bool HasNoMandatoryValues(TChartSeries* Series)
{
    if (!Series->GetStoreXValues() || Series->Count() == 0)
        return false;
    TChartValueList* list = Series->GetNotMandatoryList();
    for (Integer i = 0; i < Series->Count(); ++i)
        if (list->GetValue(i) != i)
            return true;
    return false;
}

bool HasColors(TChartSeries* Series)
{
    const TColor seriesColor = Series->GetSeriesColor();
    for (Integer i = 0; i < Series->Count(); ++i) {
        const TColor color = Series->InternalColor(i);
        if (color != clDefault && color != seriesColor)
            return true;
    }
    return false;
}

bool HasLabels(TChartSeries* Series)
{
    TLabelsList& labels = Series->GetLabels();
    for (Integer i = 0; i < labels.Count(); ++i)
        if (!labels.GetLabel(i).empty())
            return true;
    return false;
}

Byte SeriesGuessContents(TChartSeries* Series)
{
    Byte flags = 0;
    if (HasNoMandatoryValues(Series))
        flags |= TeeDataHasX;
    if (HasColors(Series))
        flags |= TeeDataHasColors;
    if (HasLabels(Series))
        flags |= TeeDataHasLabels;
    if (Series->GetMarks()->GetPositions().ExistCustom())
        flags |= TeeDataHasMarks;
    return flags;
}

// ---- Binary helpers ---------------------------------------------------------------------------

namespace {

template <class T> void PutData(TStream* Stream, T Value)
{
    Stream->WriteBuffer(&Value, sizeof(T));
}

template <class T> T GetData(TStream* Stream)
{
    T value{};
    Stream->ReadBuffer(&value, sizeof(T));
    return value;
}

// At most 255 bytes, cut where a UTF-8 character starts.
std::size_t ClippedLength(const String& Label)
{
    if (Label.size() <= 255)
        return Label.size();
    std::size_t n = 255;
    while (n > 0 && (static_cast<unsigned char>(Label[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

void PutMarkPosition(TStream* Stream, const TSeriesMarkPosition& P)
{
    PutData<Integer>(Stream, P.ArrowStart.X);
    PutData<Integer>(Stream, P.ArrowStart.Y);
    PutData<Byte>(Stream, P.KeepArrowStart);
    PutData<Integer>(Stream, P.ArrowEnd.X);
    PutData<Integer>(Stream, P.ArrowEnd.Y);
    PutData<Byte>(Stream, P.IsCustom);
    PutData<Integer>(Stream, P.Height);
    PutData<Integer>(Stream, P.TopLeft.X);
    PutData<Integer>(Stream, P.TopLeft.Y);
    PutData<Integer>(Stream, P.Width);
}

void GetMarkPosition(TStream* Stream, TSeriesMarkPosition& P)
{
    P.ArrowStart.X = GetData<Integer>(Stream);
    P.ArrowStart.Y = GetData<Integer>(Stream);
    P.KeepArrowStart = GetData<Byte>(Stream) != 0;
    P.ArrowEnd.X = GetData<Integer>(Stream);
    P.ArrowEnd.Y = GetData<Integer>(Stream);
    P.IsCustom = GetData<Byte>(Stream) != 0;
    P.Height = GetData<Integer>(Stream);
    P.TopLeft.X = GetData<Integer>(Stream);
    P.TopLeft.Y = GetData<Integer>(Stream);
    P.Width = GetData<Integer>(Stream);
}

} // namespace

// ---- "Data" -----------------------------------------------------------------------------------

void TChartSeries::WriteData(TStream* Stream)
{
    const Byte flags = SeriesGuessContents(this);
    const Integer count = Count();
    PutData<Byte>(Stream, flags);
    PutData<Integer>(Stream, count);
    TSeriesMarksPositions& positions = FMarks->GetPositions();
    for (Integer i = 0; i < count; ++i) {
        if (flags & TeeDataHasX)
            PutData<double>(Stream, FNotMandatoryList->GetValue(i));
        PutData<double>(Stream, FMandatoryList->GetValue(i));
        if (flags & TeeDataHasColors)
            PutData<Integer>(Stream, static_cast<Integer>(InternalColor(i)));
        if (flags & TeeDataHasLabels) {
            const String& label = FLabels.GetLabel(i);
            const std::size_t length = ClippedLength(label);
            PutData<Byte>(Stream, static_cast<Byte>(length));
            if (length > 0)
                Stream->WriteBuffer(label.data(), static_cast<Integer>(length));
        }
        for (Integer v = 2; v < FValuesList.Count(); ++v)
            PutData<double>(Stream, FValuesList.Get(v)->GetValue(i));
        if (flags & TeeDataHasMarks) {
            if (!positions.Get(i)) {
                TSeriesMarkPosition zero;
                FMarks->UsePosition(i, zero);
            }
            PutMarkPosition(Stream, *positions.Get(i));
        }
    }
}

namespace {

// Points of a block without labels or mark positions all take the same
// bytes, so they are read a run at a time.
constexpr Integer RecordRun = 1024;

Integer RecordSize(Byte Flags, Integer ValueLists)
{
    return ((Flags & TeeDataHasX) ? 8 : 0) + 8 + ((Flags & TeeDataHasColors) ? 4 : 0) +
           8 * (ValueLists - 2);
}

template <class T> T TakeData(const Byte*& At)
{
    T value;
    std::memcpy(&value, At, sizeof(T));
    At += sizeof(T);
    return value;
}

// Whether values may simply follow a list's last one.
bool KeepsOrder(const TChartValueList* List, const double* Values, Integer Count)
{
    const TChartListOrder order = List->GetOrder();
    if (order == loNone)
        return true;
    double last = List->GetCount() > 0 ? List->Last() : Values[0];
    for (Integer i = 0; i < Count; ++i) {
        if (order == loAscending ? Values[i] < last : Values[i] > last)
            return false;
        last = Values[i];
    }
    return true;
}

} // namespace

// The points of a block with fixed-size records, a run at a time: what
// AddXY would do for each, with appends done in one step where the order
// allows. A block shorter than its count fails when the run that reaches
// past its end is read, after the points before it were added, as when it
// is read point by point.
void TChartSeries::ReadDataRecords(TStream* Stream, Byte Flags, Integer Points)
{
    const Integer lists = FValuesList.Count();
    const Integer size = RecordSize(Flags, lists);
    const bool horizontal = FMandatoryList != FYValues;
    std::vector<Byte> bytes(static_cast<std::size_t>(size) * RecordRun);
    // Per list, the run's values: X, Y, then the further lists.
    std::vector<double> values(static_cast<std::size_t>(lists) * RecordRun);
    std::vector<TColor> colors(RecordRun, clDefault);
    const auto run = [&](Integer list) { return values.data() + std::size_t(list) * RecordRun; };
    // A count the bytes there can hold takes its arrays at once.
    if (Int64(Points) * size <= Stream->GetSize() - Stream->GetPosition())
        for (Integer v = 0; v < lists; ++v)
            FValuesList.Get(v)->Reserve(Points);
    for (Integer first = 0; first < Points; first += RecordRun) {
        const Integer n = Min(RecordRun, Points - first);
        if (size == 8) {
            // Plain values are already laid out as the run holds them.
            Stream->ReadBuffer(run(horizontal ? 0 : 1), n * size);
            double* indexes = run(horizontal ? 1 : 0);
            for (Integer i = 0; i < n; ++i)
                indexes[i] = first + i;
        } else {
            Stream->ReadBuffer(bytes.data(), n * size);
        }
        const Byte* at = bytes.data();
        for (Integer i = 0; i < n && size != 8; ++i) {
            double x = (Flags & TeeDataHasX) ? TakeData<double>(at) : first + i;
            double y = TakeData<double>(at);
            if (horizontal)
                std::swap(x, y);
            run(0)[i] = x;
            run(1)[i] = y;
            if (Flags & TeeDataHasColors)
                colors[std::size_t(i)] = static_cast<TColor>(TakeData<Integer>(at));
            for (Integer v = 2; v < lists; ++v)
                run(v)[i] = TakeData<double>(at);
        }
        const bool anyColor =
            FPointColors || std::any_of(colors.begin(), colors.begin() + n,
                                        [](TColor c) { return c != clDefault; });
        if (!KeepsOrder(FXValues, run(0), n)) {
            for (Integer i = 0; i < n; ++i) {
                for (Integer v = 2; v < lists; ++v)
                    FValuesList.Get(v)->SetPendingValue(run(v)[i]);
                AddXY(run(0)[i], run(1)[i], "", colors[std::size_t(i)]);
            }
            continue;
        }
        const Integer start = Count();
        for (Integer v = 0; v < lists; ++v) {
            FValuesList.Get(v)->AppendValues(run(v), n);
            FValuesList.Get(v)->SetPendingValue(run(v)[n - 1]);
        }
        if (anyColor) {
            // As InsertColorAt: the points before the first colour get clDefault.
            if (!FPointColors)
                FPointColors =
                    std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(start), clDefault);
            FPointColors->insert(FPointColors->end(), colors.begin(), colors.begin() + n);
        }
    }
}

void TChartSeries::ReadData(TStream* Stream)
{
    Clear();
    const Byte flags = GetData<Byte>(Stream);
    const Integer count = GetData<Integer>(Stream);
    const bool horizontal = FMandatoryList != FYValues;
    BeginUpdate();
    try {
        if (!(flags & (TeeDataHasLabels | TeeDataHasMarks)) && !OnBeforeAdd)
            ReadDataRecords(Stream, flags, count);
        // Points arrive one by one: a count larger than the block fails at its end.
        else for (Integer i = 0; i < count; ++i) {
            double first = (flags & TeeDataHasX) ? GetData<double>(Stream) : i;
            double second = GetData<double>(Stream);
            if (horizontal)
                std::swap(first, second);
            const TColor color =
                (flags & TeeDataHasColors) ? static_cast<TColor>(GetData<Integer>(Stream)) : clDefault;
            String label;
            if (flags & TeeDataHasLabels) {
                label.resize(GetData<Byte>(Stream));
                if (!label.empty())
                    Stream->ReadBuffer(label.data(), static_cast<Integer>(label.size()));
            }
            for (Integer v = 2; v < FValuesList.Count(); ++v)
                FValuesList.Get(v)->SetPendingValue(GetData<double>(Stream));
            TSeriesMarkPosition position;
            if (flags & TeeDataHasMarks)
                GetMarkPosition(Stream, position);
            AddXY(first, second, label, color);
            if (flags & TeeDataHasMarks)
                FMarks->GetPositions().Put(FMarks->GetPositions().Count(), position);
        }
    } catch (...) {
        ClearLists();
        EndUpdate();
        throw;
    }
    EndUpdate();
    FPointsFromCode = true;
}

// ---- Data sources and custom axes --------------------------------------------------------------

void TChartSeries::ReadDataSources(TReader* Reader)
{
    if (!FDataSourceNames)
        FDataSourceNames = std::make_unique<TStringList>();
    Reader->ReadStrings(FDataSourceNames.get());
}

void TChartSeries::WriteDataSources(TWriter* Writer)
{
    TStringList names;
    for (Integer i = 0; i < FDataSources.Count(); ++i)
        names.Add(FDataSources.Get(i)->GetName());
    Writer->WriteStrings(&names);
}

void TChartSeries::ReadCustomAxis(TReader* Reader, bool Horizontal)
{
    const Integer index = Reader->ReadInteger();
    if (!FParentChart)
        throw EListError(Format(SListIndexError, {index}));
    TChartAxis* axis = FParentChart->GetCustomAxes()->Get(index);
    if (Horizontal)
        SetCustomHorizAxis(axis);
    else
        SetCustomVertAxis(axis);
}

Integer TChartSeries::CustomAxisIndex(TChartAxis* Axis) const
{
    return Axis ? Axis->GetIndex() : -1;
}

void TChartSeries::DefineProperties(TFiler* Filer)
{
    TCustomChartSeries::DefineProperties(Filer);
    Filer->DefineProperty(
        "DataSources", [this](TReader* Reader) { ReadDataSources(Reader); },
        [this](TWriter* Writer) { WriteDataSources(Writer); }, FDataSources.Count() > 1);
    Filer->DefineProperty(
        "CustomHorizAxis", [this](TReader* Reader) { ReadCustomAxis(Reader, true); },
        [this](TWriter* Writer) { Writer->WriteInteger(CustomAxisIndex(FCustomHorizAxis)); },
        FCustomHorizAxis != nullptr);
    Filer->DefineProperty(
        "CustomVertAxis", [this](TReader* Reader) { ReadCustomAxis(Reader, false); },
        [this](TWriter* Writer) { Writer->WriteInteger(CustomAxisIndex(FCustomVertAxis)); },
        FCustomVertAxis != nullptr);
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* Stream) { ReadData(Stream); },
        [this](TStream* Stream) { WriteData(Stream); },
        FAlwaysStorePoints || (FPointsFromCode && !FNeverStorePoints));
}

void TChartSeries::Loaded()
{
    TCustomChartSeries::Loaded();
    if (FDataSourceNames && FDataSourceNames->GetCount() > 0) {
        ClearDataSources();
        TComponent* owner = GetOwner();
        for (Integer i = 0; i < FDataSourceNames->GetCount(); ++i)
            if (TComponent* source = owner ? owner->FindComponent(FDataSourceNames->Get(i)) : nullptr)
                InternalAddDataSource(source);
    }
    FDataSourceNames.reset();
    CheckDataSource();
}
