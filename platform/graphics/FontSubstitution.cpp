#include "platform/graphics/FontSubstitution_p.h"

#include <QFontDatabase>
#include <QSet>

#include <string_view>

namespace {

struct TFontSubstitute {
    std::string_view Face; // compared case-insensitively
    const char* Family;
};

// Faces named by the designed forms and charts, and their usual relatives.
constexpr TFontSubstitute FontSubstitutes[] = {
    {"MS Sans Serif", FontFamilySans},
    {"Microsoft Sans Serif", FontFamilySans},
    {"MS Shell Dlg", FontFamilySans},
    {"MS Shell Dlg 2", FontFamilySans},
    {"Arial", FontFamilySans},
    {"Arial Narrow", FontFamilySans},
    {"Arial Black", FontFamilySans},
    {"Tahoma", FontFamilySans},
    {"Verdana", FontFamilySans},
    {"Segoe UI", FontFamilySans},
    {"Helvetica", FontFamilySans},
    {"System", FontFamilySans},
    {"Small Fonts", FontFamilySans},
    {"Default", FontFamilySans},
    {"Calibri", FontFamilySans},
    {"Trebuchet MS", FontFamilySans},
    {"Times New Roman", FontFamilySerif},
    {"Times", FontFamilySerif},
    {"MS Serif", FontFamilySerif},
    {"Georgia", FontFamilySerif},
    {"Garamond", FontFamilySerif},
    {"Cambria", FontFamilySerif},
    {"Courier New", FontFamilyMono},
    {"Courier", FontFamilyMono},
    {"Lucida Console", FontFamilyMono},
    {"Consolas", FontFamilyMono},
    {"Fixedsys", FontFamilyMono},
    {"Terminal", FontFamilyMono},
    {"宋体", FontFamilyChinese},
    {"SimSun", FontFamilyChinese},
    {"新宋体", FontFamilyChinese},
    {"NSimSun", FontFamilyChinese},
    {"微软雅黑", FontFamilyChinese},
    {"Microsoft YaHei", FontFamilyChinese},
    {"黑体", FontFamilyChinese},
    {"SimHei", FontFamilyChinese},
    {"楷体", FontFamilyChinese},
    {"楷体_GB2312", FontFamilyChinese},
    {"KaiTi", FontFamilyChinese},
    {"仿宋", FontFamilyChinese},
    {"FangSong", FontFamilyChinese},
    {"细明体", FontFamilyChinese},
    {"MingLiU", FontFamilyChinese},
    {"新細明體", FontFamilyChinese},
    {"PMingLiU", FontFamilyChinese},
    {"Microsoft JhengHei", FontFamilyChinese},
};

// LOGFONT pitch-and-family bits (low two bits pitch, high nibble family).
constexpr Byte FixedPitchBit = 1;
constexpr Byte FamilyMask = 0xF0;
constexpr Byte FamilyRoman = 0x10;
constexpr Byte FamilyModern = 0x30;

// Character sets whose text the Latin faces cannot show.
bool IsChineseCharSet(Byte charSet)
{
    return charSet == 134 /* GB2312 */ || charSet == 136 /* CHINESEBIG5 */;
}

QString NormalisedFace(const String& faceName)
{
    QString face = QString::fromUtf8(faceName.data(), qsizetype(faceName.size())).trimmed();
    if (face.startsWith(u'@'))
        face.remove(0, 1);
    return face.trimmed();
}

bool IsInstalledFamily(const QString& face)
{
    // Read once: fonts are made for every rotated label, and the installed
    // families do not change while the program runs. A test machine has only
    // the fonts the setup script installs; a developer's machine may have
    // more, which only matters for names outside the table. An empty answer
    // (asked before the application object exists) is not kept.
    static QSet<QString> families;
    if (families.isEmpty())
        for (const QString& family : QFontDatabase::families())
            families.insert(family.toLower());
    return families.contains(face.toLower());
}

} // namespace

QString SubstituteFontFamily(const String& faceName, Byte pitchAndFamily, Byte charSet)
{
    const QString face = NormalisedFace(faceName);
    for (const TFontSubstitute& entry : FontSubstitutes) {
        const QString known = QString::fromUtf8(entry.Face.data(), qsizetype(entry.Face.size()));
        if (face.compare(known, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.Family);
    }
    if (!face.isEmpty() && IsInstalledFamily(face))
        return face;
    if (IsChineseCharSet(charSet))
        return QString::fromLatin1(FontFamilyChinese);
    if ((pitchAndFamily & FixedPitchBit) != 0 || (pitchAndFamily & FamilyMask) == FamilyModern)
        return QString::fromLatin1(FontFamilyMono);
    if ((pitchAndFamily & FamilyMask) == FamilyRoman)
        return QString::fromLatin1(FontFamilySerif);
    return QString::fromLatin1(FontFamilySans);
}

QStringList FontFamilyChain(const String& faceName, Byte pitchAndFamily, Byte charSet,
                            bool antialiased)
{
    const QString chinese = QString::fromLatin1(FontFamilyChinese);
    const QString drawn =
        QString::fromLatin1(antialiased ? FontFamilyChinese : FontFamilyChineseSharp);
    const QString family = SubstituteFontFamily(faceName, pitchAndFamily, charSet);
    if (family.compare(chinese, Qt::CaseInsensitive) == 0)
        return {drawn};
    return {family, drawn};
}
