/*
 * Keeps ordered lists of strings with an object pointer beside each one, and converts them to and
 * from line text, delimited text and name-value lines. The base class builds its operations on a
 * few virtual access points, so a subclass supplies the storage and inherits the rest; the
 * concrete list replaces many of them with direct work on a vector of slots. Its edits call
 * Changing before touching a slot and Changed after, and both stay silent while the shared update
 * count is above zero. Compound operations therefore open an update, which folds their many edits
 * into one pair of events. Binary search needs the slots in CompareStrings order, so inserting or
 * replacing by position is refused once the list is sorted.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ListSort.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include <algorithm>

namespace {

// Keeps BeginUpdate and EndUpdate paired when a step raises.
class StringListUpdateGuard {
public:
    explicit StringListUpdateGuard(TStrings& strings) : FStrings(strings)
    {
        // If an OnChanging handler raises here, the destructor does not run; BeginUpdate has not
        // yet raised the count at that point, so nothing is left open.
        FStrings.BeginUpdate();
    }
    ~StringListUpdateGuard() { FStrings.EndUpdate(); }
    StringListUpdateGuard(const StringListUpdateGuard&) = delete;
    StringListUpdateGuard& operator=(const StringListUpdateGuard&) = delete;

private:
    // Held by reference, so the list must outlive the guard.
    TStrings& FStrings;
};

// Blanks and control characters: what separates unquoted items.
bool IsStringListBlank(Char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass as blanks without the
    // cast, splitting multi-byte characters.
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads the quoted item that starts at text[pos] (the opening quote). Doubled
// quotes stand for one; pos ends after the closing quote. An item that is
// never closed takes the rest of the text.
String ExtractStringListQuoted(const String& text, std::size_t& pos, Char quote)
{
    String result;
    // Steps over the opening quote. For the text "a""b",c with pos 0 the result is a"b and pos
    // ends at 6, on the comma.
    ++pos;
    while (pos < text.size()) {
        const std::size_t next = text.find(quote, pos);
        if (next == String::npos)
            break;
        result.append(text, pos, next - pos);
        pos = next + 1;
        // Tells a doubled quote, which continues the item, from a closing one, which ends it; the
        // bounds test covers a quote that is the last character.
        if (pos < text.size() && text[pos] == quote) {
            result += quote;
            ++pos;
            continue;
        }
        return result;
    }
    result.append(text, pos, String::npos);
    pos = text.size();
    return result;
}

// Writes the form that ExtractStringListQuoted reads back: a"b becomes "a""b".
String QuoteStringListItem(const String& s, Char quote)
{
    String result(1, quote);
    for (const Char c : s) {
        result += c;
        if (c == quote)
            result += quote;
    }
    result += quote;
    return result;
}

} // namespace

// ---- TStrings: editing ------------------------------------------------------

void TStrings::Error(const char* Message, Integer Data)
{
    throw EStringListError(Format(Message, {Data}));
}

// Appends by inserting at the current count, so the index answered is the count before the call.
Integer TStrings::Add(const String& S)
{
    const Integer result = GetCount();
    Insert(result, S);
    return result;
}

// The object is attached at the index Add answers, not at the end, because an override of Add may
// place the string elsewhere.
Integer TStrings::AddObject(const String& S, TObject* AObject)
{
    const Integer result = Add(S);
    PutObject(result, AObject);
    return result;
}

void TStrings::AddStrings(const TStrings* Strings)
{
    if (!Strings)
        return;
    // One update spans the loop, so listeners hear of the whole batch once.
    StringListUpdateGuard update(*this);
    // Counted once, so adding a list to itself doubles it and stops.
    const Integer count = Strings->GetCount();
    for (Integer i = 0; i < count; ++i)
        AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Assign(const TStrings* Source)
{
    if (Source == this)
        return; // clearing first would lose the very strings to copy
    // Raised before Clear, so a null source leaves the list as it was.
    if (!Source)
        throw EConvertError(Format(SAssignError, {"nil", "TStrings"}));
    StringListUpdateGuard update(*this);
    Clear();
    FDelimiter = Source->FDelimiter;
    FQuoteChar = Source->FQuoteChar;
    FNameValueSeparator = Source->FNameValueSeparator;
    FStrictDelimiter = Source->FStrictDelimiter;
    AddStrings(Source);
}

void TStrings::BeginUpdate()
{
    // Runs before the count rises: TStringList reports through Changing, which is silent unless
    // the count is still zero.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    if (FUpdateCount == 0)
        return; // unpaired: a negative count would silence the list for good
    // Lowered before SetUpdateState for the same reason: Changed must see zero to fire. With two
    // nested updates only the outer EndUpdate gets that far.
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::Exchange(Integer Index1, Integer Index2)
{
    StringListUpdateGuard update(*this);
    // The first string and object are saved because the Put and PutObject below overwrite them
    // before they reach Index2.
    const String s = Get(Index1);
    TObject* const object = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, object);
}

// Compares with != rather than CompareStrings, so "A" and "a" differ here even where IndexOf
// treats them as the same. Objects are not compared.
bool TStrings::Equals(const TStrings* Strings) const
{
    if (!Strings || Strings->GetCount() != GetCount())
        return false;
    for (Integer i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings->Get(i))
            return false;
    return true;
}

// Linear search for the first match, -1 when there is none.
Integer TStrings::IndexOf(const String& S) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

Integer TStrings::IndexOfName(const String& Name) const
{
    for (Integer i = 0; i < GetCount(); ++i) {
        const String s = Get(i);
        const std::size_t separator = SeparatorPos(s);
        // Lines without a separator are passed over, so searching for "a" finds "a=1" but not a
        // bare "a".
        if (separator != String::npos && CompareStrings(s.substr(0, separator), Name) == 0)
            return i;
    }
    return -1;
}

Integer TStrings::IndexOfObject(const TObject* AObject) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

// NewIndex is the position after the item has been taken out: moving 0 to 2 in a, b, c, d gives b,
// c, a, d.
void TStrings::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    StringListUpdateGuard update(*this);
    const String s = Get(CurIndex);
    TObject* const object = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, object);
}

void TStrings::Put(Integer Index, const String& S)
{
    // Read before Delete, which takes the object away along with the string.
    TObject* const object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

// With PutObject below, the default for lists that store no objects: reads give null and writes
// are dropped.
TObject* TStrings::GetObject(Integer) const
{
    return nullptr;
}

void TStrings::PutObject(Integer, TObject*) {}

Integer TStrings::CompareStrings(const String& S1, const String& S2) const
{
    return AnsiCompareText(S1, S2);
}

// A separate hook, so that a subclass whose Put refuses some states can still let values be set by
// name.
void TStrings::ReplaceLine(Integer Index, const String& S)
{
    Put(Index, S);
}

// ---- TStrings: names and values ---------------------------------------------

std::size_t TStrings::SeparatorPos(const String& S) const
{
    // An ASCII separator never matches inside a multi-byte character.
    return S.find(FNameValueSeparator);
}

String TStrings::GetNames(Integer Index) const
{
    const String s = Get(Index);
    const std::size_t separator = SeparatorPos(s);
    return separator == String::npos ? String() : s.substr(0, separator);
}

String TStrings::GetValues(const String& Name) const
{
    const Integer index = IndexOfName(Name);
    return index < 0 ? String() : GetValueFromIndex(index);
}

void TStrings::SetValues(const String& Name, const String& Value)
{
    const Integer index = IndexOfName(Name);
    if (Value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    const String line = Name + FNameValueSeparator + Value;
    if (index < 0)
        Add(line);
    else
        ReplaceLine(index, line);
}

// Splits at the first separator only, so "a=b=c" gives "b=c". A negative index, as a failed name
// search answers, gives an empty string instead of an error.
String TStrings::GetValueFromIndex(Integer Index) const
{
    if (Index < 0)
        return String();
    const String s = Get(Index);
    const std::size_t separator = SeparatorPos(s);
    return separator == String::npos ? String() : s.substr(separator + 1);
}

// Keeps the name and replaces the rest: "a=1" set to "2" becomes "a=2". An empty value deletes the
// line, and a negative index adds a line with an empty name.
void TStrings::SetValueFromIndex(Integer Index, const String& Value)
{
    if (Value.empty()) {
        if (Index >= 0)
            Delete(Index);
        return;
    }
    if (Index < 0)
        Add(FNameValueSeparator + Value);
    else
        ReplaceLine(Index, GetNames(Index) + FNameValueSeparator + Value);
}

// ---- TStrings: text forms ---------------------------------------------------

String TStrings::GetTextStr() const
{
    // The last line gets its CR LF too, so a, b gives "a\r\nb\r\n", which SetTextStr reads back as
    // two lines and not three.
    String result;
    const Integer count = GetCount();
    for (Integer i = 0; i < count; ++i) {
        result += Get(i);
        result += "\r\n";
    }
    return result;
}

void TStrings::SetTextStr(const String& Value)
{
    StringListUpdateGuard update(*this);
    Clear();
    // A line ends at CR, LF or CR LF; a last line without an end still counts.
    std::size_t pos = 0;
    while (pos < Value.size()) {
        const std::size_t end = Value.find_first_of("\r\n", pos);
        if (end == String::npos) {
            Add(Value.substr(pos));
            return;
        }
        Add(Value.substr(pos, end - pos));
        pos = end + 1;
        // Takes CR LF as one line end; otherwise the LF would add an empty line after each such
        // pair. Two LFs in a row do stand for an empty line.
        if (Value[end] == '\r' && pos < Value.size() && Value[pos] == '\n')
            ++pos;
    }
}

String TStrings::GetCommaText() const
{
    return JoinDelimited(',', '"');
}

void TStrings::SetCommaText(const String& Value)
{
    SplitDelimited(Value, ',', '"');
}

String TStrings::GetDelimitedText() const
{
    return JoinDelimited(FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(const String& Value)
{
    SplitDelimited(Value, FDelimiter, FQuoteChar);
}

String TStrings::JoinDelimited(Char delimiter, Char quote) const
{
    const Integer count = GetCount();
    // A lone empty item would otherwise vanish on the way back.
    if (count == 1 && Get(0).empty())
        return String(2, quote);
    String result;
    for (Integer i = 0; i < count; ++i) {
        const String s = Get(i);
        // Quotes just the items that SplitDelimited would otherwise cut or misread. Blanks matter
        // only without strict mode, since strict reading keeps them.
        const bool quoted = std::any_of(s.begin(), s.end(), [&](Char c) {
            return c == quote || c == delimiter || (!FStrictDelimiter && IsStringListBlank(c));
        });
        if (i > 0)
            result += delimiter;
        result += quoted ? QuoteStringListItem(s, quote) : s;
    }
    return result;
}

// Reads what JoinDelimited writes. Without strict mode and with a comma as delimiter, the text a,
// "b c", gives three items: a, then b c, then an empty one for the closing comma.
void TStrings::SplitDelimited(const String& Value, Char delimiter, Char quote)
{
    StringListUpdateGuard update(*this);
    Clear();
    const bool strict = FStrictDelimiter;
    const std::size_t size = Value.size();
    std::size_t pos = 0;
    // Does nothing in strict mode, where blanks belong to the items.
    const auto skipBlanks = [&] {
        while (!strict && pos < size && IsStringListBlank(Value[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < size) {
        if (Value[pos] == quote) {
            Add(ExtractStringListQuoted(Value, pos, quote));
        } else {
            // May take no characters at all: when a delimiter stands here, as between two commas,
            // the item is empty and the step below moves past the delimiter.
            const std::size_t start = pos;
            while (pos < size && Value[pos] != delimiter &&
                   (strict || !IsStringListBlank(Value[pos])))
                ++pos;
            Add(Value.substr(start, pos - start));
        }
        // Blanks around a delimiter are dropped, so "a , b" is two items. Blanks with no delimiter
        // after them also part items, since the loop simply starts the next one.
        skipBlanks();
        if (pos < size && Value[pos] == delimiter) {
            // A delimiter at the very end stands for one more, empty item.
            if (pos + 1 == size)
                Add(String());
            ++pos;
            skipBlanks();
        }
    }
}

// ---- TStrings: files and streams --------------------------------------------

void TStrings::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TStrings::LoadFromStream(TStream* Stream)
{
    // Nests with the update SetTextStr opens, so a load still fires one pair of events.
    StringListUpdateGuard update(*this);
    // Read to the end rather than trusting Size, which a pipe cannot tell.
    String text;
    char buffer[0x4000];
    for (;;) {
        const Integer count = Stream->Read(buffer, sizeof buffer);
        if (count <= 0)
            break;
        // Pieces are joined before splitting because a CR LF may fall across two reads. The old
        // lines also stay until reading is done, as SetTextStr is what clears them.
        text.append(buffer, static_cast<std::size_t>(count));
    }
    SetTextStr(text);
}

void TStrings::SaveToFile(const String& FileName) const
{
    SaveStreamToFile(FileName, [this](TStream& stream) { SaveToStream(&stream); });
}

void TStrings::SaveToStream(TStream* Stream) const
{
    const String text = GetTextStr();
    Stream->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

// ---- TStringList ------------------------------------------------------------

TStringList::~TStringList()
{
    // No events while the list goes away.
    OnChange = nullptr;
    OnChanging = nullptr;
}

// Accepts positions of items in use only; FList.size() would be the wrong limit, since it counts
// spare slots as well.
void TStringList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= FCount)
        Error(SListIndexError, Index);
}

Integer TStringList::AddObject(const String& S, TObject* AObject)
{
    Integer result = FCount;
    // Find runs only on a sorted list and then sets result to the place to insert; otherwise
    // result stays at the end of the list.
    if (FSorted && Find(S, result)) {
        switch (FDuplicates) {
        case dupIgnore:
            // The item already present keeps its own object; AObject is not stored and no event
            // fires.
            return result;
        case dupError:
            throw EStringListError(SDuplicateString);
        case dupAccept:
            break;
        }
    }
    // Goes straight to InsertItem because InsertObject refuses a sorted list.
    InsertItem(result, S, AObject);
    return result;
}

void TStringList::Clear()
{
    if (FCount == 0)
        return;
    Changing();
    // The vector's size is the capacity, so this also brings the capacity down to zero.
    FList.clear();
    FList.shrink_to_fit();
    FCount = 0;
    Changed();
}

void TStringList::Delete(Integer Index)
{
    CheckIndex(Index);
    Changing();
    // Closes the gap by shifting the later items down one slot; the capacity does not change.
    std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
    // Resets the slot that fell out of use, so it holds neither an old string nor a stale object
    // pointer.
    FList[FCount] = TStringItem();
    Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

// Needs the items in CompareStrings order. Looking for b in a, b, b, c under dupAccept, the middle
// is first 1 (a match, high becomes 0), then 0 (low becomes 1), and the loop ends with Index 1,
// the first b.
bool TStringList::Find(const String& S, Integer& Index) const
{
    bool found = false;
    Integer low = 0;
    Integer high = FCount - 1;
    while (low <= high) {
        const Integer middle = low + (high - low) / 2;
        const Integer c = CompareStrings(FList[middle].FString, S);
        if (c < 0) {
            low = middle + 1;
            continue;
        }
        high = middle - 1;
        if (c == 0) {
            found = true;
            // Under dupAccept keep halving to reach the first of the equals.
            if (FDuplicates != dupAccept)
                low = middle;
        }
    }
    Index = low;
    return found;
}

Integer TStringList::IndexOf(const String& S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    Integer index = -1;
    return Find(S, index) ? index : -1;
}

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject)
{
    if (FSorted)
        Error(SSortedListError, 0);
    // Index may equal FCount, which appends.
    if (Index < 0 || Index > FCount)
        Error(SListIndexError, Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject)
{
    Changing();
    // Makes sure slot FCount exists, since the shift below writes into it.
    if (FCount == GetCapacity())
        Grow();
    // Runs from the back because the ranges overlap; a forward move would overwrite items not yet
    // shifted.
    std::move_backward(FList.begin() + Index, FList.begin() + FCount, FList.begin() + FCount + 1);
    FList[Index] = TStringItem{S, AObject};
    ++FCount;
    Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    // Checked before anything moves: refusing halfway would lose the item.
    if (FSorted)
        Error(SSortedListError, 0);
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // The rotation shifts just the items between the two positions and gives the same order as the
    // delete and insert in TStrings::Move.
    Changing();
    if (CurIndex < NewIndex)
        std::rotate(FList.begin() + CurIndex, FList.begin() + CurIndex + 1,
                    FList.begin() + NewIndex + 1);
    else
        std::rotate(FList.begin() + NewIndex, FList.begin() + CurIndex,
                    FList.begin() + CurIndex + 1);
    Changed();
}

void TStringList::Sort()
{
    CustomSort([](TStringList* list, Integer index1, Integer index2) {
        return list->CompareStrings(list->FList[index1].FString, list->FList[index2].FString);
    });
}

// A sorted list is left alone, since another order would break Find.
void TStringList::CustomSort(TStringListSortCompare Compare)
{
    if (FSorted || FCount < 2 || !Compare)
        return;
    Changing();
    SortItems(Compare);
    Changed();
}

void TStringList::SortItems(TStringListSortCompare Compare)
{
    StableSortIndices(
        FCount, [&](Integer a, Integer b) { return Compare(this, a, b); },
        [&](const std::vector<Integer>& order) {
            // Slot i receives the item from order[i], so order 2, 0, 1 turns a, b, c into c, a, b.
            // The scratch vector is needed because writing in place would overwrite items still to
            // be moved.
            std::vector<TStringItem> sorted(order.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                sorted[i] = std::move(FList[order[i]]);
            std::move(sorted.begin(), sorted.end(), FList.begin());
        });
}

String TStringList::Get(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index].FString;
}

const String& TStringList::GetStringRef(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index].FString;
}

void TStringList::Put(Integer Index, const String& S)
{
    // New text could belong at another position; ReplaceLine is the way to change a line of a
    // sorted list.
    if (FSorted)
        Error(SSortedListError, 0);
    CheckIndex(Index);
    Changing();
    FList[Index].FString = S;
    Changed();
}

TObject* TStringList::GetObject(Integer Index) const
{
    CheckIndex(Index);
    return FList[Index].FObject;
}

// Allowed on a sorted list, because objects play no part in the order.
void TStringList::PutObject(Integer Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    FList[Index].FObject = AObject;
    Changed();
}

void TStringList::ReplaceLine(Integer Index, const String& S)
{
    if (!FSorted) {
        Put(Index, S);
        return;
    }
    // A sorted list takes the new line where it sorts, keeping its object.
    CheckIndex(Index);
    // The delete and the add show as one change. FDuplicates still applies if S equals another
    // line.
    StringListUpdateGuard update(*this);
    TObject* const object = FList[Index].FObject;
    Delete(Index);
    AddObject(S, object);
}

void TStringList::SetCapacity(Integer NewCapacity)
{
    // A capacity below FCount would cut off items in use.
    if (NewCapacity < FCount || NewCapacity > MaxListSize)
        Error(SListCapacityError, NewCapacity);
    FList.resize(static_cast<std::size_t>(NewCapacity));
    FList.shrink_to_fit();
}

// From empty the capacity goes 4, 8, 12, 28, 44, 60, 76, 95: small fixed steps first, then a
// quarter at a time, so long lists are copied less often.
void TStringList::Grow()
{
    const Integer capacity = GetCapacity();
    const Integer delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
    SetCapacity(capacity + delta);
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // Must come before the flag is set, because CustomSort does nothing on a list already marked
    // sorted. Turning the flag off leaves the order as it is.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    FCaseSensitive = Value;
    // A sorted list must be in the new order, or Find would miss.
    if (FSorted && FCount > 1) {
        // Calls SortItems directly, since Sort would return at once with FSorted set.
        Changing();
        SortItems([](TStringList* list, Integer index1, Integer index2) {
            return list->CompareStrings(list->FList[index1].FString, list->FList[index2].FString);
        });
        Changed();
    }
}

void TStringList::Changed()
{
    if (GetUpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (GetUpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

// Called while the update count is zero, so these calls get through where those made inside the
// update did not.
void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) const
{
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
