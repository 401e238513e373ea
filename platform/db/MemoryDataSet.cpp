/*
 * Keeps a table's rows in memory and serves them to TDataSet through its virtual record methods.
 * FRows owns the rows in dataset order and FRowsById finds the same rows by id, so the two must
 * change together. GetRecord moves FCursor and copies a row into a TBuffer; field reads and writes
 * touch only that copy, until InternalPost or InternalAddRecord carries it back into a row.
 * Bookmarks hold row ids rather than positions, so they stay good when rows are inserted, deleted
 * or renumbered around them. An active master link narrows the records through HasAcceptRecord and
 * AcceptRecord.
 */
#include "platform/db/MemoryDataSet.h"

#include "platform/db/DataSet_p.h"
#include "platform/db/FieldData.h"
#include "platform/rtl/Conversions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Order keys leave this much room between neighbours, so that a record
// inserted between two others usually needs no renumbering.
constexpr Int64 MemoryOrderGap = Int64(1) << 20;

// The bookmark is the raw bytes of the id, eight of them, which MemoryIdOf copies back. It carries
// no position, so the row has to be looked up again at each use.
TBookmark MemoryBookmarkOf(Int64 id)
{
    TBookmark bookmark(sizeof id, '\0');
    std::memcpy(bookmark.data(), &id, sizeof id);
    return bookmark;
}

// A bookmark of another size, an empty one included, gives 0. FNextId starts at 1, so 0 matches no
// row and the lookup fails in the ordinary way.
Int64 MemoryIdOf(const TBookmark& bookmark)
{
    Int64 id = 0;
    if (bookmark.size() == sizeof id)
        std::memcpy(&id, bookmark.data(), sizeof id);
    return id;
}

} // namespace

// A row of the table.
struct TMemoryDataSet::TRow {
    Int64 Id = 0;                // the bookmark; never reused
    Int64 OrderKey = 0;          // ascends with the row's position
    std::vector<Variant> Values; // by FieldDefs index; Null for null
};

// What a record buffer holds: a copy of one row (or a new record).
struct TMemoryDataSet::TBuffer {
    TBookmarkFlag Flag = bfCurrent;
    Int64 RowId = 0; // the row read, or the row an insert goes before
    std::vector<Variant> Values;
};

TMemoryDataSet::TMemoryDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FMasterLink(std::make_unique<TMasterDataLink>(this))
{
    FMasterLink->OnMasterChange = TNotifyEvent(this, &TMemoryDataSet::MasterChanged);
    FMasterLink->OnMasterDisable = TNotifyEvent(this, &TMemoryDataSet::MasterDisabled);
}

TMemoryDataSet::~TMemoryDataSet()
{
    // Closing has to happen here, while the overrides and the rows still exist: in the base
    // destructor, virtual calls no longer reach this class.
    DestroyingClose();
    FMasterLink.reset();
}

void TMemoryDataSet::Publish(TPublisher<TMemoryDataSet>& p)
{
    p.Property("DetailFields", &TMemoryDataSet::GetDetailFields, &TMemoryDataSet::SetDetailFields)
        .Default(String());
    p.Property("FieldDefs", &TMemoryDataSet::GetFieldDefs, &TMemoryDataSet::SetFieldDefs)
        .Stored([](const TMemoryDataSet& self) { return self.GetFieldDefs()->GetCount() > 0; });
    STATION_PROPERTY(p, MasterFields).Default(String());
    STATION_PROPERTY(p, MasterSource);
    STATION_PROPERTY(p, ReadOnly).Default(false);
}

// ---- Table ------------------------------------------------------------------

void TMemoryDataSet::CreateDataSet()
{
    CheckInactive();
    FRows.clear();
    FRowsById.clear();
    // An empty FStructure differs from the signature of any non-empty definitions, so
    // InternalInitFieldDefs records the structure afresh.
    FStructure.clear();
    Open();
}

