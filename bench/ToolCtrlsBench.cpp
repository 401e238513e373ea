// The grid toolkit against its peers, side by side in one run:
//   - 10,000 button faces through the cache / the same faces drawn directly;
//   - FilterItemsTo of a prefix over 10,000 texts / a plain loop doing the
//     same comparisons into a TStringList;
//   - SelectAll of a 100,000-row memory table, then every row's membership
//     in order / std::lower_bound with the dataset's CompareBookmarks over a
//     plain vector.

#include "grid/ToolCtrlsEh.h"
#include "platform/db/MemoryDataSet.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"

#include "bench/PeerTiming.h"

#include <algorithm>
#include <vector>

namespace {

void PaintFaces(benchmark::State& State, bool Cached)
{
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(400, 400);
    HDC dc = target.GetCanvas()->GetHandle();
    UseButtonsBitmapCache = Cached;
    ClearButtonsBitmapCache();
    const TDrawButtonControlStyleEh styles[] = {bcsDropDownEh, bcsEllipsisEh, bcsUpDownEh,
                                                bcsCheckboxEh, bcsPlusEh,     bcsMinusEh};
    for (auto _ : State) {
        for (Integer i = 0; i < 10000; ++i) {
            const TDrawButtonControlStyleEh style = styles[i % 6];
            const Integer x = (i * 17) % 380;
            const Integer y = (i / 20 * 21) % 380;
            PaintButtonControlEh(dc, Bounds(x, y, 17, 20), clBtnFace, style, i % 3 == 0 ? 1 : 0,
                                 (i & 4) != 0, (i & 8) != 0, true, cbChecked);
        }
    }
    UseButtonsBitmapCache = true;
}

void BM_FacesCached(benchmark::State& State)
{
    PaintFaces(State, true);
}
void BM_FacesDirect(benchmark::State& State)
{
    PaintFaces(State, false);
}
BENCHMARK(BM_FacesCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacesDirect)->Unit(benchmark::kMillisecond);

TMRUListEh& Texts()
{
    static TMRUListEh mru(nullptr);
    if (mru.GetItems()->GetCount() == 0) {
        mru.SetLimit(20000);
        for (Integer i = 0; i < 10000; ++i)
            mru.Add((i % 3 == 0 ? "Abc " : "xyz ") + std::to_string(i));
    }
    return mru;
}

void BM_FilterItemsTo(benchmark::State& State)
{
    TMRUListEh& mru = Texts();
    TStringList out;
    for (auto _ : State)
        benchmark::DoNotOptimize(mru.FilterItemsTo(&out, "abc"));
    State.counters["found"] = out.GetCount();
}

void BM_FilterPlainLoop(benchmark::State& State)
{
    TStrings* items = Texts().GetItems();
    const String prefix = "abc";
    TStringList out;
    for (auto _ : State) {
        out.BeginUpdate();
        out.Clear();
        for (Integer i = 0; i < items->GetCount(); ++i) {
            const String& s = items->GetStrings(i);
            if (AnsiCompareText(s.substr(0, prefix.size()), prefix) == 0)
                out.Add(s);
        }
        out.EndUpdate();
    }
    State.counters["found"] = out.GetCount();
}
BENCHMARK(BM_FilterItemsTo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterPlainLoop)->Unit(benchmark::kMicrosecond);

TMemoryDataSet& Rows()
{
    static TMemoryDataSet* table = [] {
        auto* t = new TMemoryDataSet(nullptr);
        t->GetFieldDefs()->Add("Id", ftInteger);
        t->CreateDataSet();
        t->DisableControls();
        for (Integer i = 0; i < 100000; ++i)
            t->AppendRecord({i});
        t->EnableControls();
        return t;
    }();
    return *table;
}

class TBenchBMList : public TBMListEh {
public:
    explicit TBenchBMList(TDataSet* D) : FDataSet(D) {}

protected:
    TDataSet* GetDataSet() override { return FDataSet; }

private:
    TDataSet* FDataSet;
};

// Every row in dataset order, as a grid paints them.
std::vector<TBookmark> AllBookmarks(TDataSet& D)
{
    std::vector<TBookmark> marks;
    D.First();
    while (!D.GetEof()) {
        marks.push_back(D.GetBookmark());
        D.Next();
    }
    return marks;
}

void BM_SelectAllAndMembership(benchmark::State& State)
{
    TMemoryDataSet& table = Rows();
    const std::vector<TBookmark> rows = AllBookmarks(table);
    Integer found = 0;
    for (auto _ : State) {
        TBenchBMList list(&table);
        list.LinkActive(true);
        list.SelectAll();
        found = 0;
        Integer index = 0;
        for (const TBookmark& b : rows)
            found += list.Find(b, index) ? 1 : 0;
    }
    State.counters["found"] = found;
}

void BM_LowerBoundPeer(benchmark::State& State)
{
    TMemoryDataSet& table = Rows();
    const std::vector<TBookmark> rows = AllBookmarks(table);
    Integer found = 0;
    const auto less = [&](const TBookmark& A, const TBookmark& B) {
        return table.CompareBookmarks(A, B) < 0;
    };
    for (auto _ : State) {
        // The same walk fills the vector, each row found in place first.
        std::vector<TBookmark> selected;
        table.DisableControls();
        table.First();
        while (!table.GetEof()) {
            const TBookmark b = table.GetBookmark();
            auto at = std::lower_bound(selected.begin(), selected.end(), b, less);
            if (at == selected.end() || table.CompareBookmarks(*at, b) != 0)
                selected.insert(at, b);
            table.Next();
        }
        table.EnableControls();
        found = 0;
        for (const TBookmark& b : rows) {
            auto at = std::lower_bound(selected.begin(), selected.end(), b, less);
            found += at != selected.end() && table.CompareBookmarks(*at, b) == 0 ? 1 : 0;
        }
    }
    State.counters["found"] = found;
}
BENCHMARK(BM_SelectAllAndMembership)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerBoundPeer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return PeerTiming::RunWithGui(argc, argv);
}
