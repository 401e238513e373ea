/*
 * Checks the pointer list and the object list built on it: growth, bounds, notifications, order,
 * sorting, combining and ownership. Contents are compared by copying a list into a vector and
 * matching it against addresses from a fixed array. One helper list logs its notifications, and
 * one helper object keeps a count of living instances, which makes frees visible. Each test builds
 * its own lists, and the shared array is never written to, so the tests do not depend on their
 * order.
 */
#include "platform/rtl/Lists.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Values to store: the list only compares and hands back the addresses.
int ListSlots[16];
// The same number gives the same address each time, so items can be compared by address. The
// number must stay within 0 to 15, the size of the array.
Pointer Slot(int i)
{
    return &ListSlots[i];
}

// Logs notifications in the order they arrive. Tests empty the log between steps so that each
// comparison covers one step alone.
class TRecordingList : public TList {
public:
    // Clearing must happen here: once this destructor has finished, the log is gone and virtual
    // calls no longer reach the override below.
    ~TRecordingList() override { Clear(); }
    std::vector<std::pair<Pointer, TListNotification>> Calls;

protected:
    void Notify(Pointer Ptr, TListNotification Action) override { Calls.emplace_back(Ptr, Action); }
};

// Counts the instances alive, so ownership is visible without a leak checker.
class TCountedListItem : public TObject {
public:
    explicit TCountedListItem(int& alive) : FAlive(alive) { ++FAlive; }
    // Runs when the item is deleted through a TObject pointer, which is how a list of objects
    // frees it.
    ~TCountedListItem() override { --FAlive; }

private:
    // Belongs to the test and must outlive the items, because their destructors still write to it.
    int& FAlive;
};

// Copies the items in index order, nil entries included, so one comparison checks both content and
// order.
std::vector<Pointer> ListItems(const TList& list)
{
    std::vector<Pointer> result;
    for (Integer i = 0; i < list.GetCount(); ++i)
        result.push_back(list.Get(i));
    return result;
}

} // namespace