void TMemoryDataSet::EmptyDataSet()
{
    // A closed table skips this step and the resync below; only its rows go.
    if (GetActive())
        CheckBrowseMode();
    FRows.clear();
    FRowsById.clear();
    FCursor = -1;
    if (GetActive()) {
        CursorPosChanged();
        Resync({});
    }
}

// Puts name, type and size of each definition into one string that InternalInitFieldDefs compares
// with FStructure. The separators keep neighbouring parts apart, so that a type 1 with size 20
// does not read like a type 12 with size 0. Whether a field is required is not part of it, so
// changing only that keeps the rows.
String TMemoryDataSet::Signature() const
{
    String signature;
    for (Integer i = 0; i < GetFieldDefs()->GetCount(); ++i) {
        const TFieldDef* def = GetFieldDefs()->GetItems(i);
        signature += def->GetName() + '\x1F' + IntToStr(static_cast<Integer>(def->GetDataType())) +
                     '\x1F' + IntToStr(def->GetSize()) + '\x1E';
    }
    return signature;
}

// Finds the index by binary search on OrderKey, which works only while the keys in FRows strictly
// ascend. The row must still be alive, since its key is read; the final pointer comparison makes
// sure that the key found belongs to this very row.
Integer TMemoryDataSet::PositionOf(const TRow* Row) const
{
    if (!Row)
        return -1;
    const auto it = std::lower_bound(
        FRows.begin(), FRows.end(), Row->OrderKey,
        [](const std::unique_ptr<TRow>& row, Int64 key) { return row->OrderKey < key; });
    if (it == FRows.end() || it->get() != Row)
        return -1;
    return static_cast<Integer>(it - FRows.begin());
}

TMemoryDataSet::TRow* TMemoryDataSet::RowOfBookmark(const TBookmark& Bookmark) const
{
    const auto it = FRowsById.find(MemoryIdOf(Bookmark));
    return it == FRowsById.end() ? nullptr : it->second;
}

// Spreads the keys evenly again: 0, 1048576, 2097152 and so on. Order and ids stay as they are, so
// bookmarks and FCursor remain right.
void TMemoryDataSet::Renumber()
{
    Int64 key = 0;
    for (auto& row : FRows) {
        row->OrderKey = key;
        key += MemoryOrderGap;
    }
}

// Position runs from 0 to the row count, the latter meaning after the last row. Between keys 0 and
// 1048576 the new key is 524288. Inserting again and again before the same row halves the room
// each time: after 20 inserts the keys are 1 apart, and the next insert renumbers and tries once
// more. Position is an index, so it still names the same place after that.
Int64 TMemoryDataSet::OrderKeyBefore(Integer Position)
{
    const auto size = static_cast<Integer>(FRows.size());
    for (Integer attempt = 0; attempt < 2; ++attempt) {
        const bool hasPrior = Position > 0;
        const bool hasNext = Position < size;
        const Int64 prior = hasPrior ? FRows[static_cast<std::size_t>(Position - 1)]->OrderKey : 0;
        const Int64 next = hasNext ? FRows[static_cast<std::size_t>(Position)]->OrderKey : 0;
        if (!hasPrior && !hasNext)
            return 0;
        // Tests the limit before adding, because signed overflow is undefined; a key too close to
        // the limit leads to Renumber instead.
        if (!hasNext && prior <= std::numeric_limits<Int64>::max() - MemoryOrderGap)
            return prior + MemoryOrderGap;
        if (!hasPrior && next >= std::numeric_limits<Int64>::min() + MemoryOrderGap)
            return next - MemoryOrderGap;
        if (hasPrior && hasNext && next - prior > 1)
            return prior + (next - prior) / 2;
        Renumber();
    }
    // Renumbered keys always leave room.
    return Position > 0 ? FRows[static_cast<std::size_t>(Position - 1)]->OrderKey + 1 : 0;
}

