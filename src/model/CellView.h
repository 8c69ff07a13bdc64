#pragma once
// A cell's text as a table keeps it, without a copy: one byte a character when every character
// of the text lies in one page of 256 (Latin-1, page 0; or the kana with the ideographic space
// and the Japanese marks, U+3000–U+30FF, page 0x30, as a list's readings are), else UTF-16. A
// view is valid as long as the table's storage it looks at (until the next write to the table).
//
// Readers that need UTF-16 (painting, collation, a search) take a CellUtf16, which views a wide
// text where it lies and widens a narrow one into a buffer of its own; passes over many cells
// that can work on bytes (numbers, the writers) take a Latin-1 text as it is (visit).

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace model {

class CellView {
public:
    constexpr CellView() noexcept = default;
    CellView(QStringView s) noexcept : p_(s.utf16()), n_(s.size()), wide_(true) {}
    CellView(const QString &s) noexcept : CellView(QStringView(s)) {}
    constexpr CellView(QLatin1String s) noexcept : p_(s.data()), n_(s.size()), wide_(false) {}
    // n characters a byte each, each character being page << 8 | its byte.
    static CellView inPage(const char *bytes, qsizetype n, uint8_t page) noexcept
    {
        return CellView(bytes, n, page);
    }
    // The page of the kana, U+3000–U+30FF.
    static constexpr uint8_t kKanaPage = 0x30;

    qsizetype size() const noexcept { return n_; }
    bool isEmpty() const noexcept { return n_ == 0; }
    // The text kept as UTF-16 (wideText), else a byte a character (bytes, in page()).
    bool isWide() const noexcept { return wide_; }
    bool isLatin1() const noexcept { return !wide_ && page_ == 0; }
    uint8_t page() const noexcept { return page_; }
    const uchar *bytes() const noexcept { return static_cast<const uchar *>(p_); }
    // The text's own form, for isLatin1() and isWide() alone.
    QLatin1String latin1() const noexcept { return QLatin1String(static_cast<const char *>(p_), n_); }
    QStringView wideText() const noexcept { return QStringView(static_cast<const char16_t *>(p_), n_); }
    char16_t at(qsizetype i) const noexcept
    {
        return wide_ ? static_cast<const char16_t *>(p_)[i]
                     : char16_t((unsigned(page_) << 8) | static_cast<const uchar *>(p_)[i]);
    }
    // The text in UTF-16 at to (size() units).
    void widenInto(char16_t *to) const noexcept
    {
        if (wide_) {
            if (n_)
                std::memcpy(to, p_, size_t(n_) * sizeof(char16_t));
            return;
        }
        const uchar *s = bytes();
        const char16_t high = char16_t(unsigned(page_) << 8);
        for (qsizetype i = 0; i < n_; ++i)
            to[i] = char16_t(high | s[i]);
    }
    // f called with the text as QLatin1String (a Latin-1 text) or QStringView (any other, widened
    // into a buffer of its own that lives as long as the call when it is kept in another page).
    template <typename F>
    decltype(auto) visit(F &&f) const
    {
        if (wide_)
            return f(wideText());
        if (page_ == 0)
            return f(latin1());
        QVarLengthArray<char16_t, 256> buf(n_);
        widenInto(buf.data());
        return f(QStringView(buf.data(), n_));
    }
    QString toString() const
    {
        if (wide_)
            return wideText().toString();
        if (page_ == 0)
            return QString(latin1());
        QString s(n_, Qt::Uninitialized);
        widenInto(reinterpret_cast<char16_t *>(s.data()));
        return s;
    }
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
        if (a.n_ == 0)
            return true;
        if (a.wide_ && b.wide_)
            return a.wideText() == b.wideText();
        if (!a.wide_ && !b.wide_ && a.page_ == b.page_)
            return std::memcmp(a.p_, b.p_, size_t(a.n_)) == 0;
        // Texts as long as each other in two pages' bytes differ in every character.
        if (!a.wide_ && !b.wide_)
            return false;
        return a.visit([&b](auto x) { return b.visit([&x](auto y) { return x == y; }); });
    }
    friend bool operator!=(CellView a, CellView b) noexcept { return !(a == b); }

private:
    constexpr CellView(const char *bytes, qsizetype n, uint8_t page) noexcept
        : p_(bytes), n_(n), wide_(false), page_(page)
    {
    }

    const void *p_ = nullptr;
    qsizetype n_ = 0;
    bool wide_ = true;
    uint8_t page_ = 0;
};

inline QString &operator+=(QString &s, CellView v)
{
    v.visit([&s](auto x) { s += x; });
    return s;
}

// A cell's text in UTF-16: viewed where it lies when wide, widened into a buffer on the stack
// (on the heap past 256 characters) when kept a byte a character.
class CellUtf16 {
public:
    explicit CellUtf16(CellView v)
    {
        if (v.isWide()) {
            view_ = v.wideText();
            return;
        }
        buf_.resize(v.size());
        v.widenInto(buf_.data());
        view_ = QStringView(buf_.data(), v.size());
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
