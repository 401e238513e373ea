#pragma once
// The import framework: TDBGridEhImport writes values read from a stream
// into the grid's dataset, over what the user selected, from the current
// cell onward, or as new records. Readers check the whole stream before the
// walk starts, so a damaged stream raises with nothing changed. Importers
// are made through a factory per format (TDBGridEhImportClass).

#include "grid/DBGridEh.h"
#include "platform/rtl/Streams.h"

#include <memory>

class TDBGridEhImport;

// An import ended by a line the dataset refused: the line, the dataset's
// reason, and what the lines before it left behind.
inline constexpr const char* SImportStoppedEh = "The import stopped at %s %d: %s";
inline constexpr const char* SImportNothingStoredEh = "Nothing is stored.";
inline constexpr const char* SImportOneStoredEh =
    "%s 1 is stored; %s %d and those after it are not.";
inline constexpr const char* SImportStoredEh =
    "%ss 1 to %d are stored; %s %d and those after it are not.";

// A date field's refusal of a pasted text, naming the field as a number
// field's refusal does.
inline constexpr const char* SInvalidDateValueEh = "'%s' is not a valid date for field '%s'";
inline constexpr const char* SInvalidTimeValueEh = "'%s' is not a valid time for field '%s'";
inline constexpr const char* SInvalidDateTimeValueEh =
    "'%s' is not a valid date and time for field '%s'";

// A file's text holding a 0 byte before its end (the format error, the line).
inline constexpr const char* SImportZeroByteEh = "%s: line %d holds a 0 byte";

// Makes a fresh importer of one format: ImportClassEh<TDBGridEhImportAsText>.
using TDBGridEhImportClass = std::unique_ptr<TDBGridEhImport> (*)();
template <class T>
inline constexpr TDBGridEhImportClass ImportClassEh =
    []() -> std::unique_ptr<TDBGridEhImport> { return std::make_unique<T>(); };

class TDBGridEhImport : public TObject {
    STATION_CLASS(TDBGridEhImport, TObject)

public:
    TDBGridEhImport();
    ~TDBGridEhImport() override;

    TCustomDBGridEh* GetDBGrid() const { return FDBGrid; }
    void SetDBGrid(TCustomDBGridEh* Value) { FDBGrid = Value; }

    // The walk. With IsImportAll the selection is cleared and the import
    // starts at the first record and the first visible column. Records are
    // posted only when appended or inserted; an edited record is posted by
    // the move that follows it, or stays in edit state at the end. An error
    // of the walk (a line the dataset refuses) is raised with its text
    // prefixed by the line it stopped at and followed by what is stored.
    virtual void ImportFromStream(TStream* Stream, bool IsImportAll);
    // Raises the stream error before anything changes when the file cannot
    // be opened.
    virtual void ImportFromFile(const String& FileName, bool IsImportAll);

    TStream* GetStream() const { return FStream; }
    TColumnsEhList* GetImpCols() const { return FImpCols; }
    bool GetEof() const { return FEof; }

protected:
    virtual void ReadPrefix() {}
    virtual void ReadSuffix() {}
    // Calls ReadDataCell for each column of the list in order.
    virtual void ReadRecord(TColumnsEhList& ColumnsList);
    virtual void ReadDataCell(TColumnEh*) {}
    // What the stream's units are called in messages: "record", "line".
    virtual const char* LineName() const { return "record"; }

    void SetEof(bool Value) { FEof = Value; }
    TDataSet* GetDataSet() const;
    // Runs Assign; a failing assignment asks whether to skip it (Yes), to
    // skip this and all later ones silently (All), or to abandon the import
    // silently (No).
    template <class F> void AssignGuarded(F&& Assign);
    void ClearIgnoreAll() { FIgnoreAll = false; }

    // A format error: "<class>.<operation>: <text>".
    [[noreturn]] void RaiseImportError(const char* Operation, const String& Text) const;

private:
    void AskOnError(const Exception& E);
    // ReadRecord, counting the stream's lines.
    void ReadLine(TColumnsEhList& ColumnsList);
    // Adds the line the walk stopped at and what is stored to an error.
    void NameTheLine(Exception& E) const;
    void InsertLoop(TDataSet* DataSet, bool AppendMode);
    void WalkSelection(TDataSet* DataSet, bool& AppendMode, bool& InsertMode);

