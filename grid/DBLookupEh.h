#pragma once
// The lookup combo box unit in one include.

#include "grid/DBLookupEh/LookupCombobox.h"
