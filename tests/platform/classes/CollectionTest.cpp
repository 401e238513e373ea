/*
 * Checks collections of items: ids and order, change reports, copying, moving between collections,
 * and name paths. A recording collection turns the Update and Notify hooks into lines of text, so
 * a test can compare exactly what was reported and in which order. The fixture adds a, b and c
 * before it connects the log, so its tests start with ids 0 to 2 and an empty log. A small host
 * component with a published collection serves the name tests.
 */
#include "platform/classes/Collection.h"

#include "ClassesTestSupport.h"
#include "platform/classes/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class TCnItem : public TCollectionItem {
    STATION_CLASS(TCnItem, TCollectionItem)

public:
    using TCollectionItem::TCollectionItem;
    // A plain field: writing it reports nothing, so tests can label items without adding lines to
    // the log.
    String FText;
    void Assign(TPersistent* Source) override
    {
        // The cast also gives null for a null Source, so missing and foreign sources both go to
        // the base class.
        if (auto* item = dynamic_cast<TCnItem*>(Source)) {
            FText = item->FText;
            return;
        }
        TCollectionItem::Assign(Source);
    }
};

// Serves as the wrong item class when a move between collections must be refused.
class TCnOtherItem : public TCollectionItem {
    STATION_CLASS(TCnOtherItem, TCollectionItem)

public:
    using TCollectionItem::TCollectionItem;
};

// Records what the collection reports.
class TCnRecorder : public TOwnedCollection {
    STATION_CLASS(TCnRecorder, TOwnedCollection)

public:
    explicit TCnRecorder(TPersistent* AOwner = nullptr)
        : TOwnedCollection(AOwner, TCnItem::StaticClass())
    {
    }
    // Stops recording before the base class removes the items, so tearing down adds no lines.
    ~TCnRecorder() override { FLog = nullptr; }

    TCnItem* At(Integer Index) const { return static_cast<TCnItem*>(GetItems(Index)); }
    // Borrowed, not owned; null switches recording off.
    std::vector<String>* FLog = nullptr;

protected:
    // A null Item means that the collection as a whole changed; otherwise the one changed item is
    // named by its text.
    void Update(TCollectionItem* Item) override
    {
        if (FLog)
            FLog->push_back(Item ? "update " + static_cast<TCnItem*>(Item)->FText : "update all");
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // Indexed by the notification value, so the order must match the enumeration.
        static const char* const names[] = {"added", "extracting", "deleting"};
        // Logs the id because a new item is announced before the test can give it a text.
        if (FLog)
            FLog->push_back(String(names[Action]) + " " + std::to_string(Item->GetID()));
    }
};

class TCnHost : public TComponent {
    STATION_CLASS(TCnHost, TComponent)

public:
    explicit TCnHost(TComponent* AOwner) : TComponent(AOwner) {}
    TCnRecorder* GetLines() const { return FLines.get(); }
    void SetLines(TCnRecorder* Value) { FLines->Assign(Value); }
    // Publishing the property gives the collection its name: its path "Host1.Lines" needs the
    // property that holds it.
    static void Publish(TPublisher<TCnHost>& p) { STATION_PROPERTY(p, Lines); }

private:
    std::unique_ptr<TCnRecorder> FLines = std::make_unique<TCnRecorder>(this);
};

class TCnCollection : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* text : {"a", "b", "c"})
            static_cast<TCnItem*>(FItems.Add())->FText = text;
        FItems.FLog = &FLog;
    }
    String Texts() const
    {
        String texts;
        for (Integer i = 0; i < FItems.GetCount(); ++i)
            texts += FItems.At(i)->FText;
        return texts;
    }

    // Declared before FItems and so destroyed after it, since FItems keeps a pointer to this log.
    std::vector<String> FLog;
    TCnRecorder FItems;
};

TEST_F(TCnCollection, AddInsertDeleteAndIds)
{
    EXPECT_EQ(FItems.GetCount(), 3);
    EXPECT_EQ(FItems.GetItemClass(), TCnItem::StaticClass());
    // Goes in front of b. The id is the next unused one, 3, and has nothing to do with the
    // position, 1.
    auto* inserted = static_cast<TCnItem*>(FItems.Insert(1));
    inserted->FText = "x";
    EXPECT_EQ(Texts(), "axbc");
    EXPECT_EQ(inserted->GetID(), 3);
    EXPECT_EQ(inserted->GetIndex(), 1);
    EXPECT_EQ(FItems.FindItemID(3), inserted);
    EXPECT_EQ(FItems.FindItemID(42), nullptr);

    FLog.clear();
    FItems.Delete(0);
    EXPECT_EQ(Texts(), "xbc");
    // The item is reported as deleting before it is taken out, and the general update comes last,
    // when it is gone.
    EXPECT_EQ(FLog, (std::vector<String>{"deleting 0", "extracting 0", "update all"}));
    EXPECT_EQ(static_cast<TCnItem*>(FItems.Add())->GetID(), 4); // ids are never reused

    FLog.clear();
    FItems.Clear();
    EXPECT_EQ(FItems.GetCount(), 0);
    EXPECT_EQ(FLog.back(), "update all");
    // Clearing reports one update for the whole operation, not one for each item.
    EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "update all"), 1);
}

