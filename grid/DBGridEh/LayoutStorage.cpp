// The grid's layout in a registry key or an ini section: one value per
// column ("index,width,marker,visible,sort index,drop-down rows,drop-down
// width" under "<grid>.<field>") and one for the grid ("row height,row
// lines" as the key's default value or "(Default)").

#include "grid/DBGridEh/CustomDBGrid.h"
#include "grid/DBGridEh/TextOutput.h"
#include "platform/devices/IniFiles.h"
#include "platform/devices/Registry.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// Names the grid's own entry in an ini section. Column entries contain a dot ("<grid>.<field>"),
// so this name can't collide with one of them. The registry doesn't use it: there the grid's value
// goes under an empty name.
const String GridIniIdent = "(Default)";

// The words of a stored value: blanks and commas separate, a run counts
// as one.
std::vector<String> SplitWords(const String& S)
{
    // No empty word is ever stored, and WordAt relies on that when it looks at the first
    // character. It also means an empty field doesn't hold its place: "3,,1" gives "3" and "1", so
    // the 1 is read as word 1, not word 2.
    std::vector<String> words;
    String word;
    for (char c : S) {
        if (c == ' ' || c == ',') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else
            word += c;
    }
    // The last word has no separator after it, so the loop leaves it in word.
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Word Index (0-based) as a decimal integer; nothing when it is missing or
// anything else (hand-edited files are read without failing).
std::optional<Integer> WordAt(const std::vector<String>& Words, std::size_t Index)
{
    if (Index >= Words.size())
        return std::nullopt;
    const String& w = Words[Index];
    // A single leading sign is skipped here and applied after the digits are read.
    std::size_t i = w[0] == '-' || w[0] == '+' ? 1 : 0;
    // Rejects a sign on its own and anything over ten digits, leading zeros included. Ten digits
    // are enough for 2147483647, and they keep v below 10,000,000,000, so the sum in the loop
    // can't overflow a long long.
    if (i == w.size() || w.size() - i > 10)
        return std::nullopt;
    long long v = 0;
    for (; i < w.size(); ++i) {
        if (w[i] < '0' || w[i] > '9')
            return std::nullopt;
        v = v * 10 + (w[i] - '0');
    }
    if (w[0] == '-')
        v = -v;
    // Ten digits can still exceed an Integer: "4294967295" gets this far and is dropped, while
    // "-2147483648" passes because the sign was applied in the wider type.
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<Integer>(v);
}

// A word that must be one of 0 .. Last.
std::optional<Integer> WordInRange(const std::vector<String>& Words, std::size_t Index,
                                   Integer Last)
{
    std::optional<Integer> v = WordAt(Words, Index);
    if (v && (*v < 0 || *v > Last))
        return std::nullopt;
    return v;
}

// The storage under the type the code needs. After StorageOf at least one pointer is set, and
// Registry is tested first wherever the two are told apart. The pointers are borrowed, so the
// caller's object must outlive the struct.
struct TStorageEh {
    TRegIniFile* Registry;
    TCustomIniFile* Ini;
};

TStorageEh StorageOf(TObject* Storage)
{
    // A failed cast gives null, and so does a null Storage, so both end in the error below.
    TStorageEh s{dynamic_cast<TRegIniFile*>(Storage), dynamic_cast<TCustomIniFile*>(Storage)};
    if (!s.Registry && !s.Ini)
        RaiseInvalidGridOperation("Layout storage must be a registry or an ini file");
    return s;
}

// The values of one save or restore in one go: the file is read once and
// written once, with one pair of syncs, however many columns there are.
class TStorageBatchEh {
public:
    // Engages exactly one of the two batches, chosen by the same test that ReadValue and
    // WriteValue use, so the batch matches the storage they work on.
    explicit TStorageBatchEh(const TStorageEh& S)
    {
        if (S.Registry)
            FRegistry.emplace();
        else
            FIni.emplace(S.Ini);
    }
    // Needed after writing only. The restore producers open a batch for their reads and never call
    // this.
    void Commit()
    {
        if (FRegistry)
            FRegistry->Commit();
        if (FIni)
            FIni->Commit();
    }

private:
    std::optional<TRegistryBatch> FRegistry;
    std::optional<TIniBatch> FIni;
};

// A missing value and an empty one both come back as "", and the callers treat the two alike.
String ReadValue(const TStorageEh& S, const String& Section, const String& Ident)
{
    return S.Registry ? S.Registry->ReadString(Section, Ident, "")
                      : S.Ini->ReadString(Section, Ident, "");
}

void WriteValue(const TStorageEh& S, const String& Section, const String& Ident,
                const String& Value)
{
    if (S.Registry)
        S.Registry->WriteString(Section, Ident, Value);
    else
        S.Ini->WriteString(Section, Ident, Value);
}

// The name ties a value to the grid's name and the field's name, so renaming either makes a
// restore miss the old value. Columns on the same field share one entry: the last one saved wins,
// and each of them reads it back.
String ColumnIdent(TCustomDBGridEh* Grid, TColumnEh* Column)
{
    return Format("%s.%s", {Grid->GetName(), Column->GetFieldName()});
}

// Translates the grid's flags to the column flags. grpRowHeightEh has no column counterpart, so it
// is left out here and tested in RestoreGridLayoutProducer.
TColumnEhRestoreParams ColumnParamsOf(TDBGridEhRestoreParams P)
{
    TColumnEhRestoreParams result;
    const std::pair<TDBGridEhRestoreParam, TColumnEhRestoreParam> map[] = {
        {grpColIndexEh, crpColIndexEh},         {grpColWidthsEh, crpColWidthsEh},
        {grpSortMarkerEh, crpSortMarkerEh},     {grpColVisibleEh, crpColVisibleEh},
        {grpDropDownRowsEh, crpDropDownRowsEh}, {grpDropDownWidthEh, crpDropDownWidthEh}};
    for (auto [grid, column] : map)
        if (P.Contains(grid))
            result.Include(column);
    return result;
}

} // namespace

