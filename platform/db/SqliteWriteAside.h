#pragma once
// One writing statement run on a connection of its own in another thread,
// so that the caller's thread (the window's) goes on while SQLite works:
// a DELETE of a million rows reads every page of the table, seconds on a
// loaded machine. The statement is one transaction of its own (autocommit):
// it commits whole or, refused or interrupted, changes nothing.
//
//   TSqliteWriteAside aside(database, "DELETE FROM DataTab");
//   while (!aside.Wait(10))
//       ...;                       // the event loop, a turn at a time
//   const Integer changed = aside.Result();   // raises the statement's failure
//
// The caller holds off its own writes to the file meanwhile: they would wait
// for the statement's lock within the busy timeout. Its reads go on (in
// rollback-journal mode they may wait a moment at the commit).

#include "platform/rtl/System.h"

#include <functional>
#include <memory>

class TSqliteDatabase;

class TSqliteWriteAside {
public:
    // Starts `sql` on a new connection to `database`'s file, with its busy
    // timeout and synchronous NORMAL. `database` first stops its readers
    // aside and switches the file to WAL where it can (PrepareToWrite), as
    // before a write of its own. Not for a database inside a transaction:
    // the statement would wait for the transaction's lock (raises
    // EDatabaseError). A thread that cannot be had raises std::system_error.
    // `onEnded` runs on the statement's thread once it has ended (not when
    // given up): a message posted from there tells the caller's loop, which
    // then takes the Result. The busy timeout counts the statement's waits
    // for locks, summed, not its work between them; once they pass it the
    // statement is refused at once, however far its work has gone.
    TSqliteWriteAside(TSqliteDatabase& database, const String& sql,
                      std::function<void()> onEnded = {});
    // Still running: interrupted (SQLite rolls it back) and waited for.
    ~TSqliteWriteAside();
    TSqliteWriteAside(const TSqliteWriteAside&) = delete;
    TSqliteWriteAside& operator=(const TSqliteWriteAside&) = delete;

    // Waits up to `waitMs` (ms, 0: not at all) for the statement to end;
    // answers whether it has.
    bool Wait(Integer waitMs);
    // Once ended: the rows it changed; a failure raises ESqliteError with
    // SQLite's message and extended code ("database is locked").
    Integer Result();

    struct TJob;

private:
    std::shared_ptr<TJob> FJob;
};
