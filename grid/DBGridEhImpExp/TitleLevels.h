#pragma once
// The multi-level title of the exported columns as a matrix of header-tree
// nodes, level 0 holding the leaves and the highest level the topmost
// captions. HTML and RTF both write it; a cell's span is taken once, and
// taking it empties the other cells of its block.

#include "grid/DBGridEh.h"

#include <memory>
#include <vector>

class TTitleExpArr {
public:
    TTitleExpArr(TCustomDBGridEh* Grid, TColumnsEhList& Columns);
    ~TTitleExpArr();
    TTitleExpArr(const TTitleExpArr&) = delete;
    TTitleExpArr& operator=(const TTitleExpArr&) = delete;

    Integer GetLevelCount() const { return static_cast<Integer>(FLevels.size()); }
    Integer GetColCount() const { return FColCount; }
    // nullptr for an emptied cell.
    THeadTreeNode* GetNode(Integer Level, Integer Col) const;
    // The block of the cell's node: columns and levels it covers from
    // (Col, Level) rightwards and downwards; 1 by 1 for an empty cell.
    struct TSpan {
        Integer Cols = 1;
        Integer Rows = 1;
    };
    TSpan TakeSpan(Integer Level, Integer Col);

private:
    void Empty(Integer Level, Integer Col);
    Integer FColCount = 0;
    std::vector<std::vector<THeadTreeNode*>> FLevels; // [level][column]
    std::vector<std::unique_ptr<THeadTreeNode>> FOwnLeaves; // columns the tree lacks
};
