#include "grid/DBGridEhImpExp/TitleLevels.h"

namespace {

THeadTreeNode* LeafOf(TCustomDBGridEh* Grid, TColumnEh* Column)
{
    for (const TLeafCol& leaf : Grid->GetLeafColumns())
        if (leaf.Column == Column)
            return leaf.Node;
    return nullptr;
}

} // namespace

TTitleExpArr::TTitleExpArr(TCustomDBGridEh* Grid, TColumnsEhList& Columns)
    : FColCount(Columns.GetCount())
{
    struct TEntry {
        THeadTreeNode* Node;
        Integer Height; // accumulated from the leaf up
    };
    std::vector<TEntry> entries;
    for (Integer i = 0; i < FColCount; ++i) {
        THeadTreeNode* leaf = LeafOf(Grid, Columns[i]);
        if (!leaf) {
            // A tree not built yet: the column stands alone with its caption.
            FOwnLeaves.push_back(std::make_unique<THeadTreeNode>(
                Columns[i]->GetTitle()->GetCaption(), 0, Columns[i]->GetWidth()));
            leaf = FOwnLeaves.back().get();
        }
        entries.push_back({leaf, leaf->NodeHeight});
    }
    if (entries.empty())
        return;
    // Each round records the nodes, then lifts the entries at the lowest
    // height to their parents; a round in which nothing moves ends it.
    for (bool first = true;; first = false) {
        Integer lowest = entries[0].Height;
        for (const TEntry& e : entries)
            lowest = std::min(lowest, e.Height);
        std::vector<THeadTreeNode*> row;
        for (const TEntry& e : entries)
            row.push_back(e.Node);
        bool moved = false;
        for (TEntry& e : entries)
            if (e.Height == lowest && e.Node->ParentNode) {
                e.Node = e.Node->ParentNode;
                e.Height += e.Node->NodeHeight;
                moved = true;
            }
        if (first || moved)
            FLevels.push_back(std::move(row));
        if (!moved)
            break;
    }
    // The last recorded row holds the tree's root wherever everything has
    // reached it: such a row is no caption level.
    if (FLevels.size() > 1) {
        bool allRoots = true;
        for (THeadTreeNode* n : FLevels.back())
            allRoots = allRoots && !n->ParentNode;
        if (allRoots)
            FLevels.pop_back();
    }
}

TTitleExpArr::~TTitleExpArr() = default;

THeadTreeNode* TTitleExpArr::GetNode(Integer Level, Integer Col) const
{
    return FLevels[static_cast<std::size_t>(Level)][static_cast<std::size_t>(Col)];
}

void TTitleExpArr::Empty(Integer Level, Integer Col)
{
    FLevels[static_cast<std::size_t>(Level)][static_cast<std::size_t>(Col)] = nullptr;
}

TTitleExpArr::TSpan TTitleExpArr::TakeSpan(Integer Level, Integer Col)
{
    TSpan span;
    THeadTreeNode* node = GetNode(Level, Col);
    if (!node)
        return span;
    while (Level - span.Rows >= 0 && GetNode(Level - span.Rows, Col) == node) {
        Empty(Level - span.Rows, Col);
        ++span.Rows;
    }
    while (Col + span.Cols < FColCount && GetNode(Level, Col + span.Cols) == node) {
        Empty(Level, Col + span.Cols);
        ++span.Cols;
    }
    for (Integer l = Level - 1; l > Level - span.Rows; --l)
        for (Integer c = Col + 1; c < Col + span.Cols; ++c)
            Empty(l, c);
    return span;
}