TEST(TListTest, CapacityGrowsByTheClassicSteps)
{
    TList list;
    std::vector<Integer> capacities;
    // 120 additions are enough to pass a capacity of 118 and so show the last step. The quarter is
    // whole-number division: 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147.
    for (int i = 0; i < 120; ++i) {
        list.Add(nullptr);
        if (capacities.empty() || capacities.back() != list.GetCapacity())
            capacities.push_back(list.GetCapacity());
    }
    // +4 up to 8, +16 up to 64, then a quarter.
    EXPECT_EQ(capacities, (std::vector<Integer>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
    // Clear gives the storage back as well; the capacity falls to 0, not just the count.
    list.Clear();
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(TListTest, BadIndexCountAndCapacityRaiseWithTheValue)
{
    TList list;
    // With two items, 2 is the first index that Get, Delete and Move must refuse.
    list.Add(Slot(0));
    list.Add(Slot(1));
    struct Case {
        const char* name;
        void (*action)(TList&);
        const char* message;
    } const cases[] = {
        {"get -1", [](TList& l) { l.Get(-1); }, "List index out of bounds (-1)"},
        {"get count", [](TList& l) { l.Get(2); }, "List index out of bounds (2)"},
        {"insert past end", [](TList& l) { l.Insert(3, nullptr); }, "List index out of bounds (3)"},
        {"delete", [](TList& l) { l.Delete(2); }, "List index out of bounds (2)"},
        {"exchange", [](TList& l) { l.Exchange(0, 5); }, "List index out of bounds (5)"},
        {"move", [](TList& l) { l.Move(0, 2); }, "List index out of bounds (2)"},
        {"capacity below count", [](TList& l) { l.SetCapacity(1); },
         "List capacity out of bounds (1)"},
        {"negative count", [](TList& l) { l.SetCount(-1); }, "List count out of bounds (-1)"},
        {"first of empty", [](TList&) { TList().First(); }, "List index out of bounds (0)"},
    };
    for (const Case& c : cases) {
        try {
            c.action(list);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EListError& e) {
            EXPECT_EQ(e.GetMessage(), c.message) << c.name;
        }
    }
    // The rows share this list, so a call that changed something before raising would show here.
    EXPECT_EQ(ListItems(list), (std::vector<Pointer>{Slot(0), Slot(1)}));
}

TEST(TListTest, NotifyReportsEveryNonNilItemThatComesOrGoes)
{
    using Calls = std::vector<std::pair<Pointer, TListNotification>>;
    // The contents go through {1, 0, nil}, {1, 2, nil}, {2, nil}, {nil, 2}, {nil, 2, 3} and back
    // to {nil, 2} before the final Clear, with numbers standing for slots.
    TRecordingList list;
    list.Add(Slot(0));
    list.Add(nullptr);
    list.Insert(0, Slot(1));
    EXPECT_EQ(list.Calls, (Calls{{Slot(0), lnAdded}, {Slot(1), lnAdded}}));

    list.Calls.clear();
    // The item that leaves is reported before the one that takes its place.
    list.Put(1, Slot(2)); // replaces Slot(0)
    list.Put(1, Slot(2)); // same item: nothing to say
    EXPECT_EQ(list.Calls, (Calls{{Slot(0), lnDeleted}, {Slot(2), lnAdded}}));

    list.Calls.clear();
    EXPECT_EQ(list.Extract(Slot(1)), Slot(1));
    // Extracting an item that is not in the list returns nil and reports nothing.
    EXPECT_EQ(list.Extract(Slot(9)), nullptr);
    list.Move(0, 1); // a move is not a deletion
    EXPECT_EQ(list.Calls, (Calls{{Slot(1), lnExtracted}}));

    list.Calls.clear();
    list.Add(Slot(3));
    // Throws away the report of the Add, so that only what SetCount drops is left to compare.
    list.Calls.clear();
    list.SetCount(2); // drops from the end
    EXPECT_EQ(list.Calls, (Calls{{Slot(3), lnDeleted}}));
    list.Calls.clear();
    list.Clear();
    EXPECT_EQ(list.Calls, (Calls{{Slot(2), lnDeleted}}));
}

TEST(TListTest, EditingKeepsOrder)
{
    TList list;
    for (int i = 0; i < 5; ++i)
        list.Add(Slot(i));
    // The target is the index the item has afterwards: taking slot 0 out and putting it at 3 gives
    // 1, 2, 3, 0, 4.
    list.Move(0, 3);
    EXPECT_EQ(ListItems(list), (std::vector<Pointer>{Slot(1), Slot(2), Slot(3), Slot(0), Slot(4)}));
    list.Move(4, 1);
    EXPECT_EQ(ListItems(list), (std::vector<Pointer>{Slot(1), Slot(4), Slot(2), Slot(3), Slot(0)}));
    list.Exchange(0, 4);
    EXPECT_EQ(ListItems(list), (std::vector<Pointer>{Slot(0), Slot(4), Slot(2), Slot(3), Slot(1)}));
    // Remove returns the index where the item was found, or -1 when it is absent, as on the second
    // call.
    EXPECT_EQ(list.Remove(Slot(2)), 2);
    EXPECT_EQ(list.Remove(Slot(2)), -1);
    // The list goes from {0, 4, 3, 1} to six entries with two nils at the end. Clearing index 1
    // adds a nil in the middle, so Pack has to close gaps in both places.
    list.SetCount(6); // grows with nil slots
    list.Put(1, nullptr);
    list.Pack();
    EXPECT_EQ(ListItems(list), (std::vector<Pointer>{Slot(0), Slot(3), Slot(1)}));
    EXPECT_EQ(list.First(), Slot(0));
    EXPECT_EQ(list.Last(), Slot(1));
    EXPECT_EQ(list.IndexOf(Slot(1)), 2);
}

TEST(TListTest, SortIsStableAndSurvivesAnInconsistentCompare)
{
    // The tag is the item's starting position. Stability means that tags rise within one key: 3
    // for key 0, then 1 and 4 for key 1, then 0, 2 and 5 for key 2.
    struct Item {
        int key;
        int tag;
    } items[] = {{2, 0}, {1, 1}, {2, 2}, {0, 3}, {1, 4}, {2, 5}};
    TList list;
    for (Item& item : items)
        list.Add(&item);
    list.Sort([](Pointer a, Pointer b) {
        return static_cast<Item*>(a)->key - static_cast<Item*>(b)->key;
    });
    std::vector<int> tags;
    for (Integer i = 0; i < list.GetCount(); ++i)
        tags.push_back(static_cast<Item*>(list.Get(i))->tag);
    EXPECT_EQ(tags, (std::vector<int>{3, 1, 4, 0, 2, 5}));

    // "Always less" is no order; the list must still hold the same items.
    list.Sort([](Pointer, Pointer) { return -1; });
    // Six entries, among which all six distinct addresses are found, means that none was lost or
    // doubled.
    EXPECT_EQ(list.GetCount(), 6);
    for (Item& item : items)
        EXPECT_GE(list.IndexOf(&item), 0);
}

TEST(TListTest, AssignCombinesLists)
{
    // 12345 with 346, as the operators are usually explained.
    struct Case {
        // laSrcUnique keeps what only the list being assigned to had, and laDestUnique what only
        // the argument has, here 6.
        TListAssignOp op;
        std::vector<int> expected;
    } const cases[] = {
        {laCopy, {3, 4, 6}},   {laAnd, {3, 4}},          {laOr, {1, 2, 3, 4, 5, 6}},
        {laXor, {1, 2, 5, 6}}, {laSrcUnique, {1, 2, 5}}, {laDestUnique, {6}},
    };
    for (const Case& c : cases) {
        // Built anew for each operator, because Assign overwrites the destination.
        TList dest, source;
        for (int i : {1, 2, 3, 4, 5})
            dest.Add(Slot(i));
        for (int i : {3, 4, 6})
            source.Add(Slot(i));
        dest.Assign(&source, c.op);
        std::vector<Pointer> expected;
        for (int i : c.expected)
            expected.push_back(Slot(i));
        EXPECT_EQ(ListItems(dest), expected) << "operator " << c.op;
    }
}

TEST(TListTest, AssignFromItselfKeepsTheItems)
{
    TList list;
    list.Add(Slot(1));
    list.Add(Slot(2));
    // Source and destination are the same list, so emptying the destination before reading the
    // source would leave nothing to copy.
    list.Assign(&list, laCopy);
    EXPECT_EQ(ListItems(list), (std::vector<Pointer>{Slot(1), Slot(2)}));
}

TEST(TObjectListTest, OwnedObjectsAreFreedAsTheyLeave)
{
    int alive = 0;
    {
        TObjectList list;
        for (int i = 0; i < 5; ++i)
            list.Add(new TCountedListItem(alive));
        // Extract hands ownership to the caller: the list shrinks to four while all five objects
        // stay alive.
        TObject* kept = list.Extract(list.GetItems(0));
        EXPECT_EQ(alive, 5);
        // Delete and Remove each free one object, leaving three alive and two in the list. The
        // replacement below adds one and frees one, so both numbers stay the same.
        list.Delete(0);
        list.Remove(list.Last());
        list.SetItems(0, new TCountedListItem(alive)); // frees the one it replaces
        EXPECT_EQ(alive, 3);                           // the extracted one and the two in the list
        EXPECT_EQ(list.GetCount(), 2);
        // The list no longer knows this object, so the test must free it; the two others go with
        // the list at the end of the block.
        delete kept;
    }
    EXPECT_EQ(alive, 0);
}

TEST(TObjectListTest, ClearFreesOwnedObjects)
{
    int alive = 0;
    TObjectList list;
    list.Add(new TCountedListItem(alive));
    // A nil entry is allowed in an owning list, and Clear has to pass over it.
    list.Add(nullptr);
    list.Add(new TCountedListItem(alive));
    list.Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TObjectListTest, ListNotOwningLeavesObjectsAlone)
{
    int alive = 0;
    // These live on the stack, so a list that owned them would delete memory that was never
    // allocated with new.
    TCountedListItem a(alive), b(alive);
    {
        TObjectList list(false);
        list.Add(&a);
        list.Add(&b);
        list.Delete(0);
    }
    // Covers both ways out of the list: Delete for the first object and the list's destructor for
    // the second.
    EXPECT_EQ(alive, 2);
}