    TCustomDBGridEh* FDBGrid = nullptr; // not owned
    TStream* FStream = nullptr;         // not owned
    TColumnsEhList* FImpCols = nullptr; // the walk's columns, not owned
    bool FEof = false;
    bool FIgnoreAll = false;
    Integer FLine = 0; // the lines read so far
};

template <class F> void TDBGridEhImport::AssignGuarded(F&& Assign)
{
    try {
        Assign();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        AskOnError(e);
    }
}

// Tab-separated lines; CR LF, a lone LF and a lone CR each end a line. The
// text ends at its first 0 byte (clipboard text carries one), or at the
// stream's end. A UTF-8 byte-order mark at its start is skipped. Bytes that
// are not UTF-8 are a format error raised before anything changes.
enum TImportTextSreamState { itssChar, itssTab, itssNewLine, itssEof };

class TDBGridEhImportAsText : public TDBGridEhImport {
    STATION_CLASS(TDBGridEhImportAsText, TDBGridEhImport)

public:
    void ImportFromStream(TStream* Stream, bool IsImportAll) override;

protected:
    void ReadPrefix() override;
    void ReadRecord(TColumnsEhList& ColumnsList) override;
    void ReadDataCell(TColumnEh* Column) override;
    const char* LineName() const override { return "line"; }

    TImportTextSreamState CheckState();
    // The cell that starts with the last character, up to a TAB, the line's
    // end or the text's end; a TAB moves on to the next cell's first
    // character.
    void ReadCellString();

    char FLastChar = 0;
    TImportTextSreamState FLastState = itssEof;
    String FLastString;

private:
    bool ReadChar(char& C);

    String FText;         // the checked text, up to its first 0 byte
    std::size_t FPos = 0; // the next byte of FText to read
};

// The bytes from the stream's position to its end.
String ReadRestOfStream(TStream* Stream);

// The field a value of the column goes to: the column's field, or a lookup
// field's key field; nullptr when there is none. Several key fields raise
// the dataset's field-not-found error.
TField* ImportTargetFieldEh(TColumnEh* Column);
// What a double of the typed format stands for. A copy of this program says
// it per column beside its typed values; a stream that does not (another
// program's copy, a file) leaves it unknown, and such a double is taken as
// it always was: a day number in a date field, a number elsewhere.
enum class TImportDoubleEh : Byte { Unknown, Number, Date, Time, DateTime };
// The one judge of what a pasted or imported value becomes in its field, for
// the text and the typed format alike: a value one way refuses, the other
// refuses with the same message. A date field's refusal names the field
// ("'12' is not a valid date for field 'D'"), as the other fields' do.
//   Null                        clears the field
//   a text                      the field reads it, as a typed text is read
//   an integer, date field      read as its text is
//   a date, time or date-time   in a field of its kinds, the day number; in
//                               another, its text as a field of its kind
//                               shows it, read as a text is
//   a number, date field        read as its text is (of unknown kind: the
//                               day number)
//   a number, integer field     a whole number within 64 bits is that integer;
//                               another is refused ("'0.1' is not a valid
//                               integer value for field 'I'") with its text
//                               of 15 digits, or its shortest where those
//                               hide its decimals (123456789012345.67)
//   a number, other field       the number; one the field's kind cannot hold
//                               is refused as its text is
// Decided on the value, never on a text of it: a SQLite INTEGER column would
// keep 0.1 as a REAL, but its field holds whole numbers only, and rounded,
// 0.1 was stored as 0 with no word; a date into a TEXT column was its day
// number.
void AssignImportValueEh(TField* Target, const Variant& Value,
                         TImportDoubleEh Kind = TImportDoubleEh::Unknown);
// Whether the field's kind holds whole numbers only (SMALLINT to a 64-bit
// INTEGER).
bool HoldsWholeNumbersOnlyEh(const TField* Field);
// Puts the target's dataset into edit state; true when it can take a value
// now.
bool EditImportTargetEh(TField* Target);
// The visible columns of the selection's rectangle, left to right.
void RectangleColumnsEh(TCustomDBGridEh* Grid, TColumnsEhList& Columns);

// Make an importer of the class, import into the grid and free the
// importer, also when the import raises.
void ReadDBGridEhFromImportStream(TDBGridEhImportClass ImpClass, TCustomDBGridEh* DBGridEh,
                                  TStream* Stream, bool IsLoadAll);
void LoadDBGridEhFromImportFile(TDBGridEhImportClass ImpClass, TCustomDBGridEh* DBGridEh,
                                const String& FileName, bool IsLoadAll);
