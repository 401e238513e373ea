#pragma once
// Creating a database file: opening one (TSqliteDatabase, TADOConnection)
// never creates it.

#include "platform/rtl/System.h"

// Creates a new database file at FileName holding what Sql makes (its
// tables ...); an empty Sql gives a database without tables. The file is
// made under a temporary name in the same folder and renamed into place, so
// a reader never sees it half made and a failure leaves nothing behind. A
// file already at the name is never replaced: ESqliteError "Cannot create
// database '<name>': <reason>", as for a missing folder or an Sql that fails.
void CreateDatabaseFile(const String& FileName, const String& Sql = {});
