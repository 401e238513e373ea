#pragma once
// Font name substitution: the face names that designed windows and charts ask
// for ("MS Sans Serif", "Arial", "宋体" ...) mapped onto the families that the
// setup script installs (DejaVu Sans / Serif / Sans Mono, WenQuanYi Zen Hei).

#include "platform/rtl/System.h"

#include <QString>
#include <QStringList>

// The installed families everything maps onto.
inline constexpr const char* FontFamilySans = "DejaVu Sans";
inline constexpr const char* FontFamilySerif = "DejaVu Serif";
inline constexpr const char* FontFamilyMono = "DejaVu Sans Mono";
inline constexpr const char* FontFamilyChinese = "WenQuanYi Zen Hei";
// The same face with hand-tuned bitmaps at 12 to 16 pixels: what aliased
// Chinese text is drawn with, as the outlines do not survive hinting to one
// bit at those sizes. Its own line metrics are those of the bitmaps, so the
// metrics of a font still come from FontFamilyChinese.
inline constexpr const char* FontFamilyChineseSharp = "WenQuanYi Zen Hei Sharp";

// The family that stands in for a face name. Known names go through the table;
// an unknown name that is installed is kept; anything else is chosen by the
// LOGFONT pitch-and-family byte and character set. Case-insensitive; a leading
// '@' (vertical-writing variant) and surrounding blanks are ignored.
QString SubstituteFontFamily(const String& faceName, Byte pitchAndFamily, Byte charSet);

// The families to hand to QFont::setFamilies(): the substitute first, then the
// Chinese family so that characters missing from a Latin face still come out
// the same on every machine. Aliased text uses the sharp variant of the
// Chinese face.
QStringList FontFamilyChain(const String& faceName, Byte pitchAndFamily, Byte charSet,
                            bool antialiased);
