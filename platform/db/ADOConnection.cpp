/*
 * Opens and closes an SQLite database from a semicolon-separated connection string and runs
 * statements and nested transactions on it for the tables attached to it. The string is kept as
 * text and parsed again whenever an attribute is needed. Whether the connection is open is simply
 * whether FDatabase holds an object, so opening, closing and the checks before each statement all
 * turn on that pointer. FTransactionLevel counts nested transactions and must change in step with
 * the SQL sent. Attached tables are held as plain pointers; they are closed before the database
 * goes and told after a rollback.
 */
#include "platform/db/ADOConnection.h"

#include "platform/db/ADOTable.h"
#include "platform/classes/StreamingText.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/SqliteWriteAside.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* SADOConnectionOpen = "Cannot perform this operation on an open connection";
constexpr const char* SADOConnectionClosed = "Cannot perform this operation on a closed connection";
constexpr const char* SADONoDataSource = "The connection string names no Data Source";
constexpr const char* SADOBadConnectionAttribute = "Invalid connection string attribute '%s'";
constexpr const char* SADOUnclosedConnectionQuote =
    "Unterminated quoted value in the connection string: '%s'";
constexpr const char* SADONoTransaction = "No transaction is active";

bool ADOIsBlank(char c)
{
    // The cast keeps bytes above 127, such as parts of UTF-8 characters, from turning negative
    // where char is signed and so counting as blanks. Control characters such as tabs and line
    // ends do count.
    return static_cast<unsigned char>(c) <= ' ';
}

// Reads one attribute value at `pos` (blanks skipped), up to the next ';'.
String ADOReadAttributeValue(const String& text, std::size_t& pos)
{
    while (pos < text.size() && ADOIsBlank(text[pos]) && text[pos] != ';')
        ++pos;
    // A quote has this meaning only as the first character of the value; further in, it is
    // ordinary text.
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos];
        const std::size_t start = pos++;
        String value;
        while (true) {
            if (pos >= text.size())
                throw EDatabaseError(Format(SADOUnclosedConnectionQuote, {text.substr(start)}));
            if (text[pos] == quote) {
                // A doubled quote stands for one: "a""b" is read as a"b. The other kind of quote
                // needs no doubling.
                if (pos + 1 < text.size() && text[pos + 1] == quote) {
                    value += quote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
        // Anything after the closing quote up to ';' is blanks or a mistake.
        const std::size_t end = text.find(';', pos);
        const String rest = Trim(text.substr(pos, end == String::npos ? String::npos : end - pos));
        if (!rest.empty())
            throw EDatabaseError(
                Format(SADOBadConnectionAttribute, {text.substr(start, end - start)}));
        // Leaves pos on the ';' or at the end of the text, never past the ';'; the loop in
        // ParseConnectionString skips it.
        pos = end == String::npos ? text.size() : end;
        return value;
    }
    const std::size_t end = text.find(';', pos);
    const String value = Trim(text.substr(pos, end == String::npos ? String::npos : end - pos));
    pos = end == String::npos ? text.size() : end;
    return value;
}

// Rebuilds the whole string from its parsed attributes. The first match takes the new value in its
// old place, later duplicates of the key are dropped, and a key not found is put in front. Throws
// when the existing string is malformed.
String ADOReplaceAttribute(const String& connectionString, const String& key, const String& value)
{
    String result;
    bool replaced = false;
    for (const auto& [name, old] : ParseConnectionString(connectionString)) {
        const bool match = SameText(name, key);
        if (match && replaced)
            continue;
        const String v = match ? value : old;
        // A value is quoted when reading it back bare would change it: a ';' would end it early, a
        // leading quote would be taken as a delimiter, and outer blanks would be trimmed. So a;b
        // is written as "a;b".
        const bool quote = v.find_first_of(";\"'") != String::npos || v != Trim(v);
        result += name + "=" + (quote ? AnsiQuotedStr(v, '"') : v) + ";";
        replaced = replaced || match;
    }
    if (!replaced)
        result = key + "=" + value + ";" + result;
    return result;
}

// Milliseconds to wait for a lock; a timeout of 0 seconds waits without limit.
Integer ADOBusyTimeout(Integer seconds)
{
    // 30 seconds gives 30000. Above 2147483 seconds the product would overflow an int, so such
    // values, like zero and negative ones, become INT_MAX.
    return seconds <= 0 || seconds > INT_MAX / 1000 ? INT_MAX : seconds * 1000;
}

// The "Mode" attribute: "Read" alone (or with share flags) opens read-only.
bool ADOModeIsReadOnly(const String& mode)
{
    bool read = false;
    bool write = false;
    std::size_t start = 0;
    // The bound includes mode.size(), so an empty string or a trailing separator yields one empty
    // flag, which matches nothing. After the last flag, start is size + 1 and the loop ends.
    while (start <= mode.size()) {
        std::size_t end = mode.find_first_of("|,", start);
        if (end == String::npos)
            end = mode.size();
        const String flag = Trim(mode.substr(start, end - start));
        read = read || SameText(flag, "Read");
        write = write || SameText(flag, "Write") || SameText(flag, "ReadWrite");
        start = end + 1;
    }
    // "Read|Share Deny None" is read-only; "Read|Write" and an empty mode are not.
    return read && !write;
}

} // namespace

