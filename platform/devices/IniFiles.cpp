/*
 * Keeps ini text as an ordered list of lines grouped by section, so that one value can change
 * while the comments, blank lines and order around it survive. TIniData parses, looks up and
 * edits; TIniFile and TMemIniFile put a file behind it and differ in when they read and write.
 * TIniFile passes each access through Load, which parses again when the file's stamp is out of
 * date, and stores changes under a write lock. In an open batch, changes are made in memory and
 * also queued, so that EndBatch can replay them onto a file replaced meanwhile.
 */
#include "platform/devices/IniFiles.h"

#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

#include <optional>
#include <utility>
#include <vector>

// ---- The file's content ---------------------------------------------------------

class TIniData {
public:
    // Read at each comparison, so a change takes effect on data already parsed. Clear and Parse
    // leave it as it is.
    bool CaseSensitive = false;

    void Clear()
    {
        FPreamble.clear();
        FSections.clear();
    }

    // Replaces what was held. Each line keeps its raw text beside the parsed name and value, so
    // that Text can give untouched lines back as they were read.
    void Parse(const String& text)
    {
        Clear();
        std::vector<TLine>* lines = &FPreamble;
        for (const String& raw : SettingsFileLines(text)) {
            const String line = Trim(raw);
            // The last ']' ends the name: "[a]b]" is the section "a]b". With '[' at index 0, close
            // is at least 1, so the length close - 1 cannot wrap; "[]" gives an empty name.
            const std::size_t close = line.rfind(']');
            if (!line.empty() && line[0] == '[' && close != String::npos) {
                FSections.push_back({Trim(line.substr(1, close - 1)), {}});
                // Taken afresh after each push_back, which may move the sections and leave the
                // earlier pointer dangling.
                lines = &FSections.back().Lines;
                continue;
            }
            // The first '=' splits: "a=b=c" is the name "a" with the value "b=c".
            const std::size_t equals = line.find('=');
            if (line.empty() || line[0] == ';' || line[0] == '#' || equals == String::npos)
                lines->push_back({false, {}, {}, raw});
            else
                lines->push_back(
                    {true, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), raw});
        }
    }

    // An entry changed or added by Set has an empty Raw and comes out as "name=value"; other lines
    // keep their own spacing. Section headers are rebuilt from the trimmed name.
    String Text() const
    {
        String text;
        const auto add = [&](const std::vector<TLine>& lines) {
            for (const TLine& line : lines)
                text += (line.Entry && line.Raw.empty() ? line.Name + "=" + line.Value : line.Raw) +
                        "\n";
        };
        add(FPreamble);
        for (const TSection& section : FSections) {
            text += "[" + section.Name + "]\n";
            add(section.Lines);
        }
        return text;
    }

    // Goes through sections of the same name in file order, so a repeated section acts as one and
    // the first matching entry wins. nullopt tells a missing entry from an empty value.
    std::optional<String> Get(const String& section, const String& ident) const
    {
        for (const TSection& s : FSections)
            if (Same(s.Name, section))
                for (const TLine& line : s.Lines)
                    if (line.Entry && Same(line.Name, ident))
                        return line.Value;
        return std::nullopt;
    }

    // Changes the same entry Get would find. Without one, it adds the entry to the first section
    // of that name, or to a new section at the end.
    void Set(const String& section, const String& ident, const String& value)
    {
        TSection* target = nullptr;
        for (TSection& s : FSections) {
            if (!Same(s.Name, section))
                continue;
            for (TLine& line : s.Lines) {
                if (line.Entry && Same(line.Name, ident)) {
                    line.Value = value;
                    line.Raw.clear(); // written anew
                    return;
                }
            }
            if (!target)
                target = &s;
        }
        if (!target) {
            // One blank line parts the new section from what precedes it, unless there is nothing
            // before it or a blank line is already there.
            std::vector<TLine>& before = FSections.empty() ? FPreamble : FSections.back().Lines;
            if (!FSections.empty() || !before.empty())
                if (before.empty() || before.back().Entry || !Trim(before.back().Raw).empty())
                    before.push_back({false, {}, {}, ""});
            FSections.push_back({section, {}});
            // Taken after push_back, which may move the sections; the reference "before" must not
            // be used from here on.
            target = &FSections.back();
        }
        // After the section's last entry, before the blank lines that part it from the next.
        std::size_t at = target->Lines.size();
        // With the lines "a=1" and "", at goes from 2 to 1 and the new entry lands between them.
        while (at > 0 && !target->Lines[at - 1].Entry && Trim(target->Lines[at - 1].Raw).empty())
            --at;
        target->Lines.insert(target->Lines.begin() + at, {true, ident, value, {}});
    }

    // Lists a repeated section once, under its first spelling.
    std::vector<String> SectionNames() const
    {
        std::vector<String> names;
        for (const TSection& s : FSections) {
            bool seen = false;
            for (const String& name : names)
                seen = seen || Same(name, s.Name);
            if (!seen)
                names.push_back(s.Name);
        }
        return names;
    }

    bool HasSection(const String& section) const
    {
        for (const TSection& s : FSections)
            if (Same(s.Name, section))
                return true;
        return false;
    }

    // The entries of a section: names, or "name=value" lines.
    std::vector<String> Entries(const String& section, bool withValues) const
    {
        // Repeated sections are joined in file order, and a name that occurs twice is listed
        // twice.
        std::vector<String> entries;
        for (const TSection& s : FSections)
            if (Same(s.Name, section))
                for (const TLine& line : s.Lines)
                    if (line.Entry)
                        entries.push_back(withValues ? line.Name + "=" + line.Value : line.Name);
        return entries;
    }

    // Takes out each section of that name, with the comments and blank lines in it.
    bool EraseSection(const String& section)
    {
        return std::erase_if(FSections, [&](const TSection& s) { return Same(s.Name, section); }) >
               0;
    }

    // Removes each matching entry, not just the first: a duplicate left behind would surface in
    // the next Get.
    bool DeleteKey(const String& section, const String& ident)
    {
        bool deleted = false;
        // The erase stands left of the ||, so it runs for each matching section even after an
        // earlier one gave a hit.
        for (TSection& s : FSections)
            if (Same(s.Name, section))
                deleted = std::erase_if(s.Lines,
                                        [&](const TLine& line) {
                                            return line.Entry && Same(line.Name, ident);
                                        }) > 0 ||
                          deleted;
        return deleted;
    }

