#pragma once
// The rows a store has changed since its reader last took note: a reader that keeps something
// per row in step with the store (the grid's row heights that follow the lines of the texts)
// brings only those rows up to date instead of the whole table. The rows are kept as a few
// spans; inserting and removing rows moves the spans with the rows below. A store assigned or
// copied as a whole counts every row as changed.

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace model {

class ChangedRows {
public:
    struct Span {
        int first, last; // inclusive
    };

    ChangedRows() = default;
    ChangedRows(const ChangedRows &) { markAll(); }
    ChangedRows &operator=(const ChangedRows &)
    {
        markAll();
        return *this;
    }

    bool any() const { return !spans_.empty(); }
    const std::vector<Span> &spans() const { return spans_; }

    void mark(int r) { mark(r, r); }
    void mark(int first, int last)
    {
        if (last < first || last < 0)
            return;
        first = std::max(first, 0);
        // The last span marked is where the next mark usually falls (a load, a paste, a column).
        if (!spans_.empty()) {
            Span &s = spans_.back();
            if (first <= saturatedNext(s.last) && last >= s.first - 1) {
                s.first = std::min(s.first, first);
                s.last = std::max(s.last, last);
                return;
            }
        }
        spans_.push_back({first, last});
        if (spans_.size() > kMaxSpans)
            normalise();
    }
    void markAll()
    {
        spans_.assign(1, Span{0, INT_MAX});
    }
    // A row was inserted before row at: rows from at on move down by one, the new row changed.
    void inserted(int at)
    {
        for (Span &s : spans_) {
            if (s.first >= at)
                s.first = saturatedNext(s.first);
            if (s.last >= at)
                s.last = saturatedNext(s.last);
        }
        mark(at);
    }
    // Row at was removed: rows past it move up by one; the row now at at counts as changed.
    void removed(int at)
    {
        for (Span &s : spans_) {
            if (s.first > at && s.first != INT_MAX)
                --s.first;
            if (s.last > at && s.last != INT_MAX)
                --s.last;
        }
        mark(at);
    }
    // Hands the spans over (sorted, disjoint) and starts counting afresh.
    std::vector<Span> take()
    {
        normalise();
        return std::exchange(spans_, {});
    }
    void clear() { spans_.clear(); }

private:
    static constexpr size_t kMaxSpans = 16;
    static int saturatedNext(int v) { return v == INT_MAX ? v : v + 1; }
    // Sorted and merged; past kMaxSpans the two spans closest together become one.
    void normalise()
    {
        std::sort(spans_.begin(), spans_.end(), [](const Span &a, const Span &b) { return a.first < b.first; });
        std::vector<Span> out;
        for (const Span &s : spans_) {
            if (!out.empty() && s.first <= saturatedNext(out.back().last))
                out.back().last = std::max(out.back().last, s.last);
            else
                out.push_back(s);
        }
        while (out.size() > kMaxSpans / 2) {
            size_t best = 0;
            long long gap = LLONG_MAX;
            for (size_t i = 0; i + 1 < out.size(); ++i) {
                const long long g = (long long)out[i + 1].first - out[i].last;
                if (g < gap) {
                    gap = g;
                    best = i;
                }
            }
            out[best].last = out[best + 1].last;
            out.erase(out.begin() + long(best) + 1);
        }
        spans_ = std::move(out);
    }
    std::vector<Span> spans_;
};

} // namespace model