// Returns the attributes in written order with duplicates kept, and throws EDatabaseError at the
// first malformed one. Empty attributes, as in ";;", are skipped.
std::vector<std::pair<String, String>> ParseConnectionString(const String& ConnectionString)
{
    std::vector<std::pair<String, String>> attributes;
    const String& text = ConnectionString;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ';' || ADOIsBlank(text[pos])) {
            ++pos;
            continue;
        }
        const std::size_t equals = text.find('=', pos);
        const std::size_t semicolon = text.find(';', pos);
        // The '=' must come before the next ';'. In "Provider;Mode=Read" the first '=' belongs to
        // Mode, so "Provider" is reported as invalid.
        if (equals == String::npos || (semicolon != String::npos && semicolon < equals)) {
            const std::size_t end = semicolon == String::npos ? text.size() : semicolon;
            throw EDatabaseError(
                Format(SADOBadConnectionAttribute, {Trim(text.substr(pos, end - pos))}));
        }
        String key = Trim(text.substr(pos, equals - pos));
        if (key.empty())
            throw EDatabaseError(
                Format(SADOBadConnectionAttribute, {text.substr(pos, equals - pos + 1)}));
        pos = equals + 1;
        String value = ADOReadAttributeValue(text, pos);
        attributes.emplace_back(std::move(key), std::move(value));
    }
    return attributes;
}

// The last of several equal keys wins, and keys compare without regard to case. A missing key and
// an empty value both give an empty string. The whole string is parsed, so a malformed attribute
// anywhere throws even when Key itself is well formed.
String ConnectionStringValue(const String& ConnectionString, const String& Key)
{
    String value;
    for (const auto& [name, v] : ParseConnectionString(ConnectionString))
        if (SameText(name, Key))
            value = v;
    return value;
}

// ---- TADOConnection -----------------------------------------------------------

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection()
{
    // Set before disconnecting: it silences the events in DoDisconnect and makes DataSetClosed
    // return at once while the tables close.
    FDestroying = true;
    try {
        SetConnected(false);
    } catch (...) {
        // A destructor cannot report; the tables are closed below regardless.
    }
    // Walks a copy, because UnRegisterDataSet erases from FDataSets and would invalidate the
    // iteration if a table unregisters itself here.
    for (TADOTable* table : std::vector<TADOTable*>(FDataSets))
        table->SetConnection(nullptr);
}

void TADOConnection::Publish(TPublisher<TADOConnection>& p)
{
    STATION_PROPERTY(p, CommandTimeout).Default(30);
    // Listed ahead of ConnectionString, which does no harm: while loading, SetConnected only
    // records the value and Loaded acts on it.
    STATION_PROPERTY(p, Connected).Default(false);
    STATION_PROPERTY(p, ConnectionString);
    STATION_PROPERTY(p, ConnectionTimeout).Default(15);
    STATION_PROPERTY(p, KeepConnection).Default(true);
    STATION_PROPERTY(p, LoginPrompt).Default(true);
    STATION_PROPERTY(p, Mode).Default(cmUnknown);
    // Derived from ConnectionString, which already carries it, so it is not stored a second time.
    STATION_PROPERTY(p, Provider).Stored(false);
    STATION_EVENT(p, BeforeConnect);
    STATION_EVENT(p, AfterConnect);
    STATION_EVENT(p, BeforeDisconnect);
    STATION_EVENT(p, AfterDisconnect);
}

void TADOConnection::SetConnectionString(const WideString& Value)
{
    // Assigning the same text is accepted even while connected; only a real change is refused.
    if (Value == FConnectionString)
        return;
    if (GetConnected())
        DatabaseError(SADOConnectionOpen, this);
    FConnectionString = Value;
}

WideString TADOConnection::GetProvider() const
{
    return Utf8ToUtf16(ConnectionStringValue(Utf16ToUtf8(FConnectionString), "Provider"));
}