private:
    struct TLine {
        bool Entry; // a "name=value" line; otherwise a comment, blank or stray line
        String Name;
        String Value;
        String Raw; // the line as read, written back unless the entry changed
    };
    struct TSection {
        String Name;
        std::vector<TLine> Lines;
    };

    bool Same(const String& a, const String& b) const
    {
        return a == b || (!CaseSensitive && FoldNameCase(a) == FoldNameCase(b));
    }

    std::vector<TLine> FPreamble; // lines before the first section
    std::vector<TSection> FSections;
};

namespace {

// Replaces the caller's list; a null list is ignored. The items are gathered before the call, so a
// load that raises leaves the list untouched.
void FillIniStrings(TStrings* Strings, const std::vector<String>& items)
{
    if (!Strings)
        return;
    Strings->BeginUpdate();
    Strings->Clear();
    for (const String& item : items)
        Strings->Add(item);
    Strings->EndUpdate();
}

bool HasLineBreak(const String& text)
{
    return text.find_first_of("\r\n") != String::npos;
}

[[noreturn]] void RaiseUnreadableIni(const String& fileName, const String& reason)
{
    throw EIniFileException(Format("Cannot read the ini file %s: %s", {fileName, reason}));
}

// The file's text; "" when it does not exist. A file that is there but
// cannot be read raises: taken as empty, the next write would replace it.
String ReadIniText(const String& fileName)
{
    String text, reason;
    if (ReadWholeFile(fileName, text, reason) == TFileRead::Unreadable)
        RaiseUnreadableIni(fileName, reason);
    return text;
}

// Writes the text in place of the file, unless the file is there and cannot
// be read: it holds the operator's settings, which the text may lack.
void ReplaceIniFile(const String& fileName, const String& text)
{
    const String unreadable = UnreadableFileReason(fileName);
    if (!unreadable.empty())
        RaiseUnreadableIni(fileName, unreadable);
    String reason;
    if (!WriteFileAtomically(fileName, text, reason))
        throw EIniFileException(Format("Cannot write the ini file %s: %s", {fileName, reason}));
}

// A value in matching quotes loses them, as the platform's profile reader does.
String Unquoted(const String& value)
{
    // The size test keeps a lone quote from counting as both ends. One pair goes: 'a b' in single
    // quotes gives a b, and two quotes alone give an empty string.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// ---- Changes of a TIniFile ----------------------------------------------------------

// One change as the caller made it, kept by a batch to be made again on the
// file as it is at the batch's end.
struct TIniChange {
    enum TKind { Write, Delete, Erase } Kind;
    String Section;
    String Ident; // Write, Delete
    String Value; // Write
};

namespace {

// Makes the change in `data`; false when it changed nothing (a missing key
// or section).
bool ApplyIniChange(TIniData& data, const TIniChange& change)
{
    switch (change.Kind) {
    case TIniChange::Write:
        // Counts as a change even when the value is the same, so it is stored or queued all the
        // same.
        data.Set(change.Section, change.Ident, change.Value);
        return true;
    case TIniChange::Delete:
        return data.DeleteKey(change.Section, change.Ident);
    case TIniChange::Erase:
        return data.EraseSection(change.Section);
    }
    return false;
}

} // namespace

// ---- TCustomIniFile ---------------------------------------------------------------

TCustomIniFile::TCustomIniFile(const String& FileName) : FFileName(FileName) {}

TCustomIniFile::~TCustomIniFile() = default;

// Turns "0x1F" into "$1F", the hexadecimal form StrToIntDef takes. A missing entry arrives as an
// empty string and so ends in the default.
Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default)
{
    String text = ReadString(Section, Ident, String());
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.substr(2);
    return StrToIntDef(text, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

// The default travels as 1 or 0, so text that is no integer, such as "yes", gives it back.
bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

bool TCustomIniFile::SectionExists(const String& Section)
{
    TStringList sections;
    ReadSections(&sections);
    for (Integer i = 0; i < sections.GetCount(); ++i)
        if (FoldNameCase(sections.Get(i)) == FoldNameCase(Trim(Section)))
            return true;
    return false;
}

// Goes by names, so an entry with an empty value exists.
bool TCustomIniFile::ValueExists(const String& Section, const String& Ident)
{
    TStringList names;
    ReadSection(Section, &names);
    for (Integer i = 0; i < names.GetCount(); ++i)
        if (FoldNameCase(names.Get(i)) == FoldNameCase(Trim(Ident)))
            return true;
    return false;
}

void TCustomIniFile::CheckSection(const String& Section)
{
    if (HasLineBreak(Section))
        throw EIniFileException(Format("Invalid ini section name '%s': no line breaks", {Section}));
}

// Text that breaks these rules would be read back as something else: the name "a=b" with the value
// "c" would return as "a" with "b=c". Writers call this before they touch the data.
void TCustomIniFile::CheckEntry(const String& Ident, const String& Value)
{
    const String name = Trim(Ident);
    if (name.empty() || HasLineBreak(name) || name.find('=') != String::npos || name[0] == '[' ||
        name[0] == ';' || name[0] == '#')
        throw EIniFileException(Format("Invalid ini value name '%s': it must not be empty, hold "
                                       "'=' or a line break, or start with '[', ';' or '#'",
                                       {Ident}));
    if (HasLineBreak(Value))
        throw EIniFileException(Format("Invalid ini value for '%s': no line breaks", {Ident}));
}

// ---- TIniFile ---------------------------------------------------------------------

namespace {

// "grid.ini" goes to the configuration folder, "./grid.ini" is used as given. TMemIniFile does not
// come through here and takes its name as it stands.
String ProfilePath(const String& FileName)
{
    if (FileName.find('/') != String::npos)
        return FileName;
    return StationConfigDir() + "/" + FileName;
}

} // namespace

TIniFile::TIniFile(const String& FileName)
    : TCustomIniFile(ProfilePath(FileName)), FData(std::make_unique<TIniData>()),
      FStamp(std::make_unique<TSettingsFileStamp>())
{
}

// Defined here, where TIniData is complete: the header only declares it, and unique_ptr needs the
// whole type to delete it.
TIniFile::~TIniFile() = default;

// Outside a batch the stamp decides whether FData still matches the file. Within one, the first
// call checks and later calls return the same FData, which may by then carry changes the file
// lacks.
TIniData& TIniFile::Load()
{
    if (FBatches > 0 && FRead)
        return *FData;
    if (!FStamp->Current(GetFileName())) {
        String text, reason;
        if (FStamp->Read(GetFileName(), text, reason) == TFileRead::Unreadable)
            RaiseUnreadableIni(GetFileName(), reason);
        FData->Parse(text);
    }
    FRead = FBatches > 0;
    return *FData;
}

// Callers hold the TFileWriteLock. The stamp is forgotten before the write, so that if the write
// raises, FData with its unsaved change is not taken for the file's content.
void TIniFile::Store()
{
    // Read again next time: the file is this text, unless another writer
    // comes after, and its stamp is taken from a read.
    FStamp->Forget();
    ReplaceIniFile(GetFileName(), FData->Text());
}

// In a batch the change is made in FData, where the batch's own reads see it, and queued for a
// possible replay. A deletion that finds nothing is neither queued nor stored.
void TIniFile::Change(const TIniChange& Change)
{
    if (FBatches > 0) {
        if (ApplyIniChange(Load(), Change))
            FHeld.push_back(Change);
        return;
    }
    // Read, changed and replaced while no other writer can replace it.
    const TFileWriteLock writing(GetFileName());
    if (ApplyIniChange(Load(), Change))
        Store();
}

// With changes held, FData differs from the file although the stamp may still match; forgetting
// the stamp forces a new parse.
void TIniFile::DropHeld()
{
    if (!FHeld.empty())
        FStamp->Forget();
    FHeld.clear();
    FRead = false;
}

void TIniFile::BeginBatch()
{
    ++FBatches;
}

// Ending without a write also drops what enclosing batches held so far. The count falls before the
// write that may raise, so a failed commit leaves no batch open.
void TIniFile::EndBatch(bool Write)
{
    if (!Write)
        DropHeld();
    if (--FBatches > 0)
        return;
    FRead = false;
    if (FHeld.empty())
        return;
    // Moved out first: if the lock, the read or the write raises, these changes do not turn up in
    // a later batch.
    const std::vector<TIniChange> held = std::move(FHeld);
    FHeld.clear();
    const TFileWriteLock writing(GetFileName());
    // Another writer replaced the file since the batch read it: the batch's
    // changes go onto the file as it is now, one by one as they were made.
    if (!FStamp->Current(GetFileName())) {
        TIniData& now = Load();
        for (const TIniChange& change : held)
            ApplyIniChange(now, change);
    }
    // If the stamp still matched, FData already holds the batch's changes and goes out without a
    // replay.
    Store();
}

// The quotes come off in the returned text only; the stored value keeps them. An empty value is
// returned as such, not as the default.
String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    const auto value = Load().Get(Trim(Section), Trim(Ident));
    return value ? Unquoted(*value) : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    CheckSection(Section);
    CheckEntry(Ident, Value);
    Change({TIniChange::Write, Trim(Section), Trim(Ident), Trim(Value)});
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    FillIniStrings(Strings, Load().Entries(Trim(Section), false));
}

void TIniFile::ReadSections(TStrings* Strings)
{
    FillIniStrings(Strings, Load().SectionNames());
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    FillIniStrings(Strings, Load().Entries(Trim(Section), true));
}

void TIniFile::EraseSection(const String& Section)
{
    Change({TIniChange::Erase, Trim(Section), {}, {}});
}

void TIniFile::DeleteKey(const String& Section, const String& Ident)
{
    Change({TIniChange::Delete, Trim(Section), Trim(Ident), {}});
}

// ---- TIniBatch --------------------------------------------------------------------

TIniBatch::TIniBatch(TCustomIniFile* Ini) : FIni(Ini)
{
    // A null file is allowed and makes the batch do nothing.
    if (FIni)
        FIni->BeginBatch();
}

TIniBatch::~TIniBatch()
{
    if (FIni)
        FIni->EndBatch(false);
}

// FIni is cleared before EndBatch, which may raise: the destructor then does not end the same
// batch twice, and the file's count stays balanced. A second Commit does nothing.
void TIniBatch::Commit()
{
    TCustomIniFile* ini = std::exchange(FIni, nullptr);
    if (ini)
        ini->EndBatch(true);
}

// ---- TMemIniFile ------------------------------------------------------------------

TMemIniFile::TMemIniFile(const String& FileName)
    : TCustomIniFile(FileName), FData(std::make_unique<TIniData>())
{
    FData->Parse(ReadIniText(FileName));
}

TMemIniFile::~TMemIniFile() = default;

// Gives the value with its quotes, where TIniFile takes a matching pair off.
String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    const auto value = FData->Get(Trim(Section), Trim(Ident));
    return value ? *value : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    CheckSection(Section);
    CheckEntry(Ident, Value);
    FData->Set(Trim(Section), Trim(Ident), Trim(Value));
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    FillIniStrings(Strings, FData->Entries(Trim(Section), false));
}

void TMemIniFile::ReadSections(TStrings* Strings)
{
    FillIniStrings(Strings, FData->SectionNames());
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    FillIniStrings(Strings, FData->Entries(Trim(Section), true));
}

void TMemIniFile::EraseSection(const String& Section)
{
    FData->EraseSection(Trim(Section));
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident)
{
    FData->DeleteKey(Trim(Section), Trim(Ident));
}

// The whole text in memory replaces the file; unlike TIniFile, nothing is merged with what another
// writer stored since the read.
void TMemIniFile::UpdateFile()
{
    ReplaceIniFile(GetFileName(), FData->Text());
}

void TMemIniFile::Clear()
{
    FData->Clear();
}

void TMemIniFile::GetStrings(TStrings* List)
{
    if (List)
        List->SetText(FData->Text());
}

// A null list empties the data.
void TMemIniFile::SetStrings(const TStrings* List)
{
    FData->Parse(List ? List->GetText() : String());
}

// Without Reload the content in memory stays, and the next UpdateFile writes it to the new file.
void TMemIniFile::Rename(const String& FileName, bool Reload)
{
    SetFileName(FileName);
    if (Reload)
        FData->Parse(ReadIniText(FileName));
}

bool TMemIniFile::GetCaseSensitive() const
{
    return FData->CaseSensitive;
}

// Changes how names match from now on and leaves the stored lines alone. With sections "A" and "a"
// held, turning it off makes them answer as one.
void TMemIniFile::SetCaseSensitive(bool Value)
{
    FData->CaseSensitive = Value;
}
