#pragma once
// A form holding a data-aware grid with stored columns A, B and C over a
// memory table, and the filer's round trip as plain calls.

#include "grid/DBGridEh.h"
#include "grid/PropFilerEh.h"
#include "platform/classes/StreamingText.h"
#include "platform/controls/Forms.h"
#include "platform/controls/TestHarness.h"
#include "platform/db/DB.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Controls hide SetName; the filer finds components by it.
inline void NameComponent(TComponent* Component, const char* Name)
{
    Component->SetName(Name);
}

// The bytes the filer writes for Owner and the paths, in the list's order.
inline String SaveProps(TComponent* Owner, std::initializer_list<const char*> Paths)
{
    TStringList list;
    for (const char* path : Paths)
        list.Add(path);
    TMemoryStream stream;
    TPropWriterEh writer(&stream);
    writer.WriteOwnerProperties(Owner, &list);
    return String(static_cast<const char*>(stream.GetMemory()),
                  static_cast<std::size_t>(stream.GetSize()));
}

inline void LoadProps(TComponent* Owner, const String& Bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
    stream.SetPosition(0);
    TPropReaderEh reader(&stream);
    reader.ReadOwnerProperties(Owner);
}

// The stream as a form description.
inline String PropsAsText(const String& Bytes)
{
    TStringStream in(Bytes);
    TStringStream out;
    ObjectBinaryToText(&in, &out);
    return out.GetDataString();
}

class TPropFilerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Grid = static_cast<TDBGridEh*>(Form->FindComponent("Grid1"));
        Table = static_cast<TMemoryDataSet*>(Form->FindComponent("Table1"));
    }
    void TearDown() override
    {
        delete Form;
        Harness.ProcessMessages();
    }
    // A form like the fixture's own, to restore into.
    static TForm* MakeForm()
    {
        auto* form = new TForm(nullptr);
        NameComponent(form, "Form1");
        form->SetBounds(40, 40, 520, 320);
        auto* grid = new TDBGridEh(form);
        NameComponent(grid, "Grid1");
        grid->SetParent(form);
        grid->SetBounds(0, 0, 500, 300);
        auto* table = new TMemoryDataSet(form);
        NameComponent(table, "Table1");
        for (const char* name : {"A", "B", "C"})
            table->GetFieldDefs()->Add(name, ftInteger);
        table->Open();
        auto* source = new TDataSource(form);
        source->SetDataSet(table);
        grid->SetDataSource(source);
        for (const char* name : {"A", "B", "C"})
            grid->GetColumns()->Add()->SetFieldName(name);
        return form;
    }
    static String Order(TDBGridEh* Grid)
    {
        String order;
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            order += Grid->GetColumns()->GetColumn(i)->GetFieldName();
        return order;
    }

    TTestHarness Harness;
    TForm* Form = nullptr;
    TDBGridEh* Grid = nullptr;
    TMemoryDataSet* Table = nullptr;
};