// ---- Producers ------------------------------------------------------------------------------

// A registry section is always erased first, so it holds exactly the
// current columns; an ini section only when asked.
void TCustomDBGridEh::SaveColumnsLayoutProducer(TObject* Storage, const String& Section,
                                                bool DeleteSection)
{
    TStorageEh s = StorageOf(Storage);
    TStorageBatchEh batch(s);
    if (s.Registry)
        s.Registry->EraseSection(Section);
    else if (DeleteSection)
        s.Ini->EraseSection(Section);
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TColumnEh* c = FColumns->GetColumn(i);
        // The order of these seven numbers is the file format: RestoreColumnsLayoutProducer reads
        // them by position, 0 to 6. A visible, unsorted column at index 2, 80 wide with 7
        // drop-down rows, might give "2,80,0,1,0,7,0". Add new fields at the end, or existing
        // values will be misread.
        WriteValue(s, Section, ColumnIdent(this, c),
                   Format("%d,%d,%d,%d,%d,%d,%d",
                          {c->GetIndex(), c->GetWidth(),
                           static_cast<Integer>(c->GetTitle()->GetSortMarker()),
                           c->GetVisible() ? 1 : 0, c->GetTitle()->GetSortIndex(),
                           c->GetDropDownRows(), c->GetDropDownWidth()}));
    }
    batch.Commit();
}