void TMemoryDataSet::ReadRow(const TRow& Row, TBuffer& Buffer) const
{
    Buffer.Flag = bfCurrent;
    Buffer.RowId = Row.Id;
    Buffer.Values = Row.Values;
}

// ---- Record buffers and cursor ----------------------------------------------

TRecordBuffer TMemoryDataSet::AllocRecordBuffer()
{
    return reinterpret_cast<TRecordBuffer>(new TBuffer());
}

void TMemoryDataSet::FreeRecordBuffer(TRecordBuffer& Buffer)
{
    delete reinterpret_cast<TBuffer*>(Buffer);
    Buffer = nullptr;
}

// A move past either end stops on the crack and stays there however often it is repeated. With
// three rows and FCursor 2, gmNext sets 3 and returns grEOF; a following gmPrior sets 2 and reads
// the last row. Filtering is not done here: each row in turn is returned as it stands.
TGetResult TMemoryDataSet::GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool)
{
    const auto size = static_cast<Integer>(FRows.size());
    switch (GetMode) {
    case gmNext:
        if (FCursor < size)
            ++FCursor;
        if (FCursor >= size) {
            FCursor = size;
            return grEOF;
        }
        break;
    case gmPrior:
        if (FCursor >= 0)
            --FCursor;
        if (FCursor < 0) {
            FCursor = -1;
            return grBOF;
        }
        break;
    case gmCurrent:
        if (FCursor < 0 || FCursor >= size)
            return grError;
        break;
    }
    ReadRow(*FRows[static_cast<std::size_t>(FCursor)], *reinterpret_cast<TBuffer*>(Buffer));
    return grOK;
}

// Starts before the first row, so that the first gmNext reads index 0. The rows themselves are
// untouched by opening and closing.
void TMemoryDataSet::InternalOpen()
{
    FCursorOpen = true;
    FCursor = -1;
}

void TMemoryDataSet::InternalClose()
{
    FCursorOpen = false;
    FCursor = -1;
}

void TMemoryDataSet::InternalInitFieldDefs()
{
    TFieldDefs* defs = GetFieldDefs();
    if (defs->GetCount() == 0) {
        // Persistent fields alone describe the table.
        for (TField* field : *GetFields())
            if (field->GetFieldKind() == fkData)
                defs->Add(field->GetFieldName(), field->GetDataType(),
                          field->IsBlob() ? 0 : field->GetSize(), field->GetRequired());
    }
    if (defs->GetCount() == 0)
        DatabaseError(SNoFieldDefs, this);
    // Values are stored by definition index, so rows made for other definitions would be read
    // under the wrong fields; they are dropped before the new structure is noted.
    const String structure = Signature();
    if (structure != FStructure) {
        FRows.clear();
        FRowsById.clear();
        FStructure = structure;
    }
}

void TMemoryDataSet::InternalFirst()
{
    FCursor = -1;
}

// Stands after the last row, so that the next gmPrior reads it.
void TMemoryDataSet::InternalLast()
{
    FCursor = static_cast<Integer>(FRows.size());
}

void TMemoryDataSet::InternalInitRecord(TRecordBuffer Buffer)
{
    auto* buffer = reinterpret_cast<TBuffer*>(Buffer);
    buffer->Flag = bfInserted;
    // No row has id 0, so a new record refers to none until SetBookmarkData gives it one.
    buffer->RowId = 0;
    buffer->Values.assign(static_cast<std::size_t>(GetFieldDefs()->GetCount()), Null());
}

// Only an edit is written here; other states go to the inherited method. The row is found by the
// id in the buffer, not by FCursor, which may have moved while other records were fetched. Id and
// OrderKey stay, so the edited row keeps its bookmark and its place.
void TMemoryDataSet::InternalPost()
{
    if (GetState() != dsEdit) {
        TDataSet::InternalPost();
        return;
    }
    const auto* buffer = reinterpret_cast<const TBuffer*>(ActiveBuffer());
    const auto it = FRowsById.find(buffer->RowId);
    if (it == FRowsById.end())
        DatabaseError(SRecordNotFound, this);
    it->second->Values = buffer->Values;
    FCursor = PositionOf(it->second);
}

