// The record table to a spreadsheet workbook through the automation object:
// SN, Time and the channels of the table range, every row of DataTab.

#include "app/MainApp.h"

#include "app/SharedState.h"
#include "app/StoredLines.h"
#include "platform/controls/Application.h"
#include "platform/controls/Screen.h"
#include "platform/devices/ComObj.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <optional>

namespace {

// The sheet column of grid column j: SN 1, Time 2, channel k of the table
// range at k - first + 3; 0 for a channel outside it. The range is taken
// within 1 .. 60 as the grid's columns are, so a stored 0 .. 70 neither
// leaves a column empty nor shifts the channels.
Integer ExportColumn(Integer j, const std::vector<Integer>& channels)
{
    if (j < 2)
        return j + 1;
    const Integer channel = j - 1;
    if (channels.empty() || channel < channels.front() || channel > channels.back())
        return 0;
    return channel - channels.front() + 3;
}

// The wait cursor for a scope, the cursor before it back after it.
class TWaitCursor {
public:
    TWaitCursor() : FSaved(Screen->GetCursor()) { Screen->SetCursor(crHourGlass); }
    ~TWaitCursor() { Screen->SetCursor(FSaved); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TCursor FSaved;
};

} // namespace

void TFormMain::Button1Click(TObject*)
{
    if (!SaveDialog1->Execute())
        return;
    const String name = SaveDialog1->GetFileName();
    try {
        ExportToExcel(DBGridEh1, name);
    } catch (const EOleException& e) {
        // The workbook says "... cannot save <name>: <the system's reason>";
        // the box says it in the station's language around the reason.
        const String message = e.GetMessage();
        const String said = "cannot save " + name + ": ";
        const std::size_t at = message.find(said);
        const String reason = at == String::npos ? message : message.substr(at + said.size());
        if (LanguageFlag == 1)
            Application->MessageBox("Cannot save the data to " + name + ": " + reason,
                                    "Save error", MB_ICONERROR);
        else
            Application->MessageBox("数据保存失败！" + WriteRefusalText(name, reason, false),
                                    "保存数据错误", MB_ICONERROR);
    }
}

void TFormMain::ExportToExcel(TDBGridEh* Grid, const String& FileName)
{
    TDataSet* table = Grid->GetDataSource() ? Grid->GetDataSource()->GetDataSet() : nullptr;
    if (!table || !table->GetActive())
        return;
    Variant app;
    try {
        app = CreateOleObject("Excel.Application");
    } catch (...) {
        Application->MessageBox("启动 Excel 出错, 可能是没有安装Excel.", "保存数据错误", MB_ICONERROR);
        return;
    }
    // The rows are written in one go: the wait cursor shows until the
    // workbook is saved, the box after it has the usual one.
    std::optional<TWaitCursor> waiting(std::in_place);
    app.OlePropertySet("Visible", false);
    app.OlePropertyGet("Workbooks").OleProcedure("Add", 1);
    Variant sheet = app.OlePropertyGet("ActiveWorkbook").OlePropertyGet("Sheets", 1);
    sheet.OleProcedure("Select");
    sheet.OlePropertyGet("Cells").OleProcedure("Select");
    Variant font = app.OlePropertyGet("Selection").OlePropertyGet("Font");
    font.OlePropertySet("Size", Grid->GetFont()->GetSize());
    font.OlePropertySet("Name", Grid->GetFont()->GetName());
    font.OlePropertySet("FontStyle", "常规");
    sheet.OlePropertyGet("Cells", 1, 1).OleProcedure("Select");

    TDBGridColumnsEh* columns = Grid->GetColumns();
    const Integer rows = std::max(table->GetRecordCount() + 1, 2);
    const Integer cols = std::max(columns->GetCount(), 1);
    for (Integer i = 0; i < cols && i < columns->GetCount(); ++i)
        app.OlePropertyGet("Columns", i + 1)
            .OlePropertySet("ColumnWidth", columns->GetColumn(i)->GetWidth() / 7);

    // The exported grid columns with their sheet columns, in grid order.
    const std::vector<Integer> channels = TableChannels(TableFrom, TableTo);
    std::vector<std::pair<TColumnEh*, Integer>> placed;
    for (Integer j = 0; j < columns->GetCount(); ++j)
        if (const Integer x = ExportColumn(j, channels))
            placed.emplace_back(columns->GetColumn(j), x);

    for (const auto& [column, x] : placed) {
        app.OlePropertyGet("Rows", 1).OlePropertySet("RowHeight", 20);
        Variant cell = sheet.OlePropertyGet("Cells", 1, x);
        cell.OlePropertySet("Value", column->GetFieldName());
        Variant interior = cell.OlePropertyGet("Interior");
        interior.OlePropertySet("ColorIndex", 15);
        interior.OlePropertySet("Pattern", 1);
        interior.OlePropertySet("PatternColorIndex", -4105);
        cell.OlePropertySet("HorizontalAlignment", 3);
    }

    // The walk moves the current row through the table: the grid follows
    // it once, at the end, not at every row.
    std::vector<TField*> fields;
    for (const auto& entry : placed)
        fields.push_back(table->FieldByName(entry.first->GetFieldName()));
    table->DisableControls();
    try {
        table->First();
        for (Integer r = 0; r <= rows - 2; ++r) {
            app.OlePropertyGet("Rows", r + 2).OlePropertySet("RowHeight", 16);
            for (std::size_t c = 0; c < placed.size(); ++c) {
                Variant cell = sheet.OlePropertyGet("Cells", r + 2, placed[c].second);
                cell.OlePropertySet("Value", fields[c]->GetAsString());
                cell.OlePropertySet("HorizontalAlignment", 3);
            }
            table->Next();
        }
    } catch (...) {
        table->EnableControls();
        throw;
    }
    table->EnableControls();

    app.OlePropertyGet("ActiveWorkbook").OleProcedure("SaveAs", FileName);
    app.OleProcedure("Quit");
    sheet = Variant();
    app = Variant();
    waiting.reset();
    if (LanguageFlag == 0)
        Application->MessageBox("数据保存成功！", "数据保存", MB_ICONINFORMATION);
    else if (LanguageFlag == 1)
        Application->MessageBox("save success！", "Save", MB_ICONINFORMATION);
}
