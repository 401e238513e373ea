#pragma once
// TSplitter.

#include "platform/controls/Controls.h"
