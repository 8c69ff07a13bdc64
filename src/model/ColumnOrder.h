#pragma once
// The column order of a move, for the permutations that carry cells between columns.

#include <algorithm>
#include <vector>

namespace model {

// Where each of n columns comes from once column `from` moves to `to`: src[c] is the column whose
// content column c takes; the ones between shift by one towards `from`.
inline std::vector<int> moveOrder(int n, int from, int to)
{
    std::vector<int> src(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c)
        src[size_t(c)] = c;
    if (from < to)
        std::rotate(src.begin() + from, src.begin() + from + 1, src.begin() + to + 1);
    else
        std::rotate(src.begin() + to, src.begin() + from, src.begin() + from + 1);
    return src;
}

} // namespace model
