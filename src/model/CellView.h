#pragma once
// A cell's text as a table keeps it, without a copy, in one of a closed set of forms: Latin-1,
// one byte a character; the kana's page, one byte a character of U+3000-U+30FF (the ideographic
// space, the Japanese marks, hiragana and katakana: a list's readings) and the ASCII space (half
// of the readings people keep put one between family and given name); or UTF-16. A view is
// valid as long as the table's storage it looks at (until the next write to the table).
//
// Every reader that works on a form's own units switches over form() with a case for each form
// and no default, so that a form added here is a compile error (-Wswitch) in each reader that
// does not know it yet. Readers that need UTF-16 (painting, collation) take a CellUtf16, which
// views a UTF-16 text where it lies and widens a text of bytes into a buffer of its own; passes
// over many cells that can work on bytes (numbers, the writers) take a Latin-1 text as it is
// (visit; a text of the kana's page comes to them widened, as UTF-16).

#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace model {

class CellView {
public:
    // How the characters are kept.
    enum class Form : uint8_t {
        Latin1, // a byte a character, U+0000-U+00FF (latin1())
        Utf16,  // UTF-16 units (utf16())
        Kana,   // a byte a character, each U+3000 + its byte but the space's (kanaBytes(), kanaChar())
    };
    // How many forms there are: a test over every form walks 0 .. kForms - 1.
    static constexpr int kForms = 3;
    // The high byte of every character of a Form::Kana text but the ASCII space.
    static constexpr char16_t kKanaPage = 0x30;
    // The byte that stands for the ASCII space in a Form::Kana text: U+3040 is no character, so
    // no text of the page needs its byte.
    static constexpr uchar kKanaSpaceByte = 0x40;
    // The character a byte of a Form::Kana text stands for.
    static constexpr char16_t kanaChar(uchar b) noexcept
    {
        return b == kKanaSpaceByte ? u' ' : char16_t(kKanaPage << 8 | b);
    }
    // Whether a character can be kept in a Form::Kana text, and its byte there.
    static constexpr bool inKanaPage(char16_t u) noexcept
    {
        return u == u' ' || ((u & 0xff00) == (kKanaPage << 8) && u != (kKanaPage << 8 | kKanaSpaceByte));
    }
    static constexpr uchar kanaByte(char16_t u) noexcept { return u == u' ' ? kKanaSpaceByte : uchar(u); }

    constexpr CellView() noexcept = default;
    CellView(QStringView s) noexcept : p_(s.utf16()), sizeAndForm_(pack(s.size(), Form::Utf16)) {}
    CellView(const QString &s) noexcept : CellView(QStringView(s)) {}
    constexpr CellView(QLatin1String s) noexcept : p_(s.data()), sizeAndForm_(pack(s.size(), Form::Latin1)) {}
    // n characters of the kana's page at bytes, a byte each (U+3000 + the byte).
    static constexpr CellView kana(const char *bytes, qsizetype n) noexcept { return CellView(bytes, n, Form::Kana); }

    qsizetype size() const noexcept { return qsizetype(sizeAndForm_ & kSizeMask); }
    bool isEmpty() const noexcept { return size() == 0; }
    Form form() const noexcept
    {
        return (sizeAndForm_ & kLatin1Bit) ? Form::Latin1 : (sizeAndForm_ & kKanaBit) ? Form::Kana
                                                                                      : Form::Utf16;
    }
    // The text in its own form: latin1() for Form::Latin1, utf16() for Form::Utf16, kanaBytes()
    // (each character's low byte) for Form::Kana alone.
    QLatin1String latin1() const noexcept { return QLatin1String(static_cast<const char *>(p_), size()); }
    QStringView utf16() const noexcept { return QStringView(static_cast<const char16_t *>(p_), size()); }
    const char *kanaBytes() const noexcept { return static_cast<const char *>(p_); }
    // Where the text's units begin (bytes or char16_t, as form() says).
    const void *data() const noexcept { return p_; }
    char16_t at(qsizetype i) const noexcept
    {
        switch (form()) {
        case Form::Latin1:
            return char16_t(static_cast<const uchar *>(p_)[i]);
        case Form::Kana:
            return kanaChar(static_cast<const uchar *>(p_)[i]);
        case Form::Utf16:
            break;
        }
        return static_cast<const char16_t *>(p_)[i];
    }
    // The text in UTF-16 at to (size() units).
    void widenInto(char16_t *to) const noexcept
    {
        const qsizetype n = size();
        switch (form()) {
        case Form::Latin1: {
            const uchar *s = static_cast<const uchar *>(p_);
            for (qsizetype i = 0; i < n; ++i)
                to[i] = char16_t(s[i]);
            return;
        }
        case Form::Kana:
            widenKana(to, static_cast<const uchar *>(p_), n);
            return;
        case Form::Utf16:
            break;
        }
        if (n)
            std::memcpy(to, p_, size_t(n) * sizeof(char16_t));
    }
    // f called with the text as QLatin1String (Form::Latin1) or QStringView (Form::Utf16; a
    // Form::Kana text widened into a buffer that lives as long as the call).
    template <typename F>
    decltype(auto) visit(F &&f) const
    {
        switch (form()) {
        case Form::Latin1:
            return f(latin1());
        case Form::Kana: {
            QVarLengthArray<char16_t, 256> wide(size());
            widenInto(wide.data());
            return f(QStringView(wide.data(), size()));
        }
        case Form::Utf16:
            break;
        }
        return f(utf16());
    }
    // n bytes of a Form::Kana text at from, in UTF-16 at to. Written so that the compiler makes
    // it a few vector steps: the space is a blend, not a branch.
    static void widenKana(char16_t *to, const uchar *from, qsizetype n) noexcept
    {
        for (qsizetype i = 0; i < n; ++i) {
            const uchar b = from[i];
            const char16_t u = char16_t(kKanaPage << 8 | b);
            to[i] = b == kKanaSpaceByte ? u' ' : u;
        }
    }
    QString toString() const
    {
        return visit([](auto x) { return x.toString(); });
    }
    // Characters from..from+n-1 (to the end where n < 0), clipped to the text, in its own form.
    CellView mid(qsizetype from, qsizetype n = -1) const noexcept
    {
        const qsizetype size = this->size();
        from = std::clamp<qsizetype>(from, 0, size);
        n = n < 0 ? size - from : std::min(n, size - from);
        CellView v = *this;
        v.p_ = static_cast<const char *>(p_) + from * unitBytes(form());
        v.sizeAndForm_ = pack(n, form());
        return v;
    }

