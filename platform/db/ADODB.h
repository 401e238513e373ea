#pragma once
// The station's database components in one include: the connection and the
// table over SQLite.

#include "platform/db/ADOConnection.h"
#include "platform/db/ADOTable.h"
