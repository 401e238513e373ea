#pragma once
// TStrings, the abstract list of strings with associated objects, and
// TStringList, its concrete form with sorting, duplicates and change events.
//
// Text forms:
//   Text           every line followed by CR LF; reading splits at CR, LF or CR LF
//   CommaText      DelimitedText with ',' and '"'
//   DelimitedText  items joined by Delimiter; an item holding a blank, a control
//                  character, Delimiter or QuoteChar is quoted (quotes doubled).
//                  Reading takes quoted items and splits at Delimiter and at
//                  blanks; with StrictDelimiter only at Delimiter, and only
//                  items holding Delimiter or QuoteChar are quoted.
//   Names/Values   lines "name=value" (NameValueSeparator); names compare as
//                  the list compares strings.

#include "platform/rtl/Objects.h"
#include "platform/rtl/System.h"

#include <functional>
#include <vector>

class TStream;

// The change events' type. The component framework has its own delegate
// type; this alias is the one place to switch to it.
using TStringsNotifyEvent = std::function<void(TObject* Sender)>;

class TStrings : public TObject {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    virtual Integer Add(const String& S);
    virtual Integer AddObject(const String& S, TObject* AObject);
    void Append(const String& S) { Add(S); }
    virtual void AddStrings(const TStrings* Strings);
    // Copies the strings, objects and text settings (not Sorted and its kin).
    virtual void Assign(const TStrings* Source);
    void BeginUpdate();
    void EndUpdate();
    virtual void Clear() = 0;
    virtual void Delete(Integer Index) = 0;
    virtual void Exchange(Integer Index1, Integer Index2);
    // Same count and the same strings, byte for byte.
    bool Equals(const TStrings* Strings) const;
    virtual Integer IndexOf(const String& S) const;
    virtual Integer IndexOfName(const String& Name) const;
    virtual Integer IndexOfObject(const TObject* AObject) const;
    virtual void Insert(Integer Index, const String& S) = 0;
    virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
    // Raises EFOpenError "Cannot open file %s" when the file cannot be read.
    virtual void LoadFromFile(const String& FileName);
    // Reads from the stream's position to its end.
    virtual void LoadFromStream(TStream* Stream);
    virtual void Move(Integer CurIndex, Integer NewIndex);
    // Through SaveStreamToFile (Streams.h): the old file stays until the
    // whole text is written; raises EFCreateError "Cannot create file %s:
    // <reason>" or EWriteError "Cannot write file %s: <reason>".
    virtual void SaveToFile(const String& FileName) const;
    virtual void SaveToStream(TStream* Stream) const;

    // Strings[] and Objects[]: the access points subclasses implement.
    virtual String Get(Integer Index) const = 0;
    virtual void Put(Integer Index, const String& S);
    virtual TObject* GetObject(Integer Index) const;
    virtual void PutObject(Integer Index, TObject* AObject);
    virtual Integer GetCount() const = 0;
    virtual Integer GetCapacity() const { return GetCount(); }
    virtual void SetCapacity(Integer) {}

    String GetStrings(Integer Index) const { return Get(Index); }
    void SetStrings(Integer Index, const String& S) { Put(Index, S); }
    TObject* GetObjects(Integer Index) const { return GetObject(Index); }
    void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }

    // The part before the first separator; "" for a line without one.
    String GetNames(Integer Index) const;
    // The part after the separator of the line named Name; "" when none is.
    String GetValues(const String& Name) const;
    // Sets the line named Name, adding it when absent; "" deletes it.
    void SetValues(const String& Name, const String& Value);
    String GetValueFromIndex(Integer Index) const;
    void SetValueFromIndex(Integer Index, const String& Value);

    virtual String GetTextStr() const;
    virtual void SetTextStr(const String& Value);
    String GetText() const { return GetTextStr(); }
    void SetText(const String& Value) { SetTextStr(Value); }
    String GetCommaText() const;
    void SetCommaText(const String& Value);
    String GetDelimitedText() const;
    void SetDelimitedText(const String& Value);

    Char GetDelimiter() const { return FDelimiter; }
    void SetDelimiter(Char Value) { FDelimiter = Value; }
    Char GetQuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(Char Value) { FQuoteChar = Value; }
    Char GetNameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(Char Value) { FNameValueSeparator = Value; }
    bool GetStrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
    Integer GetUpdateCount() const { return FUpdateCount; }

