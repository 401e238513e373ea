// Pasted bytes from anywhere: the text reader (first byte even) or the
// typed interchange reader (odd) imports the rest into a grid over a small
// memory table. Neither may crash or hang; a format error leaves every
// record as it was, and nothing else may escape.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhImpExp.h"
#include "grid/Ririredovov.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/db/DB.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct TTarget {
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TMemoryDataSet* Table = nullptr;
};

TTarget& Target()
{
    static TTarget t = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_grid_import";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives as long as the process
        // Failing values are skipped, as a user answering Yes would.
        SetMessageDlgHandler([](const TMessageDlgRequest&) { return mrYes; });
        TTarget t;
        t.Form = new TForm(nullptr);
        t.Grid = new TDBGridEh(t.Form);
        t.Grid->SetParent(t.Form);
        t.Table = new TMemoryDataSet(t.Form);
        t.Table->GetFieldDefs()->Add("A", ftInteger);
        t.Table->GetFieldDefs()->Add("F", ftFloat);
        t.Table->GetFieldDefs()->Add("S", ftString, 20);
        t.Table->GetFieldDefs()->Add("D", ftDateTime);
        t.Table->Open();
        auto* source = new TDataSource(t.Form);
        source->SetDataSet(t.Table);
        t.Grid->SetDataSource(source);
        return t;
    }();
    return t;
}

std::vector<String> Rows(TDataSet* Table)
{
    std::vector<String> rows;
    for (Table->First(); !Table->GetEof(); Table->Next()) {
        String row;
        for (Integer i = 0; i < Table->GetFields()->GetCount(); ++i)
            row += Table->GetFields()->GetFields(i)->GetAsString() + "|";
        rows.push_back(row);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    TTarget& t = Target();
    if (t.Table->GetState() != dsBrowse)
        t.Table->Cancel();
    t.Table->EmptyDataSet();
    t.Table->AppendRecord({1, 1.5, "a", 0.0});
    t.Table->AppendRecord({2, 2.5, "b", 1.0});
    t.Table->First();
    const std::vector<String> before = Rows(t.Table);
    t.Table->First();

    const bool text = data[0] % 2 == 0;
    TStringStream stream(String(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        ReadDBGridEhFromImportStream(text ? ImportClassEh<TDBGridEhImportAsText>
                                          : ImportClassEh<TDBGridEhImportAsVCLDBIF>,
                                     t.Grid, &stream, false);
    } catch (const Exception& e) {
        const String expected = text ? String("TDBGridEhImportAsText.CheckState: ") +
                                           _SInvalidTextFormatEh
                                     : String("TDBGridEhImportAsVCLDBIF.ReadPrefix: ") +
                                           _SInvalidVCLDBIFFormatEh;
        if (e.GetMessage() != expected || t.Table->GetState() != dsBrowse ||
            Rows(t.Table) != before)
            std::abort();
    }
    return 0;
}