TEST_F(TCnCollection, IndexIsSettable)
{
    // The item is taken out first and the index counts in the result: a moved to 2 turns abc into
    // bca. A move reports a general update, but no adding or extracting.
    FItems.At(0)->SetIndex(2);
    EXPECT_EQ(Texts(), "bca");
    FItems.At(2)->SetIndex(0);
    EXPECT_EQ(Texts(), "abc");
    EXPECT_EQ(FLog, (std::vector<String>{"update all", "update all"}));
}

TEST_F(TCnCollection, BadIndexRaisesAndChangesNothing)
{
    struct Case {
        const char* what;
        std::function<void()> action;
        // With three items the valid indexes are 0 to 2. Insert also accepts 3, the end, so its
        // first bad index is 4.
        Integer index;
    } const cases[] = {
        {"Items", [this] { FItems.GetItems(3); }, 3},
        {"Items", [this] { FItems.GetItems(-1); }, -1},
        {"Delete", [this] { FItems.Delete(7); }, 7},
        {"Insert", [this] { FItems.Insert(4); }, 4},
        {"Index", [this] { FItems.At(0)->SetIndex(3); }, 3},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(RaisesWithMessage<EListError>(c.action, "List index out of bounds (" +
                                                                std::to_string(c.index) + ")"))
            << c.what;
        EXPECT_EQ(Texts(), "abc") << c.what;
    }
}

TEST_F(TCnCollection, NestedUpdatesReportOnceAtTheEnd)
{
    FItems.BeginUpdate();
    FItems.BeginUpdate();
    EXPECT_EQ(FItems.GetUpdateCount(), 2);
    // The added notice is logged at once, even inside an update. Only the Update calls wait, and
    // the three changes here end in a single one when the outermost EndUpdate brings the count to
    // 0.
    FItems.Add();
    FItems.At(0)->SetDisplayName("A");
    FItems.At(1)->SetIndex(0);
    FItems.EndUpdate();
    EXPECT_EQ(FItems.GetUpdateCount(), 1);
    EXPECT_EQ(FLog, std::vector<String>{"added 3"});
    FItems.EndUpdate();
    EXPECT_EQ(FItems.GetUpdateCount(), 0);
    EXPECT_EQ(FLog, (std::vector<String>{"added 3", "update all"}));

    // Outside an update a change of one item names it.
    FLog.clear();
    // The move above made the order b, a, c and the new item, so index 2 is c. The log shows the
    // small c because SetDisplayName leaves FText alone.
    FItems.At(2)->SetDisplayName("C");
    EXPECT_EQ(FLog, std::vector<String>{"update c"});
}

TEST_F(TCnCollection, AssignCopiesTheItems)
{
    TCnRecorder copy;
    // This item must disappear: Assign replaces the contents, so the count is 3 and not 4.
    copy.Add();
    copy.Assign(&FItems);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.At(2)->FText, "c");

    // Copies the content of b into the existing first item; no item changes its collection.
    FItems.SetItems(0, copy.At(1));
    EXPECT_EQ(Texts(), "bbc");
    EXPECT_TRUE(RaisesWithMessage<EConvertError>([this] { FItems.Assign(nullptr); },
                                                 "Cannot assign a nil to a TCnRecorder"));
}

TEST_F(TCnCollection, ItemsMoveBetweenCollectionsOfTheirClass)
{
    TCnRecorder other;
    TCnItem* item = FItems.At(1);
    // The same object leaves FItems and joins the end of the other collection, so its index goes
    // from 1 to 0.
    item->SetCollection(&other);
    EXPECT_EQ(Texts(), "ac");
    EXPECT_EQ(item->GetCollection(), &other);
    EXPECT_EQ(item->GetIndex(), 0);

    TCollection others(TCnOtherItem::StaticClass());
    // The target holds a different item class. The refusal must come before the item leaves its
    // present collection.
    EXPECT_TRUE(RaisesWithMessage<EListError>([&] { item->SetCollection(&others); },
                                              "Invalid property value"));
    EXPECT_EQ(item->GetCollection(), &other);

    // An item without a collection has index -1 and only its class name as path. Once it joins a
    // collection, that collection owns and frees it, so the test doesn't delete it.
    auto* loose = new TCnItem(nullptr);
    EXPECT_EQ(loose->GetIndex(), -1);
    EXPECT_EQ(loose->GetNamePath(), "TCnItem");
    loose->SetCollection(&other);
    EXPECT_EQ(other.GetCount(), 2);
}

TEST(TCollectionTest, NamesAndOwners)
{
    TComponent form(nullptr);
    auto* host = new TCnHost(&form);
    host->SetName("Host1");
    TCnRecorder* lines = host->GetLines();
    lines->Add();
    lines->Add();
    EXPECT_EQ(lines->GetOwner(), host);
    EXPECT_EQ(lines->GetNamePath(), "Host1.Lines");
    // The path is built from the owner's name, the property and the index. Without an owner, as
    // with the loose collection below, the class name takes its place.
    EXPECT_EQ(lines->GetItems(1)->GetNamePath(), "Host1.Lines[1]");
    EXPECT_EQ(lines->GetItems(1)->GetOwner(), lines);
    EXPECT_EQ(lines->GetItems(0)->GetDisplayName(), "TCnItem");

    TCnRecorder loose;
    EXPECT_EQ(loose.GetNamePath(), "TCnRecorder");
}

} // namespace
