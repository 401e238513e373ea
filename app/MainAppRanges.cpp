/*
 * Takes the ranges typed for the two charts and the table, and keeps them in the display file.
 * Each submit checks its boxes first: a refused entry shows a message and changes nothing, an
 * accepted one is stored in the shared variables, applied to the screen and written out.
 * RewriteDisplayFile saves the boxes' text and not the parsed numbers, so one submit writes the
 * text of the other ranges' boxes too.
 */
#include "app/MainApp.h"

#include "app/SharedState.h"
#include "app/StoredLines.h"
#include "platform/controls/Application.h"
#include "platform/devices/ConfigDir.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

// ---- The display file ------------------------------------------------------------------

void TFormMain::RewriteDisplayFile()
{
    // Only a file that exists is rewritten, and only one that still reads:
    // a file that cannot be read is not replaced by what the boxes hold.
    const String path = DisplayFilePath();
    String text, reason;
    switch (ReadWholeFile(path, text, reason)) {
    case TFileRead::Missing:
        return;
    case TFileRead::Unreadable:
        throw EFOpenError(Format(SFOpenError, {path}) + ": " + reason);
    case TFileRead::Read:
        break;
    }
    // The read only proved the file present and readable; its contents are rebuilt in full from
    // the boxes.
    text.clear();
    // The line order is the file's layout: both chart ranges, the language, then the table range,
    // seven lines in all.
    for (TEdit* edit : {Edit61, Edit62, Edit67, Edit68})
        text += edit->GetText() + "\r\n";
    text += String(LanguageFlag == 1 ? "1" : "0") + "\r\n";
    text += Edit70->GetText() + "\r\n" + Edit71->GetText() + "\r\n";
    // Whole or not at all: a failed write keeps the old file.
    if (!WriteFileAtomically(path, text, reason))
        throw EFCreateError(WriteRefusalText(path, reason, LanguageFlag == 1));
}

// ---- Boxes -----------------------------------------------------------------------------------

void TFormMain::RangeBox()
{
    if (LanguageFlag == 0)
        Application->MessageBox("设置显示范围错误，请重新设置！", "显示范围", MB_ICONINFORMATION);
    else
        Application->MessageBox("Error setting display range！", "Display range",
                                MB_ICONINFORMATION);
}

void TFormMain::TableBox(bool outOfRange)
{
    if (LanguageFlag == 0)
        Application->MessageBox(outOfRange ? "设置表格显示范围错误，请重新设置！(1~60)"
                                           : "设置表格显示范围错误，请重新设置！",
                                "表格显示范围", MB_ICONINFORMATION);
    else
        Application->MessageBox(outOfRange ? "Error setting display range！(1~60)"
                                           : "Error setting display range！",
                                "Display range", MB_ICONINFORMATION);
}

// ---- Submits -------------------------------------------------------------------------------

namespace {

// Both boxes of a chart range in 0.1 um; false when either leaves the 32-bit
// range or the minimum is not below the maximum.
bool MainReadRange(TEdit* minimumBox, TEdit* maximumBox, Integer& minimum, Integer& maximum)
{
    const bool minimumFits = RangeUnits(minimumBox->GetText(), minimum);
    const bool maximumFits = RangeUnits(maximumBox->GetText(), maximum);
    return minimumFits && maximumFits && minimum < maximum;
}

} // namespace

void TFormMain::Button2Click(TObject*)
{
    // Parsed into locals, so a refused pair leaves Chart1Min and Chart1Max as they were.
    Integer minimum = 0, maximum = 0;
    if (!MainReadRange(Edit61, Edit62, minimum, maximum)) {
        RangeBox();
        return;
    }
    Chart1Min = minimum;
    Chart1Max = maximum;
    SetChartRange(1, minimum, maximum);
    RewriteDisplayFile();
}

void TFormMain::Button15Click(TObject*)
{
    Integer minimum = 0, maximum = 0;
    if (!MainReadRange(Edit67, Edit68, minimum, maximum)) {
        RangeBox();
        return;
    }
    Chart2Min = minimum;
    Chart2Max = maximum;
    SetChartRange(2, minimum, maximum);
    RewriteDisplayFile();
}

void TFormMain::Button10Click(TObject*)
{
    // Fractions are cut off, so 3.7 selects channel 3, while the box and the file keep 3.7. Text
    // that is no number raises before anything is changed.
    const Integer from = TruncToInteger32(StrToFloat(Edit70->GetText()));
    const Integer to = TruncToInteger32(StrToFloat(Edit71->GetText()));
    if (from < 1 || from > MainChannelCount || to < 1 || to > MainChannelCount) {
        TableBox(true);
        return;
    }
    // Equal ends pass and show a single channel.
    if (to < from) {
        TableBox(false);
        return;
    }
    // The display tick and new records also read these two, so they change only after both checks
    // have passed.
    TableFrom = from;
    TableTo = to;
    RewriteDisplayFile();
    ShowOnlyTableColumns(from, to);
}
