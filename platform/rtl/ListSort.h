#pragma once
// The sort behind TList::Sort and TStringList::CustomSort: a stable merge
// sort over positions. The compare function sees the list as it was before
// the sort (callbacks such as CustomSort's read the list by index), and a
// compare function that is not a consistent order yields some permutation
// instead of running off the ends.

#include "platform/rtl/System.h"

#include <algorithm>
#include <numeric>
#include <vector>

// Sorts the positions 0 .. count-1 by `compare(a, b)` (< 0: a first) and
// hands the new order (order[i] = old position of the i-th item) to `apply`.
template <typename Compare, typename Apply>
void StableSortIndices(Integer count, Compare compare, Apply apply)
{
    std::vector<Integer> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::vector<Integer> buffer(order.size());
    const std::size_t n = order.size();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            const std::size_t mid = std::min(left + width, n);
            const std::size_t right = std::min(left + 2 * width, n);
            std::size_t i = left, j = mid, k = left;
            while (i < mid && j < right)
                buffer[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < right)
                buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }
    apply(order);
}
