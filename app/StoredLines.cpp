#include "app/StoredLines.h"

#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StringList.h"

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
        throw EConvertError(LinePrefix(index) + e.GetMessage());
    }
}