void TADOConnection::SetProvider(const WideString& Value)
{
    SetConnectionString(Utf8ToUtf16(
        ADOReplaceAttribute(Utf16ToUtf8(FConnectionString), "Provider", Utf16ToUtf8(Value))));
}

String TADOConnection::GetDataSource() const
{
    return ConnectionStringValue(Utf16ToUtf8(FConnectionString), "Data Source");
}

bool TADOConnection::IsReadOnly() const
{
    if (FDatabase)
        return FDatabase->GetReadOnly();
    // Without an open database this foretells what DoConnect would choose, by the same rule: the
    // Mode property or the Mode attribute may ask for read-only.
    if (FMode == cmRead)
        return true;
    try {
        return ADOModeIsReadOnly(ConnectionStringValue(Utf16ToUtf8(FConnectionString), "Mode"));
    } catch (const EDatabaseError&) {
        return false; // a malformed string fails when opened
    }
}

bool TADOConnection::GetConnected() const
{
    return FDatabase != nullptr;
}

void TADOConnection::SetConnected(bool Value)
{
    // While loading, the connection string may not have been read yet, so the wish is kept for
    // Loaded.
    if (GetComponentState().Contains(csLoading)) {
        FStreamedConnected = Value;
        return;
    }
    if (Value == GetConnected())
        return;
    if (Value)
        DoConnect();
    else
        DoDisconnect();
}

void TADOConnection::Loaded()
{
    // Must come first: it ends the csLoading state, in which SetConnected would only record the
    // value again.
    inherited::Loaded();
    if (FStreamedConnected) {
        // Cleared before connecting, so a connect that throws leaves no stale request behind.
        FStreamedConnected = false;
        SetConnected(true);
    }
}

void TADOConnection::DoConnect()
{
    // Runs before the string is read, so a handler can still set ConnectionString or Mode.
    if (BeforeConnect)
        BeforeConnect(this);
    String fileName;
    String mode;
    try {
        const String text = Utf16ToUtf8(FConnectionString);
        fileName = ConnectionStringValue(text, "Data Source");
        mode = ConnectionStringValue(text, "Mode");
    } catch (const EDatabaseError& e) {
        DatabaseError(e.GetMessage(), this);
    }
    if (Trim(fileName).empty())
        DatabaseError(SADONoDataSource, this);
    // Either source is enough: a Mode property other than cmRead does not lift a read-only Mode
    // attribute.
    const bool readOnly = FMode == cmRead || ADOModeIsReadOnly(mode);
    // If opening throws, FDatabase stays null, the connection still counts as closed and
    // AfterConnect does not run.
    FDatabase =
        std::make_unique<TSqliteDatabase>(fileName, readOnly, ADOBusyTimeout(FCommandTimeout));
    FTransactionLevel = 0;
    if (AfterConnect)
        AfterConnect(this);
}

// Closing is the table whose own closing led here, or null. It is skipped below so that it is not
// closed a second time from within its own close.
void TADOConnection::DoDisconnect(TADOTable* Closing)
{
    // No events while being freed: their handlers' objects may be gone already.
    if (BeforeDisconnect && !FDestroying)
        BeforeDisconnect(this);
    // Tables close while FDatabase still exists. The list is copied because closing may change it.
    for (TADOTable* table : std::vector<TADOTable*>(FDataSets))
        if (table != Closing)
            table->Close();
    // An open transaction ends with the connection, undone, as SQLite does.
    FTransactionLevel = 0;
    // From here on GetConnected answers false, so an AfterDisconnect handler sees a closed
    // connection.
    FDatabase.reset();
    if (AfterDisconnect && !FDestroying)
        AfterDisconnect(this);
}

void TADOConnection::SetMode(TConnectMode Value)
{
    if (Value == FMode)
        return;
    if (GetConnected())
        DatabaseError(SADOConnectionOpen, this);
    FMode = Value;
}

void TADOConnection::SetCommandTimeout(Integer Value)
{
    // Allowed while open, unlike Mode and ConnectionString: an open database takes the new timeout
    // at once, a closed one gets it in DoConnect.
    FCommandTimeout = Value;
    if (FDatabase)
        FDatabase->SetBusyTimeout(ADOBusyTimeout(Value));
}

void TADOConnection::CheckConnected() const
{
    if (!GetConnected())
        DatabaseError(SADOConnectionClosed, this);
}

