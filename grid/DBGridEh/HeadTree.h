#pragma once
// The multi-title header tree: column captions split at "|" become group
// nodes over runs of neighbouring columns with the same leading word.

#include "grid/DBGridEh/DBGridTypes.h"

#include <functional>
#include <vector>

class THeadTreeNode {
public:
    THeadTreeNode();
    THeadTreeNode(const String& ACaption, Integer AHeight, Integer AWidth);
    // The root frees the whole tree; other nodes free nothing.
    ~THeadTreeNode();
    THeadTreeNode(const THeadTreeNode&) = delete;
    THeadTreeNode& operator=(const THeadTreeNode&) = delete;

    // Both raise "Node not in Tree" for a node this one does not find.
    THeadTreeNode* Add(THeadTreeNode* AAfter, const String& ACaption, Integer AHeight,
                       Integer AWidth);
    THeadTreeNode* AddChild(THeadTreeNode* ANode, const String& ACaption, Integer AHeight,
                            Integer AWidth);
    void FreeAllChild();
    bool Find(const THeadTreeNode* ANode) const;
    Integer GetLevel() const;
    // A new group over the siblings AFrom .. ATo ("ATo not in level" when
    // ATo does not follow AFrom in one ring); nothing changes on failure.
    void Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, const String& ACaption,
               Integer AHeight);
    void CreateFieldTree(TCustomDBGridEh* AGrid);
    void DoForAllNode(const std::function<void(THeadTreeNode*)>& Proc);

    THeadTreeNode* FirstChild = nullptr;
    TColumnEh* LeafColumn = nullptr;
    bool Painted = false;
    Integer NodeHeight = 0;
    Integer PrintHeight = 0;
    THeadTreeNode* ParentNode = nullptr;
    THeadTreeNode* NextSibling = this;
    String Caption;
    Integer VertLineWidth = 0;
    Integer NodeWidth = 0;
    Integer PrintWidth = 0;
    Integer TextIndent = 0;

private:
    void FreeSubtree();
};

struct TLeafCol {
    THeadTreeNode* Node = nullptr;
    TColumnEh* Column = nullptr;
};

// The "|"-separated words of a caption (runs of "|" are one separator).
std::vector<String> CaptionWordsEh(const String& Caption);
