#include "grid/DBGridEhImpExp/Clipboard.h"

#include "grid/DBGridEh/TextOutput.h"
#include "grid/DBGridEhImpExp/CopySnapshot.h"
#include "grid/DBGridEhImpExp/Interchange.h"
#include "grid/DBGridEhImpExp/RtfExport.h"
#include "grid/DBGridEhImpExp/TextExport.h"
#include "grid/DoRirUDA.h"
#include "platform/rtl/Streams.h"
#include "grid/Ririredovov.h"
#include "platform/controls/Clipbrd.h"
#include "platform/controls/Dialogs.h"
#include "platform/db/DB.h"
#include "platform/db/DBConsts.h"

#include <cstring>
#include <memory>

UINT CF_VCLDBIF = RegisterClipboardFormat("VCLDBIF");

Int64 DBGridEhCopyAllFormatsLimit = 16 * 1024 * 1024;

namespace {

const UINT CF_CSV = RegisterClipboardFormat("Csv");
const UINT CF_RICH_TEXT_FORMAT = RegisterClipboardFormat("Rich Text Format");
const UINT CF_VCLDBIF_KINDS = RegisterClipboardFormat("VCLDBIF kinds");

// Opens the clipboard for the whole of one command; the nested opens of
// each placement then land together.
class TClipboardOpen {
public:
    TClipboardOpen() { Clipboard()->Open(); }
    ~TClipboardOpen() { Clipboard()->Close(); }
    TClipboardOpen(const TClipboardOpen&) = delete;
    TClipboardOpen& operator=(const TClipboardOpen&) = delete;
};

// The wait cursor for the whole of one command.
class THourglass {
public:
    THourglass() { PushHourglassCursor(); }
    ~THourglass() { PopHourglassCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

TDataSet* DataSetOf(TCustomDBGridEh* Grid)
{
    TDataSource* source = Grid->GetDataSource();
    return source ? source->GetDataSet() : nullptr;
}

// One rendering: the export of the grid, a 0 after it when Terminate.
void ExportAndPlace(TDBGridEhExportClass Class, TCustomDBGridEh* Grid, bool AllRecords,
                    TStringStream& Stream, UINT Format, bool Terminate)
{
    Stream.SetSize(0);
    WriteDBGridEhToExportStream(Class, Grid, &Stream, AllRecords);
    // A string's bytes are always followed by a 0: no growth for one byte.
    const String& bytes = Stream.GetDataString();
    Clipboard()->SetBuffer(static_cast<Word>(Format), bytes.c_str(),
                           static_cast<Integer>(bytes.size() + (Terminate ? 1 : 0)));
}

// Copies the clipboard's block of the format into the stream; false when
// the clipboard does not hold it.
bool ReadBlock(Word Format, TStream& Stream)
{
    if (!Clipboard()->HasFormat(Format))
        return false;
    const HANDLE block = Clipboard()->GetAsHandle(Format);
    if (!block)
        return true;
    if (const void* bytes = GlobalLock(block)) {
        Stream.WriteBuffer(bytes, static_cast<Integer>(GlobalSize(block)));
        GlobalUnlock(block);
    }
    return true;
}

// Clears the cells of the current record in the columns that can take it.
void ClearRecordCells(TColumnsEhList& Columns)
{
    for (Integer i = 0; i < Columns.GetCount(); ++i) {
        TColumnEh* column = Columns[i];
        if (!column->CanModify(false))
            continue;
        TField* target = ImportTargetFieldEh(column);
        if (target && EditImportTargetEh(target))
            target->Clear();
    }
}

} // namespace

void DBGridEh_DoCopyAction(TCustomDBGridEh* Grid, bool AllRecords)
{
    THourglass wait;
    TClipboardOpen open;
    TRestoreStepsEh restore;
    DisableControlsEh(restore, DataSetOf(Grid));

    // The text, written where the clipboard keeps it: a copy of a million
    // records holds it once. The desktop offers it to every program. The
    // same walk keeps what the other renderings need beyond the text.
    auto shot = std::make_shared<TDBGridEhCopySnapshot>();
    {
        TClipboardTextStream text;
        TDBGridEhCopyRecorder recorder(*shot, DBGridEhCopyAllFormatsLimit);
        recorder.SetDBGrid(Grid);
        recorder.ExportToStream(&text, AllRecords);
        if (text.GetSize() > DBGridEhCopyAllFormatsLimit)
            shot->Complete = false;
        Clipboard()->SetAsText(text);
    }
    if (!shot->Complete) {
        restore.Finish();
        return;
    }

    // The other renderings are made when a program asks for them, from the
    // snapshot and the text: most pastes want one of them, or none.
    // Each is written straight into the block the clipboard keeps.
    using TOut = TClipboardTextStream;
    Clipboard()->SetDelayed(static_cast<Word>(CF_CSV), [shot](std::string_view Text, TOut& Out) {
        CsvOfCopyEh(*shot, Text, &Out);
    });
    if (shot->RtfKnown) {
        Clipboard()->SetDelayed(static_cast<Word>(CF_RICH_TEXT_FORMAT),
                                [shot](std::string_view Text, TOut& Out) { RtfOfCopyEh(*shot, Text, &Out); });
    } else {
        // Cell events or a title of several rows: the RTF is made now.
        TStringStream stream;
        ExportAndPlace(ExportClassEh<TDBGridEhExportAsRTF>, Grid, AllRecords, stream,
                       CF_RICH_TEXT_FORMAT, true);
    }
    Clipboard()->SetDelayed(static_cast<Word>(CF_VCLDBIF), [shot](std::string_view Text, TOut& Out) {
        InterchangeOfCopyEh(*shot, Text, &Out);
    });
    const String kinds = shot->DoubleKinds + shot->Reals;
    Clipboard()->SetBuffer(static_cast<Word>(CF_VCLDBIF_KINDS), kinds.data(),
                           static_cast<Integer>(kinds.size()));
    restore.Finish();
}

void DBGridEh_DoPasteAction(TCustomDBGridEh* Grid, bool AllRecords)
{
    TClipboardOpen open;
    TMemoryStream stream;
    if (ReadBlock(static_cast<Word>(CF_VCLDBIF), stream)) {
        TStringStream kinds;
        ReadBlock(static_cast<Word>(CF_VCLDBIF_KINDS), kinds);
        TDBGridEhImportAsVCLDBIF importer;
        importer.SetDoubleKinds(kinds.GetDataString());
        importer.SetDBGrid(Grid);
        stream.SetPosition(0);
        importer.ImportFromStream(&stream, AllRecords);
        return;
    }
    if (!ReadBlock(CF_TEXT, stream))
        return;
    stream.SetPosition(0);
    ReadDBGridEhFromImportStream(ImportClassEh<TDBGridEhImportAsText>, Grid, &stream, AllRecords);
}

void DBGridEh_DoCutAction(TCustomDBGridEh* Grid, bool AllRecords)
{
    DBGridEh_DoCopyAction(Grid, AllRecords);
    DBGridEh_DoDeleteAction(Grid, AllRecords);
}

void DBGridEh_DoDeleteAction(TCustomDBGridEh* Grid, bool AllRecords)
{
    TDBGridEhSelection* selection = Grid->GetSelection();
    const TDBGridEhSelectionType type = AllRecords ? gstAll : selection->GetSelectionType();
    TDataSet* dataSet = DataSetOf(Grid);
    if (type == gstNon || !dataSet)
        return;

    String question;
    if (type == gstRecordBookmarks)
        question = selection->GetRows()->GetCount() >= 2 ? SDeleteMultipleRecordsQuestion
                                                         : SDeleteRecordQuestion;
    else if (type == gstRectangle)
        question = _SClearSelectedCellsEh;
    if (!question.empty() && Grid->GetOptions().Contains(dgConfirmDelete) &&
        MessageDlg(question, mtConfirmation, mbOKCancel, 0) == mrCancel)
        return;

    Grid->SaveBookmark();
    TRestoreStepsEh restore;
    DisableControlsEh(restore, dataSet);
    switch (type) {
    case gstRecordBookmarks: {
        TBookmarkListEh* rows = selection->GetRows();
        const Integer count = rows->GetCount();
        for (Integer i = 0; i < count; ++i) {
            dataSet->GotoBookmark(rows->GetItem(i));
            dataSet->Delete();
        }
        selection->Clear();
        break;
    }
    case gstRectangle: {
        TDBGridEhSelectionRect* rect = selection->GetRect();
        TColumnsEhList columns;
        RectangleColumnsEh(Grid, columns);
        const TBookmark bottom = rect->GetBottomRow();
        dataSet->GotoBookmark(rect->GetTopRow());
        while (!dataSet->GetEof()) {
            ClearRecordCells(columns);
            if (DataSetCompareBookmarks(dataSet, dataSet->GetBookmark(), bottom) == 0)
                break;
            dataSet->Next();
        }
        Grid->RestoreBookmark();
        break;
    }
    case gstColumns:
        dataSet->First();
        while (!dataSet->GetEof()) {
            ClearRecordCells(*selection->GetColumns());
            dataSet->Next();
        }
        Grid->RestoreBookmark();
        break;
    default:
        dataSet->First();
        while (!dataSet->IsEmpty())
            dataSet->Delete();
        break;
    }
    restore.Finish();
}
