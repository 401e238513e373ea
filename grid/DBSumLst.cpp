#include "grid/DBSumLst.h"

#include "grid/DoRirUDA.h"
#include "platform/db/FieldKinds.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr Int64 SumOneRecord = 10000; // a count of one, in 1/10000

bool SumFitsInt64(__int128 Value)
{
    return Value >= std::numeric_limits<Int64>::min() && Value <= std::numeric_limits<Int64>::max();
}

// A value times 10000 as a step takes it.
struct TSumStep {
    bool Whole = false;    // a whole value: Exact holds it times 10000
    __int128 Exact = 0;
    Extended Scaled = 0;   // a value with a fraction, times 10000
    bool Beyond = false;   // beyond what a total holds (past 2^64, or not finite)
};

TSumStep SumWholeStep(__int128 Scaled)
{
    TSumStep step;
    step.Whole = true;
    step.Exact = Scaled;
    return step;
}

// The step of Raw, which Field read. A double past 2^53 is not every
// 64-bit integer: an integer field's value, and a float field's whole one
// (a SQLite NUMERIC column keeps such numbers as integers), is then read as
// it is stored.
TSumStep SumStepOf(const TField* Field, double Raw)
{
    constexpr double wholeDoubles = 9007199254740992.0; // 2^53
    // Past 2^64 a value is not taken: then even 2^31 records of the largest
    // cannot take a 128-bit total out of its range.
    constexpr double beyond = 18446744073709551616.0;    // 2^64
    constexpr double int64Range = 9223372036854775808.0; // 2^63
    TSumStep step;
    const double magnitude = std::fabs(Raw);
    if (!(magnitude < beyond)) { // NaN and infinity too
        step.Beyond = true;
        return step;
    }
    if (Raw != std::trunc(Raw)) {
        step.Scaled = static_cast<Extended>(Raw) * SumOneRecord;
        return step;
    }
    // Through an Int64 where it fits: a double to 128 bits is a library call.
    __int128 whole = magnitude < int64Range ? static_cast<__int128>(static_cast<Int64>(Raw))
                                            : static_cast<__int128>(Raw);
    if (magnitude >= wholeDoubles &&
        (dynamic_cast<const TLargeintField*>(Field) || dynamic_cast<const TFloatField*>(Field))) {
        try {
            const Int64 stored = Field->GetAsLargeInt();
            if (static_cast<double>(stored) == Raw)
                whole = stored;
        } catch (const EDatabaseError&) {
            // Read as a double (a REAL past the 64-bit integers): Raw is it.
        }
    }
    return SumWholeStep(whole * SumOneRecord);
}

// Total := nearest(Total + Sign x Step). While the total and the result fit
// Currency it is the designed step: computed in extended precision and
// rounded halves to even. Past that the exact sum is rounded the same way.
void SumAdd(TSumTotal& Total, const TSumStep& Step, Integer Sign)
{
    if (Step.Beyond) {
        Total.Beyond += Sign;
        return;
    }
    if (Step.Whole) {
        Total.Scaled += Sign * Step.Exact;
        return;
    }
    const Extended x = Sign * Step.Scaled;
    if (SumFitsInt64(Total.Scaled)) {
        const Extended designed = x + static_cast<Extended>(static_cast<Int64>(Total.Scaled));
        if (std::fabs(designed) < 9.2e18L) {
            Total.Scaled = Round(designed);
            return;
        }
    }
    const Extended whole = std::trunc(x);
    const Extended fraction = x - whole;
    __int128 nearest = Total.Scaled + static_cast<__int128>(whole);
    const bool odd = (nearest & 1) != 0;
    if (fraction > 0.5L || (fraction == 0.5L && odd))
        ++nearest;
    else if (fraction < -0.5L || (fraction == -0.5L && odd))
        --nearest;
    Total.Scaled = nearest;
}

void SumSubtract(TSumTotal& Total, const TSumTotal& Part)
{
    Total.Scaled -= Part.Scaled;
    Total.Beyond -= Part.Beyond;
}

