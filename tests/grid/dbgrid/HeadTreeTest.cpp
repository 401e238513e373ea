// The multi-title tree built from "|"-separated captions.

#include "DBGridTestSupport.h"

#include <functional>

namespace {

// "A(X Y) B" for the root's children and their subtrees.
String Shape(THeadTreeNode* Node)
{
    String s;
    // A leaf has no children to list, and the loop below would follow a null pointer.
    if (!Node->FirstChild)
        return s;
    THeadTreeNode* n = Node->FirstChild;
    // Siblings form a ring, the last one pointing back to the first. The test comes after the body
    // because the walk starts on the very node that ends it.
    do {
        if (!s.empty())
            s += " ";
        s += n->Caption;
        if (n->FirstChild)
            s += "(" + Shape(n) + ")";
        n = n->NextSibling;
    } while (n != Node->FirstChild);
    return s;
}

} // namespace

using HeadTree = TDBGridFixture;

TEST_F(HeadTree, CaptionsGroupContiguousRuns)
{
    struct Case {
        std::vector<String> Captions;
        const char* Shape;
    };
    // Only neighbours merge: A before and after B makes two nodes. Merging works at each level, so
    // A spans both B and Z in the third case. In the last, a leading bar stays in the caption,
    // while the empty word inside A||B is dropped.
    for (const Case& c : {Case{{"A|X", "A|Y", "B"}, "A(X Y) B"},
                          Case{{"A|X", "B|Y", "A|Z"}, "A(X) B(Y) A(Z)"},
                          Case{{"A|B|X", "A|B|Y", "A|Z"}, "A(B(X Y) Z)"},
                          Case{{"|A", "A||B"}, "|A A(B)"}}) {
        Grid->GetColumns()->Clear();
        for (const String& caption : c.Captions)
            Grid->GetColumns()->Add()->GetTitle()->SetCaption(caption);
        // From the second case on this is already true, so the tree has to follow the new captions
        // without the setting changing.
        Grid->SetUseMultiTitle(true);
        EXPECT_EQ(Shape(Grid->GetHeadTree()), c.Shape);
    }
    EXPECT_EQ(CaptionWordsEh("A||B"), (std::vector<String>{"A", "B"}));
    EXPECT_EQ(CaptionWordsEh("|A"), (std::vector<String>{"A"}));
}

TEST_F(HeadTree, GroupWidthAndTitleHeight)
{
    Grid->SetOptions(Grid->GetOptions() + dgColLines);
    for (const char* caption : {"Channels|C1", "Channels|C2", "SN"})
        Grid->GetColumns()->Add()->GetTitle()->SetCaption(caption);
    Column(0)->SetWidth(40);
    Column(1)->SetWidth(50);
    Grid->SetUseMultiTitle(true);
    THeadTreeNode* group = Grid->GetHeadTree()->FirstChild;
    ASSERT_EQ(group->Caption, "Channels");
    // The group also covers the one-pixel column line between its two leaves: 91 in all.
    EXPECT_EQ(group->NodeWidth, 40 + 50 + 1);
    EXPECT_EQ(group->FirstChild->ParentNode, group);
    // Two bands of text: the title row is taller than a single-line one.
    Integer multi = Grid->GetRowHeights(0);
    Grid->SetUseMultiTitle(false);
    EXPECT_GT(multi, Grid->GetRowHeights(0));
    EXPECT_EQ(Grid->GetLeafColumns().size(), 3u);
}

// Each band is as tall as its caption in the title font, whatever font the
// grid's canvas last drew with.
TEST_F(HeadTree, BandsAreMeasuredInTheTitleFont)
{
    for (const char* caption : {"Channels|C1", "Channels|C2"})
        Grid->GetColumns()->Add()->GetTitle()->SetCaption(caption);
    Grid->SetUseMultiTitle(true);
    const auto bandAndLine = [&](Integer size) {
        Grid->GetTitleFont()->SetSize(size);
        // Measuring on a bitmap of its own leaves the grid's canvas font alone, so the probe
        // cannot hide a band measured in the wrong font.
        TBitmap probe;
        probe.SetSize(10, 10);
        probe.GetCanvas()->GetFont()->Assign(Grid->GetTitleFont());
        // DrawText works on the raw handle, so the canvas must first have created it and selected
        // the font into it.
        probe.GetCanvas()->RequiredState({csHandleValid, csFontValid});
        TRect r(0, 0, 1000, 0);
        DrawText(probe.GetCanvas()->GetHandle(), "Channels", -1, &r, DT_CALCRECT);
        return std::pair{Grid->GetHeadTree()->FirstChild->NodeHeight, r.Height()};
    };
    const auto [smallBand, smallLine] = bandAndLine(8);
    const auto [largeBand, largeLine] = bandAndLine(20);
    // With equal line heights the check below would compare zero with zero and prove nothing.
    ASSERT_GT(largeLine, smallLine);
    // Comparing differences cancels whatever fixed margin a band adds to its text.
    EXPECT_EQ(largeBand - smallBand, largeLine - smallLine);
}

TEST_F(HeadTree, UnionOutOfLevelLeavesTheTree)
{
    THeadTreeNode root("Root", 10, 0);
    THeadTreeNode* a = root.AddChild(&root, "a", 20, 10);
    THeadTreeNode* b = root.AddChild(&root, "b", 20, 10);
    THeadTreeNode* c = root.AddChild(&root, "c", 20, 10);
    THeadTreeNode* inner = root.AddChild(a, "x", 20, 10);
    EXPECT_EQ(inner->GetLevel(), 2);
    try {
        // The range runs from the first node to the second. Here a comes before c, so it is
        // refused although both are on one level, and the tree must stay as it was.
        root.Union(c, a, "G", 5);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "ATo not in level");
    }
    EXPECT_EQ(Shape(&root), "a(x) b c");
    // A node of another tree is neither found nor accepted as a place to add to.
    THeadTreeNode other("Other", 10, 0);
    EXPECT_FALSE(root.Find(&other));
    EXPECT_THROW(root.Add(&other, "z", 1, 1), Exception);
    // The new node takes the place of b and c and becomes their parent. Its height of 5 comes out
    // of b's: 20 less 5 leaves 15.
    root.Union(b, c, "G", 5);
    EXPECT_EQ(Shape(&root), "a(x) G(b c)");
    EXPECT_EQ(b->NodeHeight, 15);
}
