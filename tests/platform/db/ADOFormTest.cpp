// The connection and the table as the station's form description declares
// them: published properties, the table's persistent fields, and opening
// while the description is read.

#include "platform/db/ADODB.h"

#include "ADOTestFiles.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Streaming.h"
#include "platform/db/FieldKinds.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two routes to the same published properties are tested: a textual component description read
// into a module, and calls that set one property at a time by its name. The first route creates a
// real temporary database, streams the text into this module, checks the bound members and the
// open table, then turns the module back into text. The second needs no database file, as it never
// opens the connection.
class TADOTestModule : public TComponent {
    STATION_CLASS(TADOTestModule, TComponent)

public:
    explicit TADOTestModule(TComponent* AOwner) : TComponent(AOwner) {}
    static void Publish(TPublisher<TADOTestModule>& p)
    {
        // These names equal the object names in ModuleText, which is how the streamed objects
        // become reachable through the typed members.
        STATION_FIELD(p, ADOConnection1);
        STATION_FIELD(p, ADOTable1);
        STATION_FIELD(p, ADOTable1SN);
        STATION_FIELD(p, ADOTable1Time);
        STATION_FIELD(p, ADOTable1C1);
    }
    // Hands on only components that report no parent; one that has a parent is left for that
    // parent to list, as the fields nested under the table are in the text.
    void GetChildren(TGetChildProc Proc, TComponent*) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (!GetComponents(i)->HasParent())
                Proc(GetComponents(i));
    }

    TADOConnection* ADOConnection1 = nullptr;
    TADOTable* ADOTable1 = nullptr;
    TIntegerField* ADOTable1SN = nullptr;
    TWideStringField* ADOTable1Time = nullptr;
    TWideStringField* ADOTable1C1 = nullptr;
};

String ModuleText(const String& file)
{
    // Connected and Active stand before the connection string, the table name and the fields they
    // depend on, so opening can succeed only once the rest has been read. The path goes in
    // unescaped and must hold no single quote or semicolon.
    return "object Module1: TADOTestModule\n"
           "  object ADOConnection1: TADOConnection\n"
           "    Connected = True\n"
           "    ConnectionString = 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
           file +
           ";'\n"
           "    KeepConnection = False\n"
           "    LoginPrompt = False\n"
           "  end\n"
           "  object ADOTable1: TADOTable\n"
           "    Active = True\n"
           "    Connection = ADOConnection1\n"
           "    CursorType = ctStatic\n"
           "    TableName = 'DataTab'\n"
           "    object ADOTable1SN: TIntegerField\n"
           "      FieldName = 'SN'\n"
           "    end\n"
           "    object ADOTable1Time: TWideStringField\n"
           "      DisplayWidth = 12\n"
           "      FieldName = 'Time'\n"
           "      Size = 50\n"
           "    end\n"
           "    object ADOTable1C1: TWideStringField\n"
           "      DisplayLabel = '1#'\n"
           "      FieldName = 'C1'\n"
           "      Size = 50\n"
           "    end\n"
           "  end\n"
           "end\n";
}

TEST(ADOFormTest, DescriptionSetsPropertiesBindsPersistentFieldsAndOpens)
{
    TADOTempFolder folder;
    const String file = folder.File("Db.mdb");
    // The table and its row have to exist before the description is read, since reading it opens
    // both components.
    ADORawExec(file, ADOStationTableSql());
    ADORawExec(file, "INSERT INTO DataTab (SN, [Time], C1) VALUES (7, 'now', '0.5')");

    auto module = std::make_unique<TADOTestModule>(nullptr);
    TStringStream stream(ModuleText(file));
    ReadComponentFromStream(&stream, module.get());

    TADOConnection* connection = module->ADOConnection1;
    TADOTable* table = module->ADOTable1;
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(connection->GetLoginPrompt());
    EXPECT_FALSE(connection->GetKeepConnection());
    // The text never sets Provider itself; the value is the first part of ConnectionString.
    EXPECT_EQ(connection->GetProvider(), u"Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(table->GetConnection(), connection);
    EXPECT_EQ(table->GetCursorType(), ctStatic);
    EXPECT_EQ(table->GetTableName(), u"DataTab");
    EXPECT_TRUE(connection->GetConnected());
    ASSERT_TRUE(table->GetActive());
    // Only the declared fields, bound to their columns.
    EXPECT_EQ(table->GetFieldCount(), 3);
    // Compares pointers: the lookup must return the declared object, not a second field made for
    // the same column.
    EXPECT_EQ(table->FieldByName("SN"), module->ADOTable1SN);
    EXPECT_EQ(module->ADOTable1SN->GetAsInteger(), 7);
    EXPECT_EQ(module->ADOTable1Time->GetAsString(), "now");
    EXPECT_EQ(module->ADOTable1C1->GetDisplayLabel(), "1#");
    EXPECT_EQ(module->ADOTable1C1->GetAsString(), "0.5");

    // Written back out, the description keeps what was set (not Provider,
    // which lives in the connection string).
    const String text = ComponentToText(module.get());
    EXPECT_NE(text.find("LoginPrompt = False"), String::npos) << text;
    EXPECT_NE(text.find("CursorType = ctStatic"), String::npos) << text;
    EXPECT_NE(text.find("Connection = ADOConnection1"), String::npos) << text;
    // The space matters: the connection string written out contains "Provider=" without one, so
    // only a separate property line would match.
    EXPECT_EQ(text.find("Provider ="), String::npos) << text;
    table->Close();
    EXPECT_FALSE(connection->GetConnected()); // KeepConnection is off
}

TEST(ADOFormTest, PublishedPropertiesAreReachableByName)
{
    TComponent owner(nullptr);
    // Both objects belong to owner, which frees whatever is left at the end of the test.
    auto* connection = new TADOConnection(&owner);
    auto* table = new TADOTable(&owner);
    // A Boolean is set through its ordinal, so 0 is False.
    SetOrdProp(connection, "LoginPrompt", 0);
    SetEnumProp(connection, "Mode", "cmRead");
    SetOrdProp(connection, "CommandTimeout", 5);
    SetWideStrProp(connection, "ConnectionString", u"Data Source=x.db");
    SetObjectProp(table, "Connection", connection);
    SetWideStrProp(table, "TableName", u"DataTab");
    SetEnumProp(table, "CursorType", "ctStatic");
    EXPECT_FALSE(connection->GetLoginPrompt());
    EXPECT_EQ(connection->GetMode(), cmRead);
    EXPECT_EQ(connection->GetCommandTimeout(), 5);
    EXPECT_EQ(connection->GetDataSource(), "x.db");
    EXPECT_EQ(table->GetConnection(), connection);
    EXPECT_EQ(table->GetTableName(), u"DataTab");
    EXPECT_EQ(table->GetCursorType(), ctStatic);
    // Freeing the connection leaves the table without one.
    delete connection;
    // The table outlives the connection here, so a stale pointer would show as non-null.
    EXPECT_EQ(table->GetConnection(), nullptr);
}

} // namespace
