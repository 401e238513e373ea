#pragma once
// The lines of a file the station keeps beside it (set.txt, xs.txt), read
// whole, and the errors an operator can act on: each names the file and, for
// a line, the line as an editor numbers it (from 1).
//
//   the file is missing                      Load answers false: no error
//   a folder, no permission, an I/O error    "Cannot open file <path>: <reason>"
//   a line past the end                      "<path> line <n>: missing"
//   a number line that is no number          "<path> line <n>: '<text>' is not a
//                                             valid floating point value"; a text
//                                             over 40 characters as its first 40
//                                             and "…"
//   the file cannot be written              WriteRefusalText: "Cannot write file
//                                             <path>: <reason>", "无法写入文件
//                                             <path>：<reason>"

#include "platform/rtl/System.h"

#include <vector>

class TStoredLines {
public:
    // False when nothing is at `path`; EFOpenError for anything there that
    // does not read, a folder included. Lines split at CR, LF or CR LF.
    bool Load(const String& path);

    Integer Count() const { return static_cast<Integer>(FLines.size()); }
    // Line `index` (from 0); EListError past the end.
    const String& Get(Integer index) const;
    // StrToFloat of line `index`; its EConvertError names the file and line.
    Extended Number(Integer index) const;

private:
    String LinePrefix(Integer index) const;

    String FPath;
    std::vector<String> FLines;
};

// A refused write of a file the station keeps, in the station's language
// (English true for LanguageFlag 1), the system's reason after the name; the
// workbook's refusal says it the same way.
String WriteRefusalText(const String& path, const String& reason, bool english);