// Whether a field's kind reads every stored value: a text or a blob does, a
// number, date or Boolean refuses one of another type (text in an INTEGER
// column, which other programs may write).
bool SumReadsAnyValue(const TField* Field)
{
    return dynamic_cast<const TStringField*>(Field) || dynamic_cast<const TBlobField*>(Field);
}

// Whether the record's value of Field reads as the field's type; one that
// does not takes no part in any item, as a Null takes none.
bool SumReadable(const TField* Field)
{
    if (SumReadsAnyValue(Field))
        return true;
    try {
        (void)Field->GetAsVariant();
        return true;
    } catch (const EDatabaseValueError&) {
        return false;
    }
}

// What the current record adds to an item of the operation; false when it
// adds nothing: Null, or a value its field cannot read. Without a field (a
// count of records) every record adds one.
bool SumContribution(TGroupOperation Operation, const TField* Field, TSumStep& Step)
{
    Step = TSumStep();
    if (Field && Field->GetIsNull())
        return false;
    if (Operation == goCount) {
        if (Field && !SumReadable(Field))
            return false;
        Step = SumWholeStep(SumOneRecord);
        return true;
    }
    try {
        Step = SumStepOf(Field, Field->GetAsFloat());
        return true;
    } catch (const EDatabaseValueError&) {
        return false;
    }
}

// Items that read a field or count records; the others (a sum or an
// average without a field) stay out of every step.
bool SumTakesPart(const TDBSum* Sum)
{
    return Sum && (Sum->GetGroupOperation() == goCount || !Sum->GetFieldName().empty());
}

// The average from its accumulator; 0 over no values, unknown while a value
// beyond the total takes part.
TSumTotal SumAverage(const TSumTotal& Accumulator, Integer Count)
{
    if (Count == 0)
        return TSumTotal();
    if (!Accumulator.IsKnown())
        return {0, Accumulator.Beyond};
    if (SumFitsInt64(Accumulator.Scaled))
        return {Round(static_cast<Extended>(static_cast<Int64>(Accumulator.Scaled)) / Count), 0};
    return {SumDivideNearest(Accumulator.Scaled, Count), 0};
}

} // namespace

// ---- TSumTotal ------------------------------------------------------------------------

bool TSumTotal::FitsCurrency() const
{
    return IsKnown() && SumFitsInt64(Scaled);
}

Currency TSumTotal::AsCurrency() const
{
    return FitsCurrency() ? Currency::FromRaw(static_cast<Int64>(Scaled)) : Currency();
}

String TSumTotal::WholeText() const
{
    __int128 whole = SumDivideNearest(Scaled, SumOneRecord);
    const bool negative = whole < 0;
    String digits;
    do {
        const int digit = static_cast<int>(whole % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
        whole /= 10;
    } while (whole != 0);
    return negative ? "-" + digits : digits;
}

__int128 SumDivideNearest(__int128 Total, Int64 Divisor)
{
    __int128 quotient = Total / Divisor;
    const __int128 rest = Total % Divisor;
    const __int128 twice = 2 * (rest < 0 ? -rest : rest);
    const __int128 divisor = Divisor < 0 ? -static_cast<__int128>(Divisor) : Divisor;
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0))
        quotient += (rest < 0) == (Divisor < 0) ? 1 : -1;
    return quotient;
}

bool SumAddFieldValue(TSumTotal& Total, const TField* Field)
{
    TSumStep step;
    if (!SumContribution(goSum, Field, step))
        return false;
    SumAdd(Total, step, 1);
    return true;
}

// ---- TDBSum ---------------------------------------------------------------------------

TDBSum::TDBSum(TCollection* Collection) : TCollectionItem(Collection) {}

void TDBSum::Publish(TPublisher<TDBSum>& p)
{
    STATION_PROPERTY(p, FieldName).Default(String());
    STATION_PROPERTY(p, GroupOperation).Default(goSum);
}

void TDBSum::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBSum*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    FGroupOperation = source->FGroupOperation;
    FFieldName = source->FFieldName;
    FOldValue = source->FOldValue;
    FSumValue = source->FSumValue;
}

void TDBSum::SetFieldName(const String& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    Changed(false);
}

void TDBSum::SetGroupOperation(TGroupOperation Value)
{
    if (Value == FGroupOperation)
        return;
    FGroupOperation = Value;
    Changed(false);
}

