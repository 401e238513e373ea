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

void TChartSeries::ReadData(TStream* Stream)
{
    Clear();
    const Byte flags = GetData<Byte>(Stream);
    const Integer count = GetData<Integer>(Stream);
    const bool horizontal = FMandatoryList != FYValues;
    BeginUpdate();
    try {
        // Points arrive one by one: a count larger than the block fails at its end.
        for (Integer i = 0; i < count; ++i) {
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