    friend bool operator==(CellView a, CellView b) noexcept
    {
        const qsizetype n = a.size();
        if (n != b.size())
            return false;
        if (n == 0)
            return true;
        if (a.form() == b.form())
            return std::memcmp(a.p_, b.p_, size_t(n) * unitBytes(a.form())) == 0;
        return a.visit([&b](auto x) { return b.visit([&x](auto y) { return x == y; }); });
    }
    friend bool operator!=(CellView a, CellView b) noexcept { return !(a == b); }

private:
    // The form rides in the size's top bits, so that a view takes two words, as QAnyStringView.
    static constexpr size_t kLatin1Bit = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr size_t kKanaBit = kLatin1Bit >> 1;
    static constexpr size_t kSizeMask = kKanaBit - 1;
    constexpr CellView(const char *bytes, qsizetype n, Form f) noexcept : p_(bytes), sizeAndForm_(pack(n, f)) {}
    static constexpr size_t pack(qsizetype n, Form f) noexcept
    {
        return size_t(n) | (f == Form::Latin1 ? kLatin1Bit : f == Form::Kana ? kKanaBit
                                                                             : 0);
    }
    static constexpr size_t unitBytes(Form f) noexcept
    {
        switch (f) {
        case Form::Latin1:
        case Form::Kana:
            return 1;
        case Form::Utf16:
            break;
        }
        return sizeof(char16_t);
    }

    const void *p_ = nullptr;
    size_t sizeAndForm_ = 0; // an empty UTF-16 text
};

inline QString &operator+=(QString &s, CellView v)
{
    v.visit([&s](auto x) { s += x; });
    return s;
}

// The number of CR-separated lines of a cell: 0 for an empty text, else one more than the CRs.
inline int lineCount(CellView text)
{
    if (text.isEmpty())
        return 0;
    return text.visit([](auto v) { return int(std::count(v.begin(), v.end(), '\r')); }) + 1;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
namespace testing {
// The most characters one CellUtf16 has widened on this thread since a test last set this to 0:
// what a reader that needs UTF-16 (painting a cell, pointing into it) paid for a text kept a byte
// a character. Each thread its own, as sorts and finds widen on threads of their own.
inline thread_local qsizetype mostWidened = 0;
} // namespace testing
#endif

// A cell's text in UTF-16: viewed where it lies when kept so, widened into a buffer on the stack
// (on the heap past 256 characters) when kept a byte a character (Latin-1 or the kana's page).
class CellUtf16 {
public:
    explicit CellUtf16(CellView v)
    {
        switch (v.form()) {
        case CellView::Form::Latin1:
        case CellView::Form::Kana:
#ifndef QUELMO_WITHOUT_TEST_HOOKS
            testing::mostWidened = std::max(testing::mostWidened, v.size());
#endif
            buf_.resize(v.size());
            v.widenInto(buf_.data());
            view_ = QStringView(buf_.data(), v.size());
            return;
        case CellView::Form::Utf16:
            break;
        }
        view_ = v.utf16();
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
