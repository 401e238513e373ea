#pragma once
// ToolCtrlsEh: the grid library's toolkit in one include.

#include "grid/ToolCtrlsEh/BookmarkList.h"
#include "grid/ToolCtrlsEh/DrawToolkit.h"
#include "grid/ToolCtrlsEh/DropDowns.h"
#include "grid/ToolCtrlsEh/EditButtons.h"
#include "grid/ToolCtrlsEh/MRUList.h"
#include "grid/ToolCtrlsEh/SpecRow.h"
