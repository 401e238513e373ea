#include "chart/TeEngine/Lists.h"

#include "chart/TeEngine/Series.h"
#include "platform/rtl/Math.h"

#include <algorithm>

void TCustomSeriesList::Insert(Integer Index, TChartSeries* Series)
{
    FItems.insert(FItems.begin() + Index, Series);
}

Integer TCustomSeriesList::IndexOf(const TChartSeries* Series) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Series);
    return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

Integer TCustomSeriesList::Remove(const TChartSeries* Series)
{
    const Integer index = IndexOf(Series);
    if (index >= 0)
        Delete(index);
    return index;
}

void TCustomSeriesList::Delete(Integer Index)
{
    FItems.erase(FItems.begin() + Index);
}

// ---- TLabelsList ---------------------------------------------------------------------------

const String& TLabelsList::GetLabel(Integer Index) const
{
    static const String empty;
    if (Index < 0 || Index >= Count())
        return empty;
    return FItems[static_cast<std::size_t>(Index)];
}

void TLabelsList::SetLabel(Integer Index, const String& Text)
{
    if (Index >= Count())
        FItems.resize(static_cast<std::size_t>(Index) + 1);
    FItems[static_cast<std::size_t>(Index)] = Text;
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::InsertLabel(Integer Index, const String& Text)
{
    if (Text.empty() && FItems.empty())
        return;
    if (Index > Count())
        FItems.resize(static_cast<std::size_t>(Index));
    FItems.insert(FItems.begin() + Index, Text);
}

void TLabelsList::DeleteLabel(Integer Index)
{
    FItems.erase(FItems.begin() + Index);
}

void TLabelsList::DeleteRange(Integer Start, Integer Quantity)
{
    if (Start >= Count())
        return;
    const Integer stop = Min(Count(), Start + Quantity);
    FItems.erase(FItems.begin() + Start, FItems.begin() + stop);
}

void TLabelsList::Exchange(Integer A, Integer B)
{
    const Integer needed = Max(A, B) + 1;
    if (needed > Count())
        FItems.resize(static_cast<std::size_t>(needed));
    std::swap(FItems[static_cast<std::size_t>(A)], FItems[static_cast<std::size_t>(B)]);
}

void TLabelsList::Assign(const TLabelsList& Source)
{
    Clear();
    for (Integer i = 0; i < Source.Count(); ++i)
        InsertLabel(i, Source.GetLabel(i));
}

// ---- TDataSourcesList ------------------------------------------------------------------------

void TDataSourcesList::Remove(const TComponent* Component)
{
    const auto it = std::find(FItems.begin(), FItems.end(), Component);
    if (it != FItems.end())
        FItems.erase(it);
}
