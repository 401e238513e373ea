#pragma once
// DBCtrlsEh: the grid library's data-aware edit controls in one include.

#include "grid/DBCtrlsEh/DBCheckBox.h"
#include "grid/DBCtrlsEh/DBComboBox.h"
#include "grid/DBCtrlsEh/DBDateTimeEdit.h"
#include "grid/DBCtrlsEh/DBNumberEdit.h"
#include "grid/DBCtrlsEh/DBEdit.h"
#include "grid/DBCtrlsEh/FieldDataLink.h"
