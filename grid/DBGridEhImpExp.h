#pragma once
// The grid's export unit in one include: the framework and its formats.

#include "grid/DBGridEhImpExp/Export.h"
#include "grid/DBGridEhImpExp/TextExport.h"
