/*
 * Turns "|"-separated column captions into a tree of header nodes. Siblings form a circular list
 * through NextSibling, entered at the parent's FirstChild, so walks stop on returning to their
 * start, not at null. CreateFieldTree hangs one leaf per column under its own node, then
 * repeatedly strips a leading word from neighbouring leaves and has Union put a group above them.
 * Union relinks nodes without copying, so the grid's leaf array stays valid.
 */
#include "grid/DBGridEh/HeadTree.h"

#include "grid/DBGridEh/CustomDBGrid.h"

namespace {

[[noreturn]] void NodeNotInTree()
{
    throw Exception("Node not in Tree");
}

THeadTreeNode* LastInRing(THeadTreeNode* First)
{
    THeadTreeNode* n = First;
    while (n->NextSibling != First)
        n = n->NextSibling;
    return n;
}

// Position (0-based) of the second word, or npos when there is none. A
// "|" byte inside a multi-byte UTF-8 character cannot occur, so every "|"
// byte is a separator.
std::size_t SecondWordPos(const String& Caption)
{
    // Leading separators are skipped: "|A||B" gives i = 1, sep = 2 and the result 4, while "A|"
    // gives npos.
    std::size_t i = Caption.find_first_not_of('|');
    if (i == String::npos)
        return String::npos;
    std::size_t sep = Caption.find('|', i);
    if (sep == String::npos)
        return String::npos;
    return Caption.find_first_not_of('|', sep);
}

String FirstWord(const String& Caption)
{
    std::size_t i = Caption.find_first_not_of('|');
    if (i == String::npos)
        return String();
    std::size_t sep = Caption.find('|', i);
    return Caption.substr(i, sep == String::npos ? String::npos : sep - i);
}

} // namespace

std::vector<String> CaptionWordsEh(const String& Caption)
{
    std::vector<String> words;
    String rest = Caption;
    while (true) {
        String w = FirstWord(rest);
        if (w.empty())
            break;
        words.push_back(w);
        std::size_t p = SecondWordPos(rest);
        if (p == String::npos)
            break;
        rest = rest.substr(p);
    }
    return words;
}

THeadTreeNode::THeadTreeNode() = default;

THeadTreeNode::THeadTreeNode(const String& ACaption, Integer AHeight, Integer AWidth)
    : NodeHeight(AHeight), Caption(ACaption), NodeWidth(AWidth)
{
}

THeadTreeNode::~THeadTreeNode()
{
    // A node with a parent is deleted by FreeSubtree, which has already emptied it.
    if (!ParentNode)
        FreeAllChild();
}

void THeadTreeNode::FreeSubtree()
{
    if (!FirstChild)
        return;
    THeadTreeNode* n = FirstChild;
    do {
        // The link must be read before the delete. FirstChild stays set until the loop ends, as
        // its value marks where the ring closes.
        THeadTreeNode* next = n->NextSibling;
        n->FreeSubtree();
        delete n;
        n = next;
    } while (n != FirstChild);
    FirstChild = nullptr;
}

void THeadTreeNode::FreeAllChild()
{
    FreeSubtree();
}

bool THeadTreeNode::Find(const THeadTreeNode* ANode) const
{
    // The search starts in this node's own ring, so it also finds siblings and their descendants.
    const THeadTreeNode* n = this;
    do {
        if (n == ANode)
            return true;
        if (n->FirstChild && n->FirstChild->Find(ANode))
            return true;
        n = n->NextSibling;
    } while (n != this);
    return false;
}

Integer THeadTreeNode::GetLevel() const
{
    Integer level = 0;
    for (const THeadTreeNode* p = ParentNode; p; p = p->ParentNode)
        ++level;
    return level;
}

THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* AAfter, const String& ACaption, Integer AHeight,
                                  Integer AWidth)
{
    if (!AAfter || !Find(AAfter))
        NodeNotInTree();
    auto* node = new THeadTreeNode(ACaption, AHeight, AWidth);
    node->ParentNode = AAfter->ParentNode;
    // Added after the last sibling, the node inherits the link back to the first and becomes the
    // new last.
    node->NextSibling = AAfter->NextSibling;
    AAfter->NextSibling = node;
    return node;
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* ANode, const String& ACaption,
                                       Integer AHeight, Integer AWidth)
{
    if (!ANode || !Find(ANode))
        NodeNotInTree();
    if (!ANode->FirstChild) {
        auto* node = new THeadTreeNode(ACaption, AHeight, AWidth);
        node->ParentNode = ANode;
        ANode->FirstChild = node;
        return node;
    }
    return Add(LastInRing(ANode->FirstChild), ACaption, AHeight, AWidth);
}