// Each word that is missing or out of its range keeps the column's current
// value; the order is applied last, position by position.
void TCustomDBGridEh::RestoreColumnsLayoutProducer(TObject* Storage, const String& Section,
                                                   TColumnEhRestoreParams RestoreParams)
{
    TStorageEh s = StorageOf(Storage);
    TStorageBatchEh batch(s);
    // What is put off until every column's value has been read. The columns are held by pointer
    // because SetIndex changes their positions in FColumns while the list is still being walked.
    struct TWork {
        TColumnEh* Column;
        Integer Index;
        Integer SortIndex;
    };
    BeginUpdate();
    // Auto-fit is switched off while the stored widths are assigned; the old setting is kept so
    // that finish can put it back.
    const bool autoFit = FAutoFitColWidths;
    if (autoFit)
        SetAutoFitColWidths(false);
    // Runs on success and on failure alike, to balance BeginUpdate. Updates are released first,
    // then either auto-fit is turned on again or LayoutChanged is called.
    auto finish = [&] {
        EndUpdate();
        if (autoFit)
            SetAutoFitColWidths(true);
        else
            LayoutChanged();
    };
    try {
        std::vector<TWork> work;
        for (Integer i = 0; i < FColumns->GetCount(); ++i)
            work.push_back({FColumns->GetColumn(i), FColumns->GetColumn(i)->GetIndex(), 0});
        for (TWork& w : work) {
            TColumnEh* c = w.Column;
            const String value = ReadValue(s, Section, ColumnIdent(this, c));
            if (value.empty())
                continue;
            const std::vector<String> words = SplitWords(value);
            // Read whatever the flags say, but used only under crpColIndexEh. A column without a
            // stored value keeps its current index as the target.
            w.Index = WordAt(words, 0).value_or(c->GetIndex());
            if (RestoreParams.Contains(crpColWidthsEh))
                c->SetWidth(WordAt(words, 1).value_or(c->GetWidth()));
            if (RestoreParams.Contains(crpSortMarkerEh)) {
                // The range check comes before the cast, so a number beyond smUpEh never becomes a
                // marker; the current marker stays instead.
                std::optional<Integer> marker = WordInRange(words, 2, smUpEh);
                c->GetTitle()->SetSortMarker(
                    marker ? static_cast<TSortMarkerEh>(*marker) : c->GetTitle()->GetSortMarker());
                w.SortIndex = WordAt(words, 4).value_or(0);
            }
            if (RestoreParams.Contains(crpColVisibleEh)) {
                // Only 0 and 1 count; a 2 leaves the visibility as it was.
                std::optional<Integer> visible = WordInRange(words, 3, 1);
                c->SetVisible(visible ? *visible == 1 : c->GetVisible());
            }
            if (RestoreParams.Contains(crpDropDownRowsEh))
                c->SetDropDownRows(WordAt(words, 5).value_or(c->GetDropDownRows()));
            if (RestoreParams.Contains(crpDropDownWidthEh))
                c->SetDropDownWidth(WordAt(words, 6).value_or(c->GetDropDownWidth()));
        }
        // A second pass, so that all markers are set before the first sort index. Unlike the other
        // settings, a missing sort index becomes 0, and so does that of a column with no stored
        // value.
        if (RestoreParams.Contains(crpSortMarkerEh))
            for (TWork& w : work)
                w.Column->GetTitle()->SetSortIndex(w.SortIndex);
        // Positions are filled from the left, so a later move doesn't disturb those already
        // settled. With A, B, C and targets 2, 0, 1: B goes to 0 (B, A, C), C to 1 (B, C, A), and
        // A is then in place. A target below 0 or past the last column matches no position, so
        // that column is only shifted by the others.
        if (RestoreParams.Contains(crpColIndexEh))
            for (Integer i = 0; i < static_cast<Integer>(work.size()); ++i)
                for (TWork& w : work)
                    if (w.Index == i) {
                        w.Column->SetIndex(i);
                        // When two columns want the same position, the first in the list gets it
                        // and the other isn't moved itself.
                        break;
                    }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TCustomDBGridEh::SaveGridLayoutProducer(TObject* Storage, const String& Section,
                                             bool DeleteSection)
{
    TStorageEh s = StorageOf(Storage);
    TStorageBatchEh batch(s);
    // Must come before the grid's value is written, because this call may erase the whole section.
    // It also opens and commits a batch of its own inside the outer one.
    SaveColumnsLayoutProducer(Storage, Section, DeleteSection);
    WriteValue(s, Section, s.Registry ? String() : GridIniIdent,
               Format("%d,%d", {FRowHeight, FRowLines}));
    batch.Commit();
}

// A missing grid entry resets the row height and lines to 0.
void TCustomDBGridEh::RestoreGridLayoutProducer(TObject* Storage, const String& Section,
                                                TDBGridEhRestoreParams RestoreParams)
{
    TStorageEh s = StorageOf(Storage);
    TStorageBatchEh batch(s);
    // The columns open and close their own update here, before the row settings are touched.
    RestoreColumnsLayoutProducer(Storage, Section, ColumnParamsOf(RestoreParams));
    const std::vector<String> words =
        SplitWords(ReadValue(s, Section, s.Registry ? String() : GridIniIdent));
    // One flag covers both numbers. Each falls back separately: "20" alone gives a height of 20
    // and 0 lines.
    if (RestoreParams.Contains(grpRowHeightEh)) {
        SetRowHeight(WordAt(words, 0).value_or(0));
        SetRowLines(WordAt(words, 1).value_or(0));
    }
}

// ---- Overloads --------------------------------------------------------------------------------

void TCustomDBGridEh::SaveColumnsLayout(TRegIniFile* RegIni)
{
    // The final true has no effect here, since the producer erases a registry section without
    // looking at it.
    SaveColumnsLayoutProducer(RegIni, DefaultLayoutSection(this), true);
}

void TCustomDBGridEh::SaveColumnsLayout(TCustomIniFile* IniFile, const String& Section)
{
    // The section isn't erased, so entries of columns that no longer exist stay in it, as do other
    // values kept there.
    SaveColumnsLayoutProducer(IniFile, Section, false);
}

void TCustomDBGridEh::RestoreColumnsLayout(TRegIniFile* RegIni,
                                           TColumnEhRestoreParams RestoreParams)
{
    // Must use the same section as the registry save, or the stored values won't be found.
    RestoreColumnsLayoutProducer(RegIni, DefaultLayoutSection(this), RestoreParams);
}

void TCustomDBGridEh::RestoreColumnsLayout(TCustomIniFile* IniFile, const String& Section,
                                           TColumnEhRestoreParams RestoreParams)
{
    RestoreColumnsLayoutProducer(IniFile, Section, RestoreParams);
}

void TCustomDBGridEh::SaveColumnsLayoutIni(const String& IniFileName, const String& Section,
                                           bool DeleteSection)
{
    // The ini object lives for this call only; the producer commits its batch before the object is
    // destroyed.
    auto ini = std::make_unique<TIniFile>(IniFileName);
    SaveColumnsLayoutProducer(ini.get(), Section, DeleteSection);
}

void TCustomDBGridEh::RestoreColumnsLayoutIni(const String& IniFileName, const String& Section,
                                              TColumnEhRestoreParams RestoreParams)
{
    auto ini = std::make_unique<TIniFile>(IniFileName);
    RestoreColumnsLayoutProducer(ini.get(), Section, RestoreParams);
}

void TCustomDBGridEh::SaveGridLayout(TRegIniFile* RegIni)
{
    SaveGridLayoutProducer(RegIni, DefaultLayoutSection(this), true);
}

void TCustomDBGridEh::SaveGridLayout(TCustomIniFile* IniFile, const String& Section)
{
    SaveGridLayoutProducer(IniFile, Section, false);
}

void TCustomDBGridEh::RestoreGridLayout(TRegIniFile* RegIni, TDBGridEhRestoreParams RestoreParams)
{
    // Shares its section with RestoreColumnsLayout, so a layout saved for the whole grid can also
    // be restored for its columns alone.
    RestoreGridLayoutProducer(RegIni, DefaultLayoutSection(this), RestoreParams);
}

void TCustomDBGridEh::RestoreGridLayout(TCustomIniFile* IniFile, const String& Section,
                                        TDBGridEhRestoreParams RestoreParams)
{
    RestoreGridLayoutProducer(IniFile, Section, RestoreParams);
}

void TCustomDBGridEh::SaveGridLayoutIni(const String& IniFileName, const String& Section,
                                        bool DeleteSection)
{
    // Here the caller decides about erasing, unlike in the overload that takes an open ini file.
    auto ini = std::make_unique<TIniFile>(IniFileName);
    SaveGridLayoutProducer(ini.get(), Section, DeleteSection);
}

void TCustomDBGridEh::RestoreGridLayoutIni(const String& IniFileName, const String& Section,
                                           TDBGridEhRestoreParams RestoreParams)
{
    auto ini = std::make_unique<TIniFile>(IniFileName);
    RestoreGridLayoutProducer(ini.get(), Section, RestoreParams);
}
