#pragma once
// The preview unit in one include: the recorder, the box that shows its
// pages and the page panel.

#include "grid/PrViewEh/PreviewBox.h"
#include "grid/PrViewEh/PrinterPreview.h"