// ---- TDBSumCollection -----------------------------------------------------------------

TDBSumCollection::TDBSumCollection(TDBSumListProducer* AOwner, TCollectionItemClass ItemClass)
    : TCollection(ItemClass), FOwner(AOwner)
{
}

TPersistent* TDBSumCollection::GetOwner() const
{
    return FOwner;
}

TDBSum* TDBSumCollection::GetItems(Integer Index) const
{
    // An item still in its base constructor is not a TDBSum yet: nil.
    return dynamic_cast<TDBSum*>(TCollection::GetItems(Index));
}

TDBSum* TDBSumCollection::GetSumByOpAndFName(TGroupOperation Operation,
                                             const String& FieldName) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        TDBSum* sum = GetItems(i);
        if (sum && sum->GetGroupOperation() == Operation &&
            AnsiCompareText(sum->GetFieldName(), FieldName) == 0)
            return sum;
    }
    return nullptr;
}

void TDBSumCollection::Update(TCollectionItem*)
{
    if (FOwner)
        FOwner->Update();
}

// ---- TDBSumListProducer: life and settings ---------------------------------------------

TDBSumListProducer::TDBSumListProducer(TComponent* AOwner)
    : FOwner(AOwner),
      FSumCollection(std::make_unique<TDBSumCollection>(this, TDBSum::StaticClass())),
      FVirtualRecList(std::make_unique<TStringList>())
{
}

TDBSumListProducer::~TDBSumListProducer()
{
    Deactivate(false);
}

TPersistent* TDBSumListProducer::GetOwner() const
{
    return FOwner;
}

// Loading, or designed without the design-time work flag: settings are
// only stored.
bool TDBSumListProducer::IsDormant() const
{
    if (!FOwner)
        return false;
    const TComponentState& state = FOwner->GetComponentState();
    return state.Contains(csLoading) || (state.Contains(csDesigning) && !FDesignTimeWork);
}

void TDBSumListProducer::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBSumListProducer*>(Source);
    if (!source) {
        inherited::Assign(Source);
        return;
    }
    SetActive(source->GetActive());
    SetDataSet(source->GetDataSet());
    SetExternalRecalc(source->GetExternalRecalc());
    FSumCollection->Assign(source->GetSumCollection());
    SumListChanged = source->SumListChanged;
    SetVirtualRecords(source->GetVirtualRecords());
    OnAfterRecalcAll = source->OnAfterRecalcAll;
    OnRecalcAll = source->OnRecalcAll;
}

void TDBSumListProducer::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (Value)
        Activate(true);
    else
        Deactivate(true);
}

void TDBSumListProducer::Activate(bool ARecalc)
{
    FActive = true;
    if (IsDormant())
        return;
    SetDataSetEvents();
    if (ARecalc)
        RecalcAll();
}

void TDBSumListProducer::Deactivate(bool AClearSumValues)
{
    FActive = false;
    if (IsDormant())
        return;
    ReturnEvents();
    if (AClearSumValues)
        ClearSumValues();
}

void TDBSumListProducer::SetDataSet(TDataSet* Value)
{
    if (Value && Value == FDataSet && Value->GetComponentState().Contains(csDestroying)) {
        ReturnEvents();
        FDataSet = nullptr;
        return;
    }
    if (Value == FDataSet)
        return;
    if (IsDormant()) {
        FDataSet = Value;
        return;
    }
    const bool wasActive = FActive;
    Deactivate(true);
    FDataSet = Value;
    if (wasActive)
        Activate(true);
}

void TDBSumListProducer::ForgetHooks()
{
    FAfterEdit = FAfterInsert = FAfterOpen = FAfterPost = FAfterScroll = nullptr;
    FBeforeDelete = FAfterClose = FAfterCancel = nullptr;
    FMasterAfterScroll = nullptr;
    FMasterDataSet = nullptr;
    FEventsOverloaded = false;
    FVirtualRecList->Clear();
    FInsertedBookmark.clear();
    FPendingInsert = false;
}

void TDBSumListProducer::DataSetRemoved()
{
    ForgetHooks();
    FDataSet = nullptr;
}

