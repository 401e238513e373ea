#include "app/StoredLines.h"

#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StringList.h"

namespace {

// A line quoted in a message is cut after this many characters: a box laying
// out a megabyte of text held start-up for most of a minute.
constexpr std::size_t QuotedCharacters = 40;

// The line's first QuotedCharacters characters (UTF-8, never half of one)
// and "…"; a shorter line whole.
String QuotedStart(const String& line)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < line.size(); ++characters) {
        if (characters == QuotedCharacters)
            return line.substr(0, end) + "…";
        ++end;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            ++end; // the rest of this character
    }
    return line;
}

} // namespace

bool TStoredLines::Load(const String& path)
{
    FPath = path;
    FLines.clear();
    String text, reason;
    switch (ReadWholeFile(path, text, reason)) {
    case TFileRead::Missing:
        return false;
    case TFileRead::Unreadable:
        throw EFOpenError(Format(SFOpenError, {path}) + ": " + reason);
    case TFileRead::Read:
        break;
    }
    // Split as TStringList splits a file, so every reader sees the same lines.
    TStringList lines;
    lines.SetTextStr(text);
    for (Integer i = 0; i < lines.GetCount(); ++i)
        FLines.push_back(lines.Get(i));
    return true;
}

String TStoredLines::LinePrefix(Integer index) const
{
    return FPath + " line " + IntToStr(index + 1) + ": ";
}

const String& TStoredLines::Get(Integer index) const
{
    if (index < 0 || index >= Count())
        throw EListError(LinePrefix(index) + "missing");
    return FLines[static_cast<std::size_t>(index)];
}

Extended TStoredLines::Number(Integer index) const
{
    const String& line = Get(index);
    try {
        return StrToFloat(line);
    } catch (const EConvertError& e) {
        String message = e.GetMessage();
        const String whole = "'" + line + "'";
        const std::size_t at = message.find(whole);
        if (at != String::npos)
            message.replace(at, whole.size(), "'" + QuotedStart(line) + "'");
        throw EConvertError(LinePrefix(index) + message);
    }
}

String WriteRefusalText(const String& path, const String& reason, bool english)
{
    return english ? "Cannot write file " + path + ": " + reason
                   : "无法写入文件 " + path + "：" + reason;
}
