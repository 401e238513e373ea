#pragma once
// The data layer in one include: datasets, fields, field definitions, data
// sources and data links, and the memory table.

#include "platform/db/DBConsts.h"
#include "platform/db/DBTypes.h"
#include "platform/db/DataLinks.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/FieldData.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/MemoryDataSet.h"