void TDBSumListProducer::Loaded()
{
    if (FDataSet && FActive)
        Activate(true);
}

void TDBSumListProducer::SetSumCollection(TDBSumCollection* Value)
{
    FSumCollection->Assign(Value);
}

void TDBSumListProducer::SetExternalRecalc(bool Value)
{
    if (Value == FExternalRecalc)
        return;
    FExternalRecalc = Value;
    RecalcAll();
}

void TDBSumListProducer::SetVirtualRecords(bool Value)
{
    if (Value == FVirtualRecords)
        return;
    FVirtualRecords = Value;
    if (Value)
        RecalcAll();
}

void TDBSumListProducer::Update()
{
    if (FOwner && (FOwner->GetComponentState().Contains(csLoading) ||
                   FOwner->GetComponentState().Contains(csDestroying)))
        return;
    RecalcAll();
}

void TDBSumListProducer::ClearSumValues()
{
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        if (TDBSum* sum = FSumCollection->GetItems(i)) {
            sum->FSumValue = TSumTotal();
            sum->FOldValue = TSumTotal();
            sum->FAvgSum = TSumTotal();
            sum->FNotNullCount = 0;
        }
    }
    SumListChanged(this);
}

void TDBSumListProducer::DoSumListChanged()
{
    SumListChanged(this);
}

// ---- Hooking ----------------------------------------------------------------------------

void TDBSumListProducer::SetDataSetEvents()
{
    if (!FDataSet || FEventsOverloaded)
        return;
    FAfterEdit = FDataSet->AfterEdit;
    FAfterInsert = FDataSet->AfterInsert;
    FAfterOpen = FDataSet->AfterOpen;
    FAfterPost = FDataSet->AfterPost;
    FAfterScroll = FDataSet->AfterScroll;
    FBeforeDelete = FDataSet->BeforeDelete;
    FAfterClose = FDataSet->AfterClose;
    FAfterCancel = FDataSet->AfterCancel;

    FDataSet->AfterEdit = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterEdit);
    FDataSet->AfterInsert = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterInsert);
    FDataSet->AfterOpen = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterOpen);
    FDataSet->AfterPost = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterPost);
    FDataSet->AfterScroll = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterScroll);
    FDataSet->BeforeDelete = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetBeforeDelete);
    FDataSet->AfterClose = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterClose);
    FDataSet->AfterCancel = TDataSetNotifyEvent(this, &TDBSumListProducer::DataSetAfterCancel);
    FEventsOverloaded = true;
    FMasterDataSet = nullptr;
    ResetMasterInfo(); // the master from the dataset's "MasterSource"
}

void TDBSumListProducer::ReturnEvents()
{
    if (!FEventsOverloaded)
        return;
    FDataSet->AfterEdit = FAfterEdit;
    FDataSet->AfterInsert = FAfterInsert;
    FDataSet->AfterOpen = FAfterOpen;
    FDataSet->AfterPost = FAfterPost;
    FDataSet->AfterScroll = FAfterScroll;
    FDataSet->BeforeDelete = FBeforeDelete;
    FDataSet->AfterClose = FAfterClose;
    FDataSet->AfterCancel = FAfterCancel;
    if (FMasterDataSet)
        FMasterDataSet->AfterScroll = FMasterAfterScroll;
    ForgetHooks();
}

// Unhooked, there is nothing to move (and nothing would put it back).
void TDBSumListProducer::ResetMasterInfo()
{
    if (!FEventsOverloaded)
        return;
    if (FMasterDataSet) {
        FMasterDataSet->AfterScroll = FMasterAfterScroll;
        FMasterAfterScroll = nullptr;
    }
    FMasterPropInfo = GetPropInfo(FDataSet, "MasterSource");
    FMasterDataSet = GetMasterDataSet(FDataSet, FMasterPropInfo);
    if (FMasterDataSet) {
        FMasterAfterScroll = FMasterDataSet->AfterScroll;
        FMasterDataSet->AfterScroll =
            TDataSetNotifyEvent(this, &TDBSumListProducer::MasterDataSetAfterScroll);
    }
}

// ---- Recalculating ----------------------------------------------------------------------