// Append or a bfEOF flag puts the row at the end and bfBOF at the start; otherwise it goes before
// the row that RowId names, or at the end if that row is gone. With rows A, B, C and RowId naming
// B, position is 1 and the result is A, new, B, C.
void TMemoryDataSet::InternalAddRecord(TRecordBuffer Buffer, bool Append)
{
    const auto* buffer = reinterpret_cast<const TBuffer*>(Buffer);
    auto position = static_cast<Integer>(FRows.size());
    if (!Append && buffer->Flag == bfBOF) {
        position = 0;
    } else if (!Append && buffer->Flag != bfEOF) {
        const auto it = FRowsById.find(buffer->RowId);
        if (it != FRowsById.end())
            position = PositionOf(it->second);
    }
    auto row = std::make_unique<TRow>();
    row->Id = FNextId++;
    // The key must be worked out before the row enters FRows, as OrderKeyBefore looks at the
    // neighbours the row will have and may renumber them.
    row->OrderKey = OrderKeyBefore(position);
    row->Values = buffer->Values;
    row->Values.resize(static_cast<std::size_t>(GetFieldDefs()->GetCount()), Null());
    // The map is filled first because the move below empties the unique_ptr. Its raw pointer stays
    // valid when the vector grows or shifts, since only the owning pointers move.
    FRowsById[row->Id] = row.get();
    FRows.insert(FRows.begin() + position, std::move(row));
    FCursor = position;
}

void TMemoryDataSet::InternalDelete()
{
    const auto* buffer = reinterpret_cast<const TBuffer*>(ActiveBuffer());
    const auto it = FRowsById.find(buffer->RowId);
    if (it == FRowsById.end())
        DatabaseError(SRecordNotFound, this);
    // The position is needed before either container changes: erasing from FRows destroys the row
    // whose key PositionOf reads.
    const Integer position = PositionOf(it->second);
    FRowsById.erase(it);
    FRows.erase(FRows.begin() + position);
    // The record after the deleted one, or the one before it at the end.
    const auto size = static_cast<Integer>(FRows.size());
    // Deleting index 2 of three rows leaves two, so the cursor becomes 1. Deleting the only row
    // gives -1, the position before the first row.
    FCursor = position < size ? position : size - 1;
}

void TMemoryDataSet::InternalGotoBookmark(const TBookmark& Bookmark)
{
    const TRow* row = RowOfBookmark(Bookmark);
    if (!row)
        DatabaseError(SRecordNotFound, this);
    FCursor = PositionOf(row);
}

// A buffer whose row is gone, or that never had one, puts the cursor after the last row instead of
// raising an error as InternalGotoBookmark does.
void TMemoryDataSet::InternalSetToRecord(TRecordBuffer Buffer)
{
    const auto* buffer = reinterpret_cast<const TBuffer*>(Buffer);
    const auto it = FRowsById.find(buffer->RowId);
    FCursor = it == FRowsById.end() ? static_cast<Integer>(FRows.size()) : PositionOf(it->second);
}

void TMemoryDataSet::GetBookmarkData(TRecordBuffer Buffer, TBookmark& Data) const
{
    Data = MemoryBookmarkOf(reinterpret_cast<const TBuffer*>(Buffer)->RowId);
}

void TMemoryDataSet::SetBookmarkData(TRecordBuffer Buffer, const TBookmark& Data)
{
    reinterpret_cast<TBuffer*>(Buffer)->RowId = MemoryIdOf(Data);
}

TBookmarkFlag TMemoryDataSet::GetBookmarkFlag(TRecordBuffer Buffer) const
{
    return reinterpret_cast<const TBuffer*>(Buffer)->Flag;
}

