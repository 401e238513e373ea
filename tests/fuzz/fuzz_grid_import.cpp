// Pasted bytes from anywhere into a grid over a small memory table, by the
// text reader or the typed interchange reader: no crash, no hang, and a
// format error changes nothing (the rules in ImportFuzzCheck.h).

#include "../grid/impexp/ImportFuzzCheck.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"

#include <QApplication>

#include <cstdlib>

namespace {

struct TTarget {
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
        auto* form = new TForm(nullptr);
        t.Grid = new TDBGridEh(form);
        t.Grid->SetParent(form);
        t.Table = new TMemoryDataSet(form);
        DefineFuzzTable(t.Table);
        t.Table->Open();
        auto* source = new TDataSource(form);
        source->SetDataSet(t.Table);
        t.Grid->SetDataSource(source);
        return t;
    }();
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    if (!CheckImportInput(Target().Grid, Target().Table, data, size))
        std::abort();
    return 0;
}
