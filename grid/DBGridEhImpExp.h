#pragma once
// The grid's import and export unit in one include: the frameworks, their
// formats and the clipboard commands.

#include "grid/DBGridEhImpExp/Clipboard.h"
#include "grid/DBGridEhImpExp/Export.h"
#include "grid/DBGridEhImpExp/HtmlExport.h"
#include "grid/DBGridEhImpExp/Import.h"
#include "grid/DBGridEhImpExp/Interchange.h"
#include "grid/DBGridEhImpExp/RtfExport.h"
#include "grid/DBGridEhImpExp/TextExport.h"
#include "grid/DBGridEhImpExp/XlsExport.h"