void TMemoryDataSet::SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value)
{
    reinterpret_cast<TBuffer*>(Buffer)->Flag = Value;
}

// Returns false for a null value, and also when there is no active buffer or the field has no slot
// in it. A null Buffer only asks whether there is a value. Field numbers count from 1 and slots
// from 0; for field number 0 the index wraps round, but the check rejects it before use.
bool TMemoryDataSet::GetFieldData(TField* Field, void* Buffer)
{
    const auto* buffer = reinterpret_cast<const TBuffer*>(GetActiveRecordBuffer());
    const auto index = static_cast<std::size_t>(Field->GetFieldNo() - 1);
    if (!buffer || Field->GetFieldNo() <= 0 || index >= buffer->Values.size())
        return false;
    const Variant& value = buffer->Values[index];
    if (VarIsNull(value) || VarIsEmpty(value))
        return false;
    if (Buffer)
        VariantToNative(Field->GetDataType(), value, Buffer);
    return true;
}

// Changes the record buffer alone; the row sees nothing before the post. A null Buffer stores
// Null, and a buffer with too few slots grows, the slots between being filled with Null.
void TMemoryDataSet::SetFieldData(TField* Field, const void* Buffer)
{
    auto* buffer = reinterpret_cast<TBuffer*>(GetActiveRecordBuffer());
    const auto index = static_cast<std::size_t>(Field->GetFieldNo() - 1);
    if (!buffer || Field->GetFieldNo() <= 0)
        return;
    if (index >= buffer->Values.size())
        buffer->Values.resize(index + 1, Null());
    buffer->Values[index] = Buffer ? NativeToVariant(Field->GetDataType(), Buffer) : Null();
}

// ---- Numbers and bookmarks ----------------------------------------------------

Integer TMemoryDataSet::GetRecordCount() const
{
    if (!GetActive())
        return 0;
    if (IsFiltering())
        return const_cast<TMemoryDataSet*>(this)->ScanRecordCount();
    return static_cast<Integer>(FRows.size());
}

// Numbers count from 1. A new record, whose flag is not bfCurrent, and an empty dataset give -1.
Integer TMemoryDataSet::GetRecNo() const
{
    if (!GetActive() || IsEmpty())
        return -1;
    const auto* buffer = reinterpret_cast<const TBuffer*>(ActiveBuffer());
    if (!buffer || buffer->Flag != bfCurrent)
        return -1;
    if (IsFiltering())
        return const_cast<TMemoryDataSet*>(this)->ScanRecNo();
    const auto it = FRowsById.find(buffer->RowId);
    const Integer position = it == FRowsById.end() ? -1 : PositionOf(it->second);
    return position < 0 ? -1 : position + 1;
}

