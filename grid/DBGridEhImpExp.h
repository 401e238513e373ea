#pragma once
// The grid's export unit in one include: the framework and its formats.

#include "grid/DBGridEhImpExp/Clipboard.h"
#include "grid/DBGridEhImpExp/Export.h"
#include "grid/DBGridEhImpExp/HtmlExport.h"
#include "grid/DBGridEhImpExp/RtfExport.h"
#include "grid/DBGridEhImpExp/TextExport.h"
#include "grid/DBGridEhImpExp/XlsExport.h"
