#pragma once
// The class-library graphics in one include: colours, the drawing tools,
// the canvas, bitmaps, pictures, icons, metafiles and image lists, with the
// device-context API they are built on.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsConsts.h"
#include "platform/graphics/GraphicsTools.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImgList.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Windows.h"
