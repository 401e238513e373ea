#pragma once
// The memory-table view's test-only dataset, shared by the painting tests
// (the same class the view's own tests use).

#include "DBGridTestSupport.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A memory table that shows its records as a view: records come into the
// view lazily (FetchRecords), and in tree mode a record is in the view only
// while every ancestor is expanded (an outline by the LVL field). Every
// change of the view is announced as a dataset change, as a real one would.
class TPaintMemTable : public TMemoryDataSet, public IMemTableEh {
    STATION_CLASS(TPaintMemTable, TMemoryDataSet)

public:
    explicit TPaintMemTable(TComponent* AOwner) : TMemoryDataSet(AOwner)
    {
        SetOnFilterRecord([this](TDataSet* DataSet, bool& Accept) {
            Accept = InView(DataSet->FieldByName("ID")->GetAsInteger());
        });
    }
    static void Publish(TPublisher<TPaintMemTable>& p) { p.Interface<IMemTableEh>(); }
    HRESULT QueryInterface(const TGUID& IID, void** Obj) override
    {
        return TMemoryDataSet::QueryInterface(IID, Obj);
    }
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    // Records ID 1.., each with its outline level.
    void Fill(const std::vector<Integer>& Levels)
    {
        FLevels = Levels;
        GetFieldDefs()->Add("ID", ftInteger);
        GetFieldDefs()->Add("LVL", ftInteger);
        Open();
        for (std::size_t i = 0; i < Levels.size(); ++i)
            AppendRecord({static_cast<Integer>(i) + 1, Levels[i]});
        SetFiltered(true);
        First();
    }
    Integer Fetched = 0;
    Integer FetchCalls = 0;
    bool Tree = false;
    std::set<Integer> Expanded; // IDs

    void FetchRecords(Integer Count) override
    {
        ++FetchCalls;
        Fetched += Count;
        DataEvent(deDataSetChange, 0);
    }
    Integer GetCurrentViewIndex() override { return GetActive() ? GetRecNo() - 1 : -1; }
    Integer GetReserved() override { return 0; }
    bool GetTreeNodeExpanded() override { return Expanded.count(ReadId()) > 0; }
    bool GetTreeNodeHasChildren() override
    {
        std::size_t i = static_cast<std::size_t>(ReadId());
        return i < FLevels.size() && FLevels[i] > FLevels[i - 1];
    }
    Integer GetTreeNodeLevel() override { return FLevels[static_cast<std::size_t>(ReadId() - 1)]; }
    Integer GetTreeNodeLimitLevel() override { return GetTreeNodeLevel(); }
    Integer GetNextTreeNodeLevel() override
    {
        std::vector<Integer> view = ViewIds();
        auto it = std::find(view.begin(), view.end(), ReadId());
        return it == view.end() || it + 1 == view.end() ? -1
                                                        : FLevels[static_cast<std::size_t>(*(it + 1) - 1)];
    }
    Integer StoreViewPosition() override { return GetRecNo(); }
    Integer GetViewIndexOfBookmark(const TBookmark&) override { return -1; }
    Integer GetViewRecordCount() override
    {
        Integer all = static_cast<Integer>(ViewIds().size());
        return std::min(all, std::max(Fetched, GetCurrentViewIndex() + 1));
    }
    bool GetIsTreeView() override { return Tree; }
    bool GetParentNodeHasNextSibling(Integer) override { return false; }
    void RestoreViewPosition(Integer Token) override { SetRecNo(Token); }
    Integer SetTreeNodeExpanded(Integer ViewIndex, bool Value) override
    {
        Integer id = ViewIds()[static_cast<std::size_t>(ViewIndex)];
        if (Value)
            Expanded.insert(id);
        else
            Expanded.erase(id);
        Refresh();
        std::vector<Integer> view = ViewIds();
        return static_cast<Integer>(std::find(view.begin(), view.end(), id) - view.begin()) + 1;
    }
    void GetFieldValueList(const String&, IMemTableDataFieldValueListEh*& List) override
    {
        List = nullptr;
    }
    bool MoveRecords(TBMListEh*, Integer, Integer, bool) override { return false; }
    void InstantReadEnter(Integer ViewIndex) override
    {
        FReadId = ViewIds()[static_cast<std::size_t>(ViewIndex)];
    }
    void InstantReadLeave() override { FReadId = 0; }

    // The ID of the read record: the one opened, else the current one.
    Integer ReadId() { return FReadId ? FReadId : FieldByName("ID")->GetAsInteger(); }

private:
    bool InView(Integer Id) const
    {
        if (!Tree)
            return true;
        // Walk up the outline: every ancestor must be expanded.
        Integer level = FLevels[static_cast<std::size_t>(Id - 1)];
        for (Integer i = Id - 1; i >= 1 && level > 0; --i)
            if (FLevels[static_cast<std::size_t>(i - 1)] < level) {
                if (!Expanded.count(i))
                    return false;
                level = FLevels[static_cast<std::size_t>(i - 1)];
            }
        return true;
    }
    std::vector<Integer> ViewIds() const
    {
        std::vector<Integer> ids;
        for (Integer id = 1; id <= static_cast<Integer>(FLevels.size()); ++id)
            if (InView(id))
                ids.push_back(id);
        return ids;
    }

    std::vector<Integer> FLevels;
    Integer FReadId = 0;
};

} // namespace
