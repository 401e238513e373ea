#pragma once
// TADOConnection: the station's database connection, under the name its form
// description uses, over a real SQLite file.
//
// The connection string is read as "key=value;..." attributes. Only
// "Data Source" (the database file) and "Mode" matter; "Provider", the
// password and security attributes and any others are accepted and ignored,
// so the designed string
//   Provider=<provider>;<password attribute>="";Data Source=<folder>Db.mdb;
//   Persist Security Info=True;
// opens <folder>Db.mdb. A value may be quoted with " or ' (a doubled quote
// inside stands for one), which lets it hold ';'.
//
// Opening never creates a file: a missing database file raises an
// EDatabaseError with SQLite's message, as the station's start-up expects.
// SQLite needs no login, so LoginPrompt is kept for the form description and
// never prompts. Mode cmRead (or the attribute "Mode=Read") opens the file
// read-only; every other mode opens it for reading and writing.

#include "platform/classes/Component.h"
#include "platform/db/DBTypes.h"
#include "platform/db/SqliteWriteAside.h"
#include "platform/rtl/System.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TADOTable;
class TSqliteDatabase;

STATION_ENUM(TConnectMode, cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyRead,
             cmShareDenyWrite, cmShareExclusive, cmShareDenyNone)

// The attributes of a connection string in order; keys trimmed, values
// trimmed and unquoted. EDatabaseError for an attribute without '=' or a
// quote that is not closed.
std::vector<std::pair<String, String>> ParseConnectionString(const String& ConnectionString);
// The value of the last attribute named Key (ASCII case-insensitive); "" when absent.
String ConnectionStringValue(const String& ConnectionString, const String& Key);

class TADOConnection : public TComponent {
    STATION_CLASS(TADOConnection, TComponent)

public:
    explicit TADOConnection(TComponent* AOwner);
    // Closes the connection and its tables, and lets go of them.
    ~TADOConnection() override;

    static void Publish(TPublisher<TADOConnection>& p);

    // ---- Properties -------------------------------------------------------
    const WideString& GetConnectionString() const { return FConnectionString; }
    // EDatabaseError "Cannot perform this operation on an open connection".
    void SetConnectionString(const WideString& Value);
    // The "Provider" attribute; setting it rewrites that attribute.
    WideString GetProvider() const;
    void SetProvider(const WideString& Value);
    // The database file named by "Data Source".
    String GetDataSource() const;
    // Opened (or, while closed, to be opened) read-only by Mode or the Mode attribute.
    bool IsReadOnly() const;

    bool GetConnected() const;
    // Opening raises EDatabaseError with SQLite's message (missing file, no
    // database, locked ...); closing closes the connection's tables first.
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    bool GetLoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
    // When false the connection closes as soon as its last open table closes.
    bool GetKeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool Value) { FKeepConnection = Value; }
    TConnectMode GetMode() const { return FMode; }
    // Taken at the next opening.
    void SetMode(TConnectMode Value);
    // Seconds a statement waits for another program's lock before it fails
    // with "database is locked"; 0 waits without limit.
    Integer GetCommandTimeout() const { return FCommandTimeout; }
    void SetCommandTimeout(Integer Value);
    Integer GetConnectionTimeout() const { return FConnectionTimeout; }
    void SetConnectionTimeout(Integer Value) { FConnectionTimeout = Value; }

    // ---- Transactions -----------------------------------------------------
    // Starts a transaction (nested ones are savepoints); answers the nesting
    // level. Until CommitTrans, the tables' posts and deletes belong to it.
    Integer BeginTrans();
    void CommitTrans();
    // Undoes the innermost transaction; the open tables read their rows
    // afresh, since rows they added or deleted may have come back or gone.
    void RollbackTrans();
    bool GetInTransaction() const { return FTransactionLevel > 0; }

    // Runs SQL that returns no rows; answers the rows it changed.
    Integer Execute(const String& CommandText);
    // The same on a connection of its own in another thread, one
    // transaction that commits whole or changes nothing, while WhileWaiting
    // runs again and again (at least every WaitSliceMs: the caller's event
    // loop, so that its window answers meanwhile); raises the statement's
    // failure once it has ended. The caller holds off its own writes to
    // the file meanwhile, and reads the tables' rows afresh afterwards
    // (Refresh). Inside a transaction it runs here, as Execute, and
    // belongs to that transaction.
    Integer ExecuteAside(const String& CommandText, const std::function<void()>& WhileWaiting);
    static constexpr Integer WaitSliceMs = 10;
    // The same without a loop of the caller's: answers the statement under
    // way, and OnEnded runs on the statement's own thread once it has ended
    // (a message posted from there reaches whatever loop the caller's thread
    // runs then, a modal window's too), after which Result() answers or
    // raises. Destroyed before its end, the statement is given up and
    // changes nothing. Not inside a transaction (raises EDatabaseError).
    std::unique_ptr<TSqliteWriteAside> StartAside(const String& CommandText,
                                                  std::function<void()> OnEnded);

    // ---- Tables -----------------------------------------------------------
    Integer GetDataSetCount() const { return static_cast<Integer>(FDataSets.size()); }
    TADOTable* GetDataSets(Integer Index) const;
    // The open SQLite connection (nil while closed), for the tables.
    TSqliteDatabase* GetDatabase() const { return FDatabase.get(); }

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TADOTable;

    void RegisterDataSet(TADOTable* DataSet);
    void UnRegisterDataSet(TADOTable* DataSet);
    // A table of this connection closed: without KeepConnection, the last one
    // to close takes the connection with it.
    void DataSetClosed(TADOTable* DataSet);
    void DoConnect();
    // Closes the tables (but `Closing`, which is closing itself), then the file.
    void DoDisconnect(TADOTable* Closing = nullptr);
    void CheckConnected() const;

    WideString FConnectionString;
    std::unique_ptr<TSqliteDatabase> FDatabase;
    std::vector<TADOTable*> FDataSets; // tables using this connection (not owned)
    TConnectMode FMode = cmUnknown;
    Integer FCommandTimeout = 30;    // seconds
    Integer FConnectionTimeout = 15; // seconds; opening a local file does not wait
    Integer FTransactionLevel = 0;
    bool FLoginPrompt = true;
    bool FKeepConnection = true;
    bool FStreamedConnected = false;
    bool FDestroying = false;
};
