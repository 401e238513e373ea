#pragma once
// One input of the import readers' fuzzing, shared by the fuzz target and
// the mutation test: the first byte picks the reader (even: text, odd: the
// typed interchange format), the rest is the stream. The table is reset to
// two records first. A format error must leave every record as it was and
// the table browsing; any other escape is a fault.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhImpExp.h"
#include "grid/Ririredovov.h"
#include "platform/db/DB.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Fields A integer, F float, S string(20), D date and time.
inline void DefineFuzzTable(TMemoryDataSet* Table)
{
    Table->GetFieldDefs()->Add("A", ftInteger);
    Table->GetFieldDefs()->Add("F", ftFloat);
    Table->GetFieldDefs()->Add("S", ftString, 20);
    Table->GetFieldDefs()->Add("D", ftDateTime);
}

inline std::vector<String> FuzzRows(TDataSet* Table)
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

// False when the input broke a rule. Failing values are answered by the
// caller's message dialog handler.
inline bool CheckImportInput(TCustomDBGridEh* Grid, TMemoryDataSet* Table, const std::uint8_t* Data,
                             std::size_t Size)
{
    if (Size == 0)
        return true;
    if (Table->GetState() != dsBrowse)
        Table->Cancel();
    Table->EmptyDataSet();
    Table->AppendRecord({1, 1.5, "a", 0.0});
    Table->AppendRecord({2, 2.5, "b", 1.0});
    const std::vector<String> before = FuzzRows(Table);
    Table->First();

    const bool text = Data[0] % 2 == 0;
    TStringStream stream(String(reinterpret_cast<const char*>(Data) + 1, Size - 1));
    try {
        ReadDBGridEhFromImportStream(text ? ImportClassEh<TDBGridEhImportAsText>
                                          : ImportClassEh<TDBGridEhImportAsVCLDBIF>,
                                     Grid, &stream, false);
    } catch (const Exception& e) {
        const String expected =
            text ? String("TDBGridEhImportAsText.CheckState: ") + _SInvalidTextFormatEh
                 : String("TDBGridEhImportAsVCLDBIF.ReadPrefix: ") + _SInvalidVCLDBIFFormatEh;
        return e.GetMessage() == expected && Table->GetState() == dsBrowse &&
               FuzzRows(Table) == before;
    }
    return true;
}