// Finds the target's bookmark first and moves only then, so a number out of range returns without
// scroll events or a change of position.
void TMemoryDataSet::SetRecNo(Integer Value)
{
    CheckBrowseMode();
    if (Value == GetRecNo())
        return;
    TBookmark target;
    if (IsFiltering()) {
        Integer position = 0;
        // Counts the scanned records: for Value 3 the first two calls return true to go on, and
        // the third takes the bookmark and returns false to stop.
        ScanRecords([&] {
            if (++position != Value)
                return true;
            GetBookmarkData(GetActiveRecordBuffer(), target);
            return false;
        });
    } else if (Value >= 1 && Value <= static_cast<Integer>(FRows.size())) {
        target = MemoryBookmarkOf(FRows[static_cast<std::size_t>(Value - 1)]->Id);
    }
    if (target.empty())
        return;
    DoBeforeScroll();
    InternalGotoBookmark(target);
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

Integer TMemoryDataSet::CompareBookmarks(const TBookmark& Bookmark1,
                                         const TBookmark& Bookmark2) const
{
    if (Bookmark1.empty() || Bookmark2.empty())
        return TDataSet::CompareBookmarks(Bookmark1, Bookmark2);
    const Int64 id1 = MemoryIdOf(Bookmark1);
    const Int64 id2 = MemoryIdOf(Bookmark2);
    // Compared before the lookup, so that two bookmarks of the same deleted row are still equal.
    if (id1 == id2)
        return 0;
    const TRow* row1 = RowOfBookmark(Bookmark1);
    const TRow* row2 = RowOfBookmark(Bookmark2);
    // Rows that are gone keep an order among themselves, after the live ones.
    if (row1 && row2)
        return row1->OrderKey < row2->OrderKey ? -1 : 1;
    if (row1 || row2)
        return row1 ? -1 : 1;
    // Ids are given out in ascending order, so among deleted rows the one created earlier comes
    // first, wherever it stood.
    return id1 < id2 ? -1 : 1;
}

bool TMemoryDataSet::BookmarkValid(const TBookmark& Bookmark) const
{
    return !Bookmark.empty() && RowOfBookmark(Bookmark) != nullptr;
}

// ---- Master-detail ------------------------------------------------------------

TDataSource* TMemoryDataSet::GetMasterSource() const
{
    return FMasterLink->GetDataSource();
}

void TMemoryDataSet::SetMasterSource(TDataSource* Value)
{
    if (Value == GetMasterSource())
        return;
    // Checked before anything changes, so a refused source leaves the old link in place.
    if (IsLinkedTo(Value))
        DatabaseError(SCircularDataLink, this);
    if (TDataSource* old = GetMasterSource())
        old->RemoveFreeNotification(this);
    FMasterLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

const String& TMemoryDataSet::GetMasterFields() const
{
    return FMasterLink->GetFieldNames();
}

void TMemoryDataSet::SetMasterFields(const String& Value)
{
    FMasterLink->SetFieldNames(Value);
}

void TMemoryDataSet::SetDetailFields(const String& Value)
{
    if (Value == FDetailFields)
        return;
    FDetailFields = Value;
    // Without a master range in force the names affect no record, so the position is kept.
    if (GetActive() && HasAcceptRecord())
        First();
}

bool TMemoryDataSet::HasAcceptRecord() const
{
    return FMasterLink->GetActive() && !FMasterLink->GetFields().empty();
}

// Pairs master and detail fields by their place in the lists, up to the end of the shorter one,
// and accepts the record only if each pair is equal. For MasterFields "Id;Year" and DetailFields
// "OrderId;Year", OrderId is compared with Id and Year with Year.
bool TMemoryDataSet::AcceptRecord()
{
    const std::vector<TField*>& masterFields = FMasterLink->GetFields();
    const std::vector<String> detailNames =
        SplitFieldNames(FDetailFields.empty() ? GetMasterFields() : FDetailFields);
    const std::size_t count = std::min(masterFields.size(), detailNames.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A master value its field cannot read (text in an INTEGER column)
        // has no detail records.
        Variant master;
        try {
            master = masterFields[i]->GetAsVariant();
        } catch (const EDatabaseValueError&) {
            return false;
        }
        if (!DBVarEquals(FieldByName(detailNames[i])->GetAsVariant(), master))
            return false;
    }
    return true;
}

// Another master record means another set of matching rows, so the old position has no meaning and
// reading starts again at the first.
void TMemoryDataSet::MasterChanged(TObject*)
{
    if (GetActive())
        First();
}

void TMemoryDataSet::MasterDisabled(TObject*)
{
    if (GetActive())
        First();
}

void TMemoryDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TDataSet::Notification(AComponent, Operation);
    // The link is tested first because the destructor resets it, and GetMasterSource would
    // dereference a null pointer.
    if (Operation == opRemove && FMasterLink && AComponent == GetMasterSource())
        FMasterLink->SetDataSource(nullptr);
}
