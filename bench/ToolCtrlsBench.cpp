// The grid toolkit against its peers, side by side in one run:
//   - 10,000 button faces through the cache / the same faces drawn directly
//     (cache against no cache: both sides are ours);
//   - 10,000 recent texts added one by one to the recently-used list / the
//     same adds into a QStringList with one QCollator prepared before the
//     clock (a text the collator calls equal moves to the end, else it is
//     appended);
//   - FilterItemsTo of a prefix over 10,000 texts / a QStringList filtered
//     by the same prepared QCollator into another QStringList;
//   - SelectAll of a 100,000-row memory table, then every row's membership
//     in order / std::lower_bound with the dataset's CompareBookmarks over a
//     plain vector (the dataset's own order: both sides call it).
// The collator peers take the locale our comparisons take: the default, or
// English where the default is C. They stop at the collator's 0, where ours
// also requires the case-folded texts to be equal: they do slightly less.

#include "grid/ToolCtrlsEh.h"
#include "platform/db/MemoryDataSet.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"

#include "bench/PeerTiming.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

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

String TextAt(Integer Index)
{
    return (Index % 3 == 0 ? "Abc " : "xyz ") + std::to_string(Index);
}

TMRUListEh& Texts()
{
    static TMRUListEh mru(nullptr);
    if (mru.GetItems()->GetCount() == 0) {
        mru.SetLimit(20000);
        for (Integer i = 0; i < 10000; ++i)
            mru.Add(TextAt(i));
    }
    return mru;
}

// What a Qt program would collate with, prepared once.
QCollator& PeerCollator()
{
    static QCollator collator = [] {
        QLocale locale;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator prepared(locale);
        prepared.setCaseSensitivity(Qt::CaseInsensitive);
        return prepared;
    }();
    return collator;
}

constexpr Integer AddCount = 10000;

void BM_MRUAdd_Peer(benchmark::State& State)
{
    const QCollator& collator = PeerCollator();
    QStringList texts;
    for (Integer i = 0; i < AddCount; ++i)
        texts.append(QString::fromStdString(TextAt(i)));
    qsizetype count = 0;
    PeerTiming::Timed(State, "MRUAdd", true, [&] {
        QStringList items;
        for (const QString& text : texts) {
            if (text.trimmed().isEmpty())
                continue;
            qsizetype found = -1;
            for (qsizetype i = 0; i < items.size() && found < 0; ++i)
                if (collator.compare(items[i], text) == 0)
                    found = i;
            if (found >= 0)
                items.move(found, items.size() - 1);
            else
                items.append(text);
            while (items.size() > 20000)
                items.removeFirst();
        }
        count = items.size();
    });
    State.counters["items"] = static_cast<double>(count);
}

void BM_MRUAdd_List(benchmark::State& State)
{
    std::vector<String> texts;
    for (Integer i = 0; i < AddCount; ++i)
        texts.push_back(TextAt(i));
    Integer count = 0;
    PeerTiming::Timed(State, "MRUAdd", false, [&] {
        TMRUListEh mru(nullptr);
        mru.SetLimit(20000);
        for (const String& text : texts)
            mru.Add(text);
        count = mru.GetItems()->GetCount();
    });
    State.counters["items"] = count;
}
BENCHMARK(BM_MRUAdd_Peer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MRUAdd_List)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FilterPlainLoop(benchmark::State& State)
{
    const QCollator& collator = PeerCollator();
    TStrings* source = Texts().GetItems();
    QStringList items;
    for (Integer i = 0; i < source->GetCount(); ++i)
        items.append(QString::fromStdString(source->GetStrings(i)));
    const QString prefix = QStringLiteral("abc");
    qsizetype found = 0;
    PeerTiming::Timed(State, "Filter", true, [&] {
        QStringList out;
        for (const QString& s : items)
            if (collator.compare(QStringView(s).left(prefix.size()), prefix) == 0)
                out.append(s);
        found = out.size();
    });
    State.counters["found"] = static_cast<double>(found);
}

void BM_FilterItemsTo(benchmark::State& State)
{
    TMRUListEh& mru = Texts();
    TStringList out;
    PeerTiming::Timed(State, "Filter", false, [&] { mru.FilterItemsTo(&out, "abc"); });
    State.counters["found"] = out.GetCount();
}
BENCHMARK(BM_FilterPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterItemsTo)->Unit(benchmark::kMicrosecond);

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