// Returns the new nesting level. The first call sends BEGIN and returns 1; a second sends
// SAVEPOINT level2 and returns 2.
Integer TADOConnection::BeginTrans()
{
    CheckConnected();
    // SQLite does not nest BEGIN; inner levels are savepoints.
    if (FTransactionLevel == 0)
        FDatabase->Exec("BEGIN");
    else
        FDatabase->Exec("SAVEPOINT level" + IntToStr(FTransactionLevel + 1));
    // Counted only after the statement succeeded, so an Exec that throws leaves the level as it
    // was.
    return ++FTransactionLevel;
}

// Ends the innermost level only. At level 2 this sends RELEASE level2, whose changes stay part of
// the outer transaction and can still be undone; only the COMMIT at level 1 makes them permanent.
void TADOConnection::CommitTrans()
{
    CheckConnected();
    if (FTransactionLevel == 0)
        DatabaseError(SADONoTransaction, this);
    // A commit that fails (a reader holds the file) leaves the transaction open.
    if (FTransactionLevel == 1)
        FDatabase->Exec("COMMIT");
    else
        FDatabase->Exec("RELEASE level" + IntToStr(FTransactionLevel));
    --FTransactionLevel;
}

void TADOConnection::RollbackTrans()
{
    CheckConnected();
    if (FTransactionLevel == 0)
        DatabaseError(SADONoTransaction, this);
    if (FTransactionLevel == 1) {
        // SQLite may already have ended the transaction itself (disk full,
        // for example); then there is nothing left to undo.
        if (FDatabase->InTransaction())
            FDatabase->Exec("ROLLBACK");
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE then removes
        // it, so SQLite's nesting matches the lowered count.
        const String name = "level" + IntToStr(FTransactionLevel);
        FDatabase->Exec("ROLLBACK TO " + name + "; RELEASE " + name);
    }
    --FTransactionLevel;
    // Tables are told after a rollback at any level, once the level has been lowered.
    for (TADOTable* table : std::vector<TADOTable*>(FDataSets))
        table->ConnectionRolledBack();
}

Integer TADOConnection::Execute(const String& CommandText)
{
    CheckConnected();
    FDatabase->Exec(CommandText);
    return FDatabase->Changes();
}

// Runs the statement through a TSqliteWriteAside and blocks until it ends, calling WhileWaiting
// after each wait slice that passes without an end. WhileWaiting must not be empty, since calling
// an empty std::function throws.
Integer TADOConnection::ExecuteAside(const String& CommandText,
                                     const std::function<void()>& WhileWaiting)
{
    CheckConnected();
    // InTransaction also catches a transaction begun by SQL text given to Execute, which
    // FTransactionLevel does not count. In that case the statement runs directly and WhileWaiting
    // is not called.
    if (FTransactionLevel > 0 || FDatabase->InTransaction())
        return Execute(CommandText);
    const std::unique_ptr<TSqliteWriteAside> aside = StartAside(CommandText, {});
    while (!aside->Wait(WaitSliceMs))
        WhileWaiting();
    return aside->Result();
}

// Returns without waiting for the result; the caller owns the object. OnEnded may be empty, as
// ExecuteAside passes it.
std::unique_ptr<TSqliteWriteAside> TADOConnection::StartAside(const String& CommandText,
                                                              std::function<void()> OnEnded)
{
    CheckConnected();
    return std::make_unique<TSqliteWriteAside>(*FDatabase, CommandText, std::move(OnEnded));
}

TADOTable* TADOConnection::GetDataSets(Integer Index) const
{
    if (Index < 0 || Index >= GetDataSetCount())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FDataSets[static_cast<std::size_t>(Index)];
}

// Adding a table twice has no effect, so a single UnRegisterDataSet is enough to remove it. The
// list does not own its tables.
void TADOConnection::RegisterDataSet(TADOTable* DataSet)
{
    if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end())
        FDataSets.push_back(DataSet);
}

void TADOConnection::UnRegisterDataSet(TADOTable* DataSet)
{
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}

// With KeepConnection off, the connection closes along with its last active table.
void TADOConnection::DataSetClosed(TADOTable* DataSet)
{
    if (FKeepConnection || !FDatabase || FDestroying)
        return;
    // The closing table is left out of the check, as it may still report itself active at this
    // point.
    for (TADOTable* table : FDataSets)
        if (table != DataSet && table->GetActive())
            return;
    DoDisconnect(DataSet);
}

// Drops a removed component from FDataSets, so that later loops over the tables do not reach a
// freed one.
void TADOConnection::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Compared as components: a table being destroyed is no TADOTable any more.
    if (Operation == opRemove)
        std::erase_if(FDataSets, [&](TADOTable* table) {
            return static_cast<TComponent*>(table) == AComponent;
        });
}
