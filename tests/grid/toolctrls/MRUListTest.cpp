// The remembered texts: limit, moving, case, filtering.

#include "ToolCtrlsTestSupport.h"

namespace {

std::vector<String> TextsOf(TStrings* S)
{
    std::vector<String> texts;
    for (Integer i = 0; i < S->GetCount(); ++i)
        texts.push_back(S->GetStrings(i));
    return texts;
}

using TTexts = std::vector<String>;

TEST(TMRUListTest, AddKeepsTheNewestWithinTheLimit)
{
    TMRUListEh mru(nullptr);
    EXPECT_EQ(mru.GetLimit(), 100);
    EXPECT_EQ(mru.GetRows(), 7);
    EXPECT_TRUE(mru.GetAutoAdd());
    mru.SetLimit(3);
    for (const char* s : {"a", "b", "c", "d"})
        mru.Add(s);
    // With the limit at 3, adding d to a, b, c drops a: the oldest text stands at the front, the
    // newest at the end.
    EXPECT_EQ(TextsOf(mru.GetItems()), (TTexts{"b", "c", "d"}));
    // A text already held moves to the end instead of being stored twice, so b, c, d becomes c, d,
    // b.
    mru.Add("b");
    EXPECT_EQ(TextsOf(mru.GetItems()), (TTexts{"c", "d", "b"}));
    // Texts made only of spaces, tabs or line breaks are ignored and must not push out a real one.
    mru.Add("   ");
    mru.Add("\t\r\n");
    EXPECT_EQ(TextsOf(mru.GetItems()), (TTexts{"c", "d", "b"}));
    // Lowering the limit trims the list at once, again from the front: c goes.
    mru.SetLimit(2);
    EXPECT_EQ(TextsOf(mru.GetItems()), (TTexts{"d", "b"}));
}

TEST(TMRUListTest, CaseDecidesWhatIsTheSameText)
{
    TMRUListEh mru(nullptr);
    for (const char* s : {"abc", "x"})
        mru.Add(s);
    mru.Add("ABC");
    // ABC counts as abc here, so the held entry moves behind x and keeps its old spelling.
    EXPECT_EQ(TextsOf(mru.GetItems()), (TTexts{"x", "abc"}));
    mru.SetCaseSensitive(true);
    mru.Add("X");
    EXPECT_EQ(TextsOf(mru.GetItems()), (TTexts{"x", "abc", "X"}));
}

TEST(TMRUListTest, FilterByPrefix)
{
    TMRUListEh mru(nullptr);
    for (const char* s : {"abc", "Abd", "xab"})
        mru.Add(s);
    TStringList out;
    struct TCase {
        bool CaseSensitive;
        String Prefix;
        TTexts Expected;
    };
    // All cases share one output list, so each call must replace its contents. An empty prefix
    // accepts every text, and a prefix that matches nothing still returns true: the result tells
    // whether filtering ran to its end, not whether it found something.
    const TCase cases[] = {{false, "ab", {"abc", "Abd"}},
                           {true, "ab", {"abc"}},
                           {false, "", {"abc", "Abd", "xab"}},
                           {false, "abcd", {}}};
    for (const TCase& c : cases) {
        mru.SetCaseSensitive(c.CaseSensitive);
        EXPECT_TRUE(mru.FilterItemsTo(&out, c.Prefix));
        EXPECT_EQ(TextsOf(&out), c.Expected) << c.Prefix << " " << c.CaseSensitive;
    }
    mru.SetCaseSensitive(false);
    // Accept arrives holding the verdict of the prefix test and the handler may overturn it.
    // Inverting it rejects abc and Abd and lets xab through.
    mru.OnFilterItem = [](TObject*, bool& Accept) { Accept = !Accept; };
    mru.FilterItemsTo(&out, "ab");
    EXPECT_EQ(TextsOf(&out), (TTexts{"xab"}));
}

class TMRUQueueTest : public TToolFixture {};

TEST_F(TMRUQueueTest, AWaitingKeyStopsFiltering)
{
    TMRUListEh mru(nullptr);
    mru.SetLimit(1000);
    for (Integer i = 0; i < 250; ++i)
        mru.Add("t" + std::to_string(i));
    TStringList out;
    ShowForm();
    // Posted rather than sent, so the key stays in the queue until ProcessMessages runs. ShowForm
    // has already pumped the queue before this.
    PostMessage(Form->GetHandle(), WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(mru.FilterItemsTo(&out, "t"));
    EXPECT_EQ(out.GetCount(), 1); // the check comes after text 0
    // With the check off the same waiting key no longer matters. The count of 250 also shows that
    // the text left by the stopped run was cleared first.
    mru.SetCancelIfKeyInQueue(false);
    EXPECT_TRUE(mru.FilterItemsTo(&out, "t"));
    EXPECT_EQ(out.GetCount(), 250);
    // Takes the key out of the queue, so the last run completes although the check is on again.
    Harness.ProcessMessages();
    mru.SetCancelIfKeyInQueue(true);
    EXPECT_TRUE(mru.FilterItemsTo(&out, "t"));
}

TEST(TMRUListTest, AssignLeavesAutoAddAndEventsFire)
{
    TMRUListEh source(nullptr), target(nullptr);
    // Differs from the default of true, so the target still reading true proves that Assign skips
    // this property.
    source.SetAutoAdd(false);
    source.SetActive(true);
    source.SetLimit(5);
    source.SetRows(3);
    source.Add("one");
    Integer activeChanges = 0;
    // Connected before Assign, because the copied Active value must fire the event, and just once.
    target.OnActiveChanged = [&](TObject*) { ++activeChanges; };
    target.Assign(&source);
    EXPECT_TRUE(target.GetAutoAdd());
    EXPECT_TRUE(target.GetActive());
    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(target.GetLimit(), 5);
    EXPECT_EQ(target.GetRows(), 3);
    EXPECT_EQ(TextsOf(target.GetItems()), (TTexts{"one"}));
    std::vector<String> events;
    target.OnSetDropDown = [&](TObject*) { events.push_back("drop"); };
    target.OnSetCloseUp = [&](TObject*, bool Accept) {
        events.push_back(Accept ? "ok" : "cancel");
    };
    target.DropDown();
    target.CloseUp(false);
    EXPECT_EQ(events, (std::vector<String>{"drop", "cancel"}));
}

} // namespace