void THeadTreeNode::Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, const String& ACaption,
                          Integer AHeight)
{
    if (!AFrom || !Find(AFrom))
        NodeNotInTree();
    THeadTreeNode* parent = AFrom->ParentNode;
    THeadTreeNode* first = parent ? parent->FirstChild : AFrom;
    if (AFrom != ATo) {
        THeadTreeNode* n = AFrom;
        // Meeting the first sibling again means ATo lies before AFrom or in another ring; the
        // throw comes before any link changes.
        while (n != ATo) {
            n = n->NextSibling;
            if (n == first)
                throw Exception("ATo not in level");
        }
    }
    // Placed right after ATo, the group takes over the link to whatever follows the run, which is
    // then cut out in front of it.
    THeadTreeNode* group = Add(ATo, ACaption, AHeight, 0);
    group->VertLineWidth = ATo->VertLineWidth;
    THeadTreeNode* before = first;
    if (first == AFrom) {
        if (parent)
            parent->FirstChild = group;
        // When the run is the whole ring, this last node is the group itself, and the assignment
        // below closes it into a ring of one.
        before = LastInRing(AFrom);
    } else
        while (before->NextSibling != AFrom)
            before = before->NextSibling;
    before->NextSibling = group;
    group->FirstChild = AFrom;
    for (THeadTreeNode* n = AFrom;; n = n->NextSibling) {
        // Each member adds its width plus one line, and the surplus line comes off after the loop:
        // 50 and 60 with line width 1 give 51 + 61 - 1 = 111.
        group->NodeWidth += n->NodeWidth + group->VertLineWidth;
        n->NodeHeight -= AHeight;
        n->ParentNode = group;
        if (n == ATo)
            break;
    }
    if (group->VertLineWidth > 0)
        group->NodeWidth -= group->VertLineWidth;
    ATo->NextSibling = AFrom;
}

void THeadTreeNode::DoForAllNode(const std::function<void(THeadTreeNode*)>& Proc)
{
    if (!FirstChild)
        return;
    THeadTreeNode* n = FirstChild;
    do {
        // Parents come before their children, and this node itself is not passed. Proc must leave
        // n alive and linked, since the walk continues from it.
        Proc(n);
        n->DoForAllNode(Proc);
        n = n->NextSibling;
    } while (n != FirstChild);
}

void THeadTreeNode::CreateFieldTree(TCustomDBGridEh* AGrid)
{
    FreeAllChild();
    TDBGridColumnsEh* columns = AGrid->GetColumns();
    std::vector<TLeafCol>& leaves = AGrid->GetLeafColumns();
    leaves.assign(static_cast<std::size_t>(columns->GetCount()), TLeafCol{});
    bool lines = AGrid->GetOptions().Contains(dgColLines);
    Integer titleHeight = AGrid->GetRowCount() > 0 ? AGrid->GetRowHeights(0) : 0;
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnEh* column = columns->GetColumn(i);
        // With lines on, a hidden column's -1 cancels the line width of 1 that Union adds, so it
        // takes no room in its group.
        Integer width = column->GetVisible() ? column->GetWidth() : (lines ? -1 : 0);
        THeadTreeNode* leaf = AddChild(this, column->GetTitle()->GetCaption(), titleHeight, width);
        leaf->LeafColumn = column;
        leaf->TextIndent = column->GetTitle()->GetSortMarker() != smNoneEh ? 16 : 0;
        leaf->VertLineWidth = lines ? 1 : 0;
        leaves[static_cast<std::size_t>(i)] = TLeafCol{leaf, column};
    }
    Integer count = columns->GetCount();
    auto leafAt = [&](Integer k) { return leaves[static_cast<std::size_t>(k)].Node; };
    // For "Name|First", "Name|Last", "Age" the prefix is 5: two leaves become "First" and "Last"
    // under a group "Name", and the next pass finds no second word. Each changing pass shortens a
    // caption, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (Integer i = 0; i < count; ++i) {
            THeadTreeNode* first = leafAt(i);
            std::size_t prefix = SecondWordPos(first->Caption);
            if (prefix == String::npos)
                continue;
            String group = FirstWord(first->Caption);
            Integer j = i;
            while (j < count - 1 && FirstWord(leafAt(j + 1)->Caption) == group) {
                leafAt(j)->Caption.erase(0, prefix);
                ++j;
            }
            leafAt(j)->Caption.erase(0, prefix);
            changed = true;
            if (first->GetLevel() == leafAt(j)->GetLevel()) {
                // Every group takes 20 from the leaves below it: a title height of 60 under two
                // nested groups leaves the leaf 20, so the column still adds up to 60.
                Union(first, leafAt(j), group, 20);
                break;
            }
        }
    }
}
