#pragma once
// A column's texts in one block, one byte a character while every text lies in one page, and
// the conversions between that form and UTF-16 a column store makes as texts come and go.

#include "model/CellView.h"
#include "model/PlainArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace model {

// A column's texts: one byte a character while every text lies in the block's page (Latin-1,
// or the kana's page, each byte then standing for U+3000 + the byte), else UTF-16. Sizes and
// places count in characters, in either form.
class ColumnTextBlock {
public:
    size_t width() const { return w_; }
    bool wide() const { return w_ == 2; }
    // The high byte of every character of a narrow block: 0 (Latin-1) or the kana's page.
    uint8_t page() const { return page_; }
    size_t size() const { return b_.size() / w_; }
    size_t capacity() const { return b_.capacity() / w_; }
    size_t byteCapacity() const { return b_.capacity(); }
    char *at(size_t i) { return b_.data() + i * w_; }
    const char *at(size_t i) const { return b_.data() + i * w_; }
    void reserve(size_t n) { b_.reserve(n * w_); }
    void reserveBytes(size_t bytes) { b_.reserve(bytes); }
    void setSize(size_t n) { b_.setSize(n * w_); }
    // n characters of this block's form from src (outside the block, or within its capacity).
    void append(const char *src, size_t n) { b_.append(src, n * w_); }
    void shrinkToFit() noexcept { b_.shrinkToFit(); }
    // The memory past the first n characters given back, the capacity kept (PlainArray).
    void discardPast(size_t n) noexcept { b_.discardPast(n * w_); }
    void swap(ColumnTextBlock &o) noexcept
    {
        b_.swap(o.b_);
        std::swap(w_, o.w_);
        std::swap(page_, o.page_);
    }
    // The form of an empty block, or of one whose texts are all dead.
    void setWidth(size_t w) { w_ = uint8_t(w); }
    void setPage(uint8_t page) { page_ = page; }
    void takeFormOf(const ColumnTextBlock &o)
    {
        w_ = o.w_;
        page_ = o.page_;
    }
    bool holds(const void *p) const
    {
        const char *q = static_cast<const char *>(p);
        return b_.size() && q >= b_.data() && q < b_.data() + b_.size();
    }
    bool contains(char16_t u) const
    {
        if (!wide())
            return b_.size() && (u >> 8) == page_ && std::memchr(b_.data(), int(u & 0xff), b_.size());
        const char16_t *p = reinterpret_cast<const char16_t *>(b_.data());
        return std::find(p, p + size(), u) != p + size();
    }


    // The forms of characters a block keeps, and the moves between them.
    // Whether every character of the n units at p has page as its high byte.
    static bool fitsPage(const char16_t *p, size_t n, uint8_t page)
    {
        if (page == CellView::kKanaPage)
            return std::all_of(p, p + n, CellView::inKanaPage);
        char16_t any = 0;
        for (size_t i = 0; i < n; ++i)
            any |= p[i];
        return any < 0x100;
    }
    static bool fitsPage(CellView t, uint8_t page)
    {
        if (t.isEmpty())
            return true;
        switch (t.form()) {
        case CellView::Form::Latin1:
            return page == 0;
        case CellView::Form::Kana:
            return page == CellView::kKanaPage;
        case CellView::Form::Utf16:
            break;
        }
        return fitsPage(t.utf16().utf16(), size_t(t.size()), page);
    }
    static void narrowUnits(char *to, const char16_t *from, size_t n, uint8_t page)
    {
        if (page == CellView::kKanaPage) {
            for (size_t i = 0; i < n; ++i)
                to[i] = char(CellView::kanaByte(from[i]));
            return;
        }
        for (size_t i = 0; i < n; ++i)
            to[i] = char(from[i]);
    }
    static void widenUnits(char *to, const char *from, size_t n, uint8_t page = 0)
    {
        for (size_t i = 0; i < n; ++i) {
            const uchar b = uchar(from[i]);
            const char16_t u = page == CellView::kKanaPage ? CellView::kanaChar(b) : char16_t(b);
            std::memcpy(to + 2 * i, &u, 2);
        }
    }
    // t's characters at to, in units (wide) or bytes (t then lies in the column's page).
    static void copyInto(char *to, bool wide, uint8_t page, CellView t)
    {
        const size_t n = size_t(t.size());
        switch (t.form()) {
        case CellView::Form::Latin1:
            if (wide)
                widenUnits(to, t.latin1().data(), n);
            else
                std::memcpy(to, t.latin1().data(), n);
            return;
        case CellView::Form::Kana:
            if (wide)
                t.widenInto(reinterpret_cast<char16_t *>(to));
            else
                std::memcpy(to, t.kanaBytes(), n);
            return;
        case CellView::Form::Utf16:
            break;
        }
        const char16_t *from = t.utf16().utf16();
        if (wide)
            copyUnits(reinterpret_cast<char16_t *>(to), from, n);
        else
            narrowUnits(to, from, n, page);
    }

private:
    PlainArray<char> b_;
    uint8_t w_ = 1;
    uint8_t page_ = 0;
};

} // namespace model
