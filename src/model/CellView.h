#pragma once
// A cell's text as a table keeps it, without a copy: one byte a character (Latin-1) when every
// character of the text fits in a byte, else UTF-16. A view is valid as long as the table's
// storage it looks at (until the next write to the table).
//
// Readers that need UTF-16 (painting, collation, a search) take a CellUtf16, which views a wide
// text where it lies and widens a narrow one into a buffer of its own; passes over many cells
// that can work on bytes (numbers, the writers) take the narrow form as it is (visit).

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>

namespace model {

class CellView {
public:
    constexpr CellView() noexcept = default;
    CellView(QStringView s) noexcept : p_(s.utf16()), n_(s.size()), wide_(true) {}
    CellView(const QString &s) noexcept : CellView(QStringView(s)) {}
    constexpr CellView(QLatin1String s) noexcept : p_(s.data()), n_(s.size()), wide_(false) {}

    qsizetype size() const noexcept { return n_; }
    bool isEmpty() const noexcept { return n_ == 0; }
    bool isLatin1() const noexcept { return !wide_; }
    // The text's own form: latin1() when isLatin1(), else utf16().
    QLatin1String latin1() const noexcept { return QLatin1String(static_cast<const char *>(p_), n_); }
    QStringView utf16() const noexcept { return QStringView(static_cast<const char16_t *>(p_), n_); }
    char16_t at(qsizetype i) const noexcept
    {
        return wide_ ? static_cast<const char16_t *>(p_)[i] : char16_t(static_cast<const uchar *>(p_)[i]);
    }
    // f called with the text's own form (QLatin1String or QStringView).
    template <typename F>
    decltype(auto) visit(F &&f) const
    {
        return wide_ ? f(utf16()) : f(latin1());
    }
    QString toString() const { return wide_ ? utf16().toString() : QString(latin1()); }
    // Characters from..from+n-1 (to the end where n < 0), clipped to the text, in its own form.
    CellView mid(qsizetype from, qsizetype n = -1) const noexcept
    {
        from = std::clamp<qsizetype>(from, 0, n_);
        n = n < 0 ? n_ - from : std::min(n, n_ - from);
        CellView v = *this;
        v.p_ = static_cast<const char *>(p_) + (wide_ ? 2 * from : from);
        v.n_ = n;
        return v;
    }

    friend bool operator==(CellView a, CellView b) noexcept
    {
        if (a.n_ != b.n_)
            return false;
        return a.visit([&b](auto x) { return b.visit([&x](auto y) { return x == y; }); });
    }
    friend bool operator!=(CellView a, CellView b) noexcept { return !(a == b); }

private:
    const void *p_ = nullptr;
    qsizetype n_ = 0;
    bool wide_ = true;
};

inline QString &operator+=(QString &s, CellView v)
{
    v.visit([&s](auto x) { s += x; });
    return s;
}

// A cell's text in UTF-16: viewed where it lies when wide, widened into a buffer on the stack
// (on the heap past 256 characters) when narrow.
class CellUtf16 {
public:
    explicit CellUtf16(CellView v)
    {
        if (!v.isLatin1()) {
            view_ = v.utf16();
            return;
        }
        const qsizetype n = v.size();
        buf_.resize(n);
        const uchar *src = reinterpret_cast<const uchar *>(v.latin1().data());
        for (qsizetype i = 0; i < n; ++i)
            buf_[i] = char16_t(src[i]);
        view_ = QStringView(buf_.data(), n);
    }
    CellUtf16(const CellUtf16 &) = delete;
    CellUtf16 &operator=(const CellUtf16 &) = delete;
    QStringView view() const noexcept { return view_; }
    operator QStringView() const noexcept { return view_; }

private:
    QVarLengthArray<char16_t, 256> buf_;
    QStringView view_;
};

} // namespace model