void TDBSumListProducer::RecalcAll()
{
    if (IsDormant() || !FActive || !FDataSet || !FDataSet->GetActive() || !FEventsOverloaded)
        return;
    const auto finish = [this] {
        FOldFilter = FDataSet->GetFilter();
        FChanging = false;
        SumListChanged(this);
    };
    try {
        // Scrolls of the handlers below (an external recalculation walks the
        // dataset itself) must not start another recalculation: the
        // remembered filter state is not yet current, so it would recurse.
        FChanging = true;
        ClearSumValues();
        FFindBookmarkIndex = -1;
        OnRecalcAll(this);
        if (FExternalRecalc) {
            FOldFiltered = FDataSet->GetFiltered();
        } else {
            bool scan = !FDataSet->IsSequenced() && FVirtualRecords;
            for (Integer i = 0; i < FSumCollection->GetCount() && !scan; ++i)
                scan = SumTakesPart(FSumCollection->GetItems(i));
            if (scan)
                ScanDataSet();
            OnAfterRecalcAll(this);
            FOldFiltered = FDataSet->GetFiltered();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// The controls are enabled again on every way out, so that a failing scan
// does not leave the dataset's controls frozen.
namespace {

// A field read at most once per record however many items take it.
struct TSumFieldReading {
    TField* Field = nullptr;
    Int64 NullRecord = -1;  // the record Null was read on
    bool Null = false;
    Int64 ValueRecord = -1; // the record Raw was read on
    double Raw = 0;
    TSumStep Step;          // what Raw adds

    bool Unreadable = false; // the value Raw stands for does not read as the field's type

    // Of a numeric field, which reads 0 when Null, a value other than 0
    // answers the Null test too, so most records take one field read, not two.
    bool ValueFirst = false;
    // A sum or an average takes the field: the value is read anyway.
    bool Summed = false;

    // Null, or a stored value the field cannot read (text in an INTEGER
    // column), which takes no part as a Null takes none.
    bool IsNull(Int64 Record)
    {
        if (NullRecord != Record) {
            if (ValueFirst)
                Null = Read(Record) == 0 && (Unreadable || Field->GetIsNull());
            else if (Field->GetIsNull())
                Null = true;
            else if (Summed)
                Null = (Read(Record), Unreadable);
            else
                Null = !SumReadable(Field);
            NullRecord = Record;
        }
        return Null;
    }

    double Read(Int64 Record)
    {
        if (ValueRecord != Record) {
            try {
                Raw = Field->GetAsFloat();
                Unreadable = false;
            } catch (const EDatabaseValueError&) {
                Raw = 0;
                Unreadable = true;
            }
            Step = SumStepOf(Field, Raw);
            ValueRecord = Record;
        }
        return Raw;
    }
    void Add(Int64 Record, TSumTotal& Accumulator)
    {
        Read(Record);
        SumAdd(Accumulator, Step, 1);
    }
};

} // namespace

void TDBSumListProducer::ScanDataSet()
{
    struct TScanItem {
        TDBSum* Sum;
        TSumFieldReading* Reading; // nil for a count of records
    };
    std::vector<TScanItem> items;
    std::vector<std::unique_ptr<TSumFieldReading>> readings;
    bool resolved = false;
    const bool keepBookmarks = !FDataSet->IsSequenced() && FVirtualRecords;

    FDataSet->DisableControls();
    try {
        FVirtualRecList->Clear();
        FInsertedBookmark.clear();
        FPendingInsert = false;
        FDataSet->First();
        for (Int64 record = 0; !FDataSet->GetEof(); ++record) {
            // The fields are the same for every record: looked up once.
            if (!resolved) {
                ForEachPart([&items, &readings](TDBSum& sum, TField* field) {
                    TSumFieldReading* reading = nullptr;
                    for (const auto& r : readings)
                        if (field && r->Field == field)
                            reading = r.get();
                    if (field && !reading) {
                        readings.push_back(std::make_unique<TSumFieldReading>());
                        reading = readings.back().get();
                        reading->Field = field;
                    }
                    if (reading) {
                        reading->ValueFirst = dynamic_cast<TNumericField*>(field) != nullptr;
                        reading->Summed |= sum.FGroupOperation != goCount;
                    }
                    items.push_back({&sum, reading});
                });
                resolved = true;
            }
            for (const TScanItem& item : items) {
                TDBSum& sum = *item.Sum;
                TSumFieldReading* field = item.Reading;
                switch (sum.FGroupOperation) {
                case goSum:
                    if (!field->IsNull(record))
                        field->Add(record, sum.FSumValue);
                    break;
                case goAvg:
                    if (!field->IsNull(record)) {
                        ++sum.FNotNullCount;
                        field->Add(record, sum.FAvgSum);
                    }
                    break;
                case goCount:
                    if (!field || !field->IsNull(record))
                        sum.FSumValue.Scaled += SumOneRecord;
                    break;
                }
            }
            if (keepBookmarks)
                FVirtualRecList->Add(FDataSet->GetBookmark());
            FDataSet->Next();
        }
        FDataSet->First();
        for (const TScanItem& item : items)
            if (item.Sum->FGroupOperation == goAvg)
                item.Sum->FSumValue = SumAverage(item.Sum->FAvgSum, item.Sum->FNotNullCount);
    } catch (...) {
        FDataSet->EnableControls();
        throw;
    }
    FDataSet->EnableControls();
}

// ---- Dataset handlers ------------------------------------------------------------------

void TDBSumListProducer::ForEachPart(const std::function<void(TDBSum&, TField*)>& Step)
{
    for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
        TDBSum* sum = FSumCollection->GetItems(i);
        if (SumTakesPart(sum))
            Step(*sum, sum->FFieldName.empty() ? nullptr : FDataSet->FieldByName(sum->FFieldName));
    }
}

void TDBSumListProducer::DataSetAfterEdit(TDataSet* DataSet)
{
    if (FActive) {
        ForEachPart([](TDBSum& sum, TField* field) {
            TSumStep step;
            const bool counts = SumContribution(sum.FGroupOperation, field, step);
            sum.FOldValue = TSumTotal();
            if (counts)
                SumAdd(sum.FOldValue, step, 1);
            if (sum.FGroupOperation != goCount)
                sum.FOldFieldValue = counts ? field->GetAsVariant() : Null();
        });
    }
    FAfterEdit(DataSet);
}

// A new record adds nothing until it is posted: its old contribution is 0,
// also when OnNewRecord has already filled a counted field.
void TDBSumListProducer::DataSetAfterInsert(TDataSet* DataSet)
{
    if (FActive) {
        for (Integer i = 0; i < FSumCollection->GetCount(); ++i) {
            if (TDBSum* sum = FSumCollection->GetItems(i)) {
                sum->FOldValue = TSumTotal();
                sum->FOldFieldValue = Null();
            }
        }
        if (IsVirtual()) {
            const TBookmark bookmark = FDataSet->GetBookmark();
            if (!bookmark.empty()) {
                FVirtualRecList->Add(bookmark);
                FInsertedBookmark = bookmark;
            } else {
                FPendingInsert = true;
            }
        }
    }
    FAfterInsert(DataSet);
}

void TDBSumListProducer::DataSetAfterOpen(TDataSet* DataSet)
{
    if (FActive)
        RecalcAll();
    FAfterOpen(DataSet);
}

void TDBSumListProducer::DataSetAfterPost(TDataSet* DataSet)
{
    if (FActive) {
        ForEachPart([](TDBSum& sum, TField* field) {
            TSumStep step;
            const bool isNull = !SumContribution(sum.FGroupOperation, field, step);
            switch (sum.FGroupOperation) {
            case goSum:
            case goCount:
                SumSubtract(sum.FSumValue, sum.FOldValue);
                SumAdd(sum.FSumValue, step, 1); // a Null's step adds 0
                break;
            case goAvg: {
                const bool wasNull = VarIsNull(sum.FOldFieldValue);
                SumSubtract(sum.FAvgSum, sum.FOldValue);
                if (isNull) {
                    if (!wasNull)
                        --sum.FNotNullCount;
                } else {
                    if (wasNull)
                        ++sum.FNotNullCount;
                    SumAdd(sum.FAvgSum, step, 1);
                }
                sum.FSumValue = SumAverage(sum.FAvgSum, sum.FNotNullCount);
                break;
            }
            }
        });
        if (IsVirtual() && FPendingInsert)
            InsertVirtualRecord(FDataSet->GetBookmark());
        FPendingInsert = false;
        FInsertedBookmark.clear();
        SumListChanged(this);
    }
    FAfterPost(DataSet);
}

// A record deleted while it is edited still counts with the values it had
// when editing began (its old contribution), not with the unposted ones.
void TDBSumListProducer::DataSetBeforeDelete(TDataSet* DataSet)
{
    FBeforeDelete(DataSet);
    if (!FActive)
        return;
    const bool editing = FDataSet->GetState() == dsEdit;
    ForEachPart([editing](TDBSum& sum, TField* field) {
        // What the record leaves, as a step of the opposite sign.
        TSumStep step;
        bool isNull = false;
        if (editing) {
            isNull = sum.FGroupOperation == goAvg
                         ? VarIsNull(sum.FOldFieldValue)
                         : sum.FOldValue.Scaled == 0 && sum.FOldValue.IsKnown();
        } else {
            isNull = !SumContribution(sum.FGroupOperation, field, step);
        }
        const auto leave = [&](TSumTotal& total) {
            if (editing)
                SumSubtract(total, sum.FOldValue);
            else
                SumAdd(total, step, -1);
        };
        switch (sum.FGroupOperation) {
        case goSum:
            leave(sum.FSumValue);
            break;
        case goAvg:
            leave(sum.FAvgSum);
            if (!isNull)
                --sum.FNotNullCount;
            sum.FSumValue = SumAverage(sum.FAvgSum, sum.FNotNullCount);
            break;
        case goCount:
            if (!field || !isNull)
                sum.FSumValue.Scaled -= SumOneRecord;
            break;
        }
    });
    if (IsVirtual()) {
        const Integer index = FindVirtualRecord(FDataSet->GetBookmark());
        if (index >= 0)
            FVirtualRecList->Delete(index);
    }
    SumListChanged(this);
}

void TDBSumListProducer::DataSetAfterScroll(TDataSet* DataSet)
{
    FAfterScroll(DataSet);
    if (!FActive || FChanging)
        return;
    if ((FDataSet->GetFiltered() && FDataSet->GetFilter() != FOldFilter) ||
        FDataSet->GetFiltered() != FOldFiltered)
        RecalcAll();
}

void TDBSumListProducer::MasterDataSetAfterScroll(TDataSet* DataSet)
{
    FMasterAfterScroll(DataSet);
    if (FActive && !FChanging)
        RecalcAll();
}

void TDBSumListProducer::DataSetAfterClose(TDataSet* DataSet)
{
    if (FActive) {
        ClearSumValues();
        SumListChanged(this);
        FChanging = false;
    }
    FVirtualRecList->Clear();
    FInsertedBookmark.clear();
    FPendingInsert = false;
    FAfterClose(DataSet);
}

// A cancelled insert takes back the entry its record was given.
void TDBSumListProducer::DataSetAfterCancel(TDataSet* DataSet)
{
    FAfterCancel(DataSet);
    FPendingInsert = false;
    DropInsertedVirtualRecord();
}

// ---- Record numbering -------------------------------------------------------------------

bool TDBSumListProducer::IsVirtual() const
{
    return FDataSet && !FDataSet->IsSequenced() && FVirtualRecords && FActive;
}

Integer TDBSumListProducer::GetRecNo()
{
    if (IsVirtual())
        return FindVirtualRecord(FDataSet->GetBookmark()) + 1;
    return FDataSet ? FDataSet->GetRecNo() : 0;
}

void TDBSumListProducer::SetRecNo(Integer Value)
{
    if (IsVirtual())
        FDataSet->SetBookmark(FVirtualRecList->Get(Value - 1));
    else if (FDataSet)
        FDataSet->SetRecNo(Value);
}

Integer TDBSumListProducer::RecordCount() const
{
    if (!FDataSet)
        return 0;
    if (IsVirtual())
        return FVirtualRecList->GetCount();
    return FDataSet->GetRecordCount();
}

bool TDBSumListProducer::IsSequenced() const
{
    if (!FDataSet)
        return false;
    if (FDataSet->IsSequenced())
        return true;
    if (FVirtualRecords && FActive)
        return FVirtualRecList->GetCount() > 0 || (FDataSet->GetBof() && FDataSet->GetEof());
    return false;
}

Integer TDBSumListProducer::FindVirtualRecord(const TBookmark& Bookmark)
{
    const Integer count = FVirtualRecList->GetCount();
    if (count == 0)
        return -1;
    Integer index = FFindBookmarkIndex < 0 || FFindBookmarkIndex >= count ? 0 : FFindBookmarkIndex;
    const Integer first = DataSetCompareBookmarks(FDataSet, FVirtualRecList->Get(index), Bookmark);
    if (first == 0)
        return FFindBookmarkIndex = index;
    const Integer step = first > 0 ? -1 : 1;
    for (index += step; index >= 0 && index < count; index += step) {
        if (DataSetCompareBookmarks(FDataSet, FVirtualRecList->Get(index), Bookmark) == 0)
            return FFindBookmarkIndex = index;
    }
    FFindBookmarkIndex = index; // past either end: the next search starts at 0
    return -1;
}

void TDBSumListProducer::InsertVirtualRecord(const TBookmark& Bookmark)
{
    const Integer count = FVirtualRecList->GetCount();
    Integer index = FFindBookmarkIndex < 0 || FFindBookmarkIndex >= count ? 0 : FFindBookmarkIndex;
    if (count > 0) {
        const Integer order =
            DataSetCompareBookmarks(FDataSet, FVirtualRecList->Get(index), Bookmark);
        if (order < 0) {
            while (index < count &&
                   DataSetCompareBookmarks(FDataSet, FVirtualRecList->Get(index), Bookmark) < 0)
                ++index;
        } else if (order > 0) {
            while (index >= 0 &&
                   DataSetCompareBookmarks(FDataSet, FVirtualRecList->Get(index), Bookmark) > 0)
                --index;
            ++index;
        }
    }
    FVirtualRecList->Insert(index, Bookmark);
}

void TDBSumListProducer::DropInsertedVirtualRecord()
{
    if (FInsertedBookmark.empty())
        return;
    // It was appended last; look from the end for exactly that bookmark.
    for (Integer i = FVirtualRecList->GetCount() - 1; i >= 0; --i) {
        if (FVirtualRecList->Get(i) == FInsertedBookmark) {
            FVirtualRecList->Delete(i);
            if (FFindBookmarkIndex >= FVirtualRecList->GetCount())
                FFindBookmarkIndex = -1;
            break;
        }
    }
    FInsertedBookmark.clear();
}

// ---- TDBSumList -------------------------------------------------------------------------

TDBSumList::TDBSumList(TComponent* AOwner)
    : TComponent(AOwner), FSumListProducer(std::make_unique<TDBSumListProducer>(this))
{
}

TDBSumList::~TDBSumList()
{
    FSumListProducer.reset();
}

void TDBSumList::Publish(TPublisher<TDBSumList>& p)
{
    STATION_PROPERTY(p, Active).Default(true);
    STATION_PROPERTY(p, DataSet);
    STATION_PROPERTY(p, ExternalRecalc).Default(false);
    STATION_PROPERTY(p, SumCollection);
    STATION_PROPERTY(p, VirtualRecords).Default(false);
    STATION_PROPERTY(p, SumListChanged);
    STATION_PROPERTY(p, OnAfterRecalcAll);
    STATION_PROPERTY(p, OnRecalcAll);
}

void TDBSumList::Loaded()
{
    inherited::Loaded();
    FSumListProducer->Loaded();
}

void TDBSumList::SetDataSet(TDataSet* Value)
{
    FSumListProducer->SetDataSet(Value);
    if (Value)
        Value->FreeNotification(this);
}

// The notice comes when the dataset's own part is already gone: its
// handlers cannot be written back any more, only forgotten.
void TDBSumList::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && FSumListProducer &&
        AComponent == static_cast<TComponent*>(FSumListProducer->GetDataSet()))
        FSumListProducer->DataSetRemoved();
}
