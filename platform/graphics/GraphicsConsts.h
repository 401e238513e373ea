#pragma once
// Message texts and exceptions of the class-library graphics (pens, canvas,
// bitmaps, pictures, metafiles, icons, image lists).

#include "platform/rtl/Exceptions.h"

// A graphic that cannot be read or has no format for the request.
STATION_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
// An operation the graphic cannot perform in its present state.
STATION_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
inline constexpr const char* SInvalidMetafile = "Metafile is not valid";
inline constexpr const char* SInvalidPixelFormat = "Invalid pixel format";
inline constexpr const char* SInvalidImageSize = "Invalid image size";
inline constexpr const char* SScanLine = "Scan line index out of range";
inline constexpr const char* SNoCanvasHandle = "Canvas does not allow drawing";
inline constexpr const char* SChangeIconSize = "Cannot change the size of an icon";
inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SUnknownGraphicClass = "Unknown graphic class '%s'";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SImageIndexError = "Invalid ImageList Index";
inline constexpr const char* SReplaceImage = "Unable to Replace Image";
inline constexpr const char* SInvalidImageList = "Invalid ImageList";
inline constexpr const char* SImageReadFail = "Failed to read ImageList data from stream";

inline constexpr const char* SVBitmaps = "Bitmaps";
inline constexpr const char* SVPngImages = "Portable Network Graphics";
inline constexpr const char* SVIcons = "Icons";
inline constexpr const char* SVMetafiles = "Metafiles";
inline constexpr const char* SVEnhMetafiles = "Enhanced Metafiles";