protected:
    // Called as the first BeginUpdate starts (true) and the last EndUpdate ends (false).
    virtual void SetUpdateState(bool) {}
    // How IndexOf, IndexOfName and sorting compare: the locale, ignoring case.
    virtual Integer CompareStrings(const String& S1, const String& S2) const;
    // Replaces line Index for SetValues and SetValueFromIndex.
    virtual void ReplaceLine(Integer Index, const String& S);
    [[noreturn]] static void Error(const char* Message, Integer Data);

private:
    String JoinDelimited(Char delimiter, Char quote) const;
    void SplitDelimited(const String& Value, Char delimiter, Char quote);
    // Position of the name-value separator in S, npos when there is none.
    std::size_t SeparatorPos(const String& S) const;

    Integer FUpdateCount = 0; // nesting depth of BeginUpdate
    Char FDelimiter = ',';
    Char FQuoteChar = '"';
    Char FNameValueSeparator = '=';
    bool FStrictDelimiter = false;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the items at two positions: < 0 when Index1 comes first.
using TStringListSortCompare = Integer (*)(TStringList* List, Integer Index1, Integer Index2);

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    Integer Add(const String& S) override { return AddObject(S, nullptr); }
    // On a sorted list the string goes where it sorts; a string already there
    // is skipped (dupIgnore: answers its index), added (dupAccept) or refused
    // (dupError: EStringListError "String list does not allow duplicates").
    Integer AddObject(const String& S, TObject* AObject) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Exchange(Integer Index1, Integer Index2) override;
    // Binary search of a sorted list: true when found; Index is the position
    // found (the first of equals under dupAccept) or where S would go.
    virtual bool Find(const String& S, Integer& Index) const;
    Integer IndexOf(const String& S) const override;
    void Insert(Integer Index, const String& S) override { InsertObject(Index, S, nullptr); }
    void InsertObject(Integer Index, const String& S, TObject* AObject) override;
    void Move(Integer CurIndex, Integer NewIndex) override;
    virtual void Sort();
    virtual void CustomSort(TStringListSortCompare Compare);

    String Get(Integer Index) const override;
    // The same text without a copy, for searches that look at many items.
    const String& GetStringRef(Integer Index) const;
    void Put(Integer Index, const String& S) override;
    TObject* GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject* AObject) override;
    Integer GetCount() const override { return FCount; }
    Integer GetCapacity() const override { return static_cast<Integer>(FList.size()); }
    void SetCapacity(Integer NewCapacity) override;

    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    // Fired around every change, but not while an update is open: then
    // once as it opens (OnChanging) and once as it closes (OnChange).
    TStringsNotifyEvent OnChange;
    TStringsNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;
    // AnsiCompareStr or AnsiCompareText, as CaseSensitive says.
    Integer CompareStrings(const String& S1, const String& S2) const override;
    virtual void InsertItem(Integer Index, const String& S, TObject* AObject);
    // Put refuses a sorted list; a value set by name re-sorts its line instead.
    void ReplaceLine(Integer Index, const String& S) override;

private:
    struct TStringItem {
        String FString;
        TObject* FObject = nullptr; // not owned
    };

    void CheckIndex(Integer Index) const;
    void Grow();
    void SortItems(TStringListSortCompare Compare);

    std::vector<TStringItem> FList; // the slots; its size is the capacity
    Integer FCount = 0;             // slots in use
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
};
