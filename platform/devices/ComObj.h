#pragma once
// Automation objects by program identifier, reached late-bound through
// Variant (OlePropertyGet, OlePropertySet, OleFunction, OleProcedure).
//
//   Variant app = CreateOleObject("Excel.Application");
//   app.OlePropertySet("Visible", false);
//   app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
//
// "Excel.Application" answers the platform's own spreadsheet object: it keeps
// what its calls set and saves real .xlsx workbooks (platform/devices/
// Spreadsheet*.cpp holds the members it has). An unknown member, an argument
// it cannot take or a file it cannot write raise EOleException.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

#include <memory>

// An automation call that failed in the system: an unknown program identifier.
STATION_DECLARE_EXCEPTION(EOleSysError, EOleError);
// An error the automation object reported: unknown member, bad argument,
// unwritable file.
STATION_DECLARE_EXCEPTION(EOleException, EOleSysError);

// Raises EOleSysError "Invalid class string" (with the identifier) for an
// identifier no object is registered under.
Variant CreateOleObject(const String& ClassName);

// Makes `ClassName` create objects with `Factory`; a later registration of
// the same identifier (case-insensitive) replaces the earlier one.
using TOleObjectFactory = std::shared_ptr<IDispatch> (*)();
void RegisterOleObject(const String& ClassName, TOleObjectFactory Factory);
