#pragma once

#include "model/BigBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace model {

// A growable array of plain values (8-byte places, UTF-16 units) kept with realloc: a column of a
// million places grows by an eighth at a time, so that inserting a row into a long table costs
// one move of the places below it. A block is made with that eighth already there, only
// reserved: pages never touched cost no memory, and the first row inserted into a freshly loaded
// table then needs no realloc (which moves a large block's pages, and the first pass over moved
// pages costs far more than the move itself). A block of a megabyte and more is a big block
// (BigBlocks.h): grown by moving its pages, and backed by huge pages from kHugeArrayBytes on.
//
// Below that, small pages: a growing block takes the huge page its end lies in whole at its first
// byte, and a table of many columns a megabyte or two long each would stand, while it loads, in
// nearly twice its memory, a half-filled huge page a column. From eight megabytes such a page is
// at most a quarter of its block.
inline constexpr size_t kHugeArrayBytes = size_t(8) << 20;

template <typename T>
class PlainArray {
public:
    PlainArray() = default;
    PlainArray(const PlainArray &o) { *this = o; }
    PlainArray(PlainArray &&o) noexcept { swap(o); }
    PlainArray &operator=(const PlainArray &o)
    {
        if (this != &o) {
            reallocate(o.size_);
            if (o.size_)
                std::memcpy(static_cast<void *>(data_), o.data_, o.size_ * sizeof(T));
            size_ = o.size_;
        }
        return *this;
    }
    PlainArray &operator=(PlainArray &&o) noexcept
    {
        PlainArray gone(std::move(*this));
        swap(o);
        return *this;
    }
    ~PlainArray() { release(); }
    void swap(PlainArray &o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(room_, o.room_);
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    T *begin() { return data_; }
    T *end() { return data_ + size_; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }

    // n default (all-zero) values, replacing what was held.
    void assignZero(size_t n)
    {
        release();
        if (n == 0)
            return;
        const size_t cap = n + n / 8;
        if (cap * sizeof(T) >= kBigBlockBytes) {
            size_t room = 0;
            data_ = static_cast<T *>(bigAllocate(cap * sizeof(T), room, kHugeArrayBytes)); // zero already
            room_ = room;
            cap_ = room / sizeof(T);
        } else {
            data_ = static_cast<T *>(std::calloc(cap, sizeof(T)));
            cap_ = cap;
        }
        if (!data_) {
            room_ = cap_ = 0;
            throw std::bad_alloc();
        }
        size_ = n;
    }
    void resize(size_t n)
    {
        if (n > cap_)
            reallocate(n + n / 8);
        if (n > size_)
            std::memset(static_cast<void *>(data_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
    }
    void reserve(size_t n)
    {
        if (n > cap_)
            reallocate(n);
    }
    // n values from src at the end; src must not lie in this array.
    void append(const T *src, size_t n)
    {
        if (n == 0)
            return;
        if (size_ + n > cap_)
            reallocate(std::max(size_ + n, cap_ + cap_ / 2));
        std::memcpy(static_cast<void *>(data_ + size_), src, n * sizeof(T));
        size_ += n;
    }
    // Room for one more value, so that the next insertZero cannot fail.
    void reserveOne()
    {
        if (size_ == cap_)
            reallocate(cap_ + std::max<size_t>(cap_ / 8, 64));
    }
    void insertZero(size_t at)
    {
        reserveOne();
        std::memmove(static_cast<void *>(data_ + at + 1), data_ + at, (size_ - at) * sizeof(T));
        std::memset(static_cast<void *>(data_ + at), 0, sizeof(T));
        ++size_;
    }
    // The size set to n (n <= capacity()); values past the old size are left as they lie.
    void setSize(size_t n) { size_ = n; }
    // Gives back the room past the values: a big block is cut down in place, a heap block moved
    // to one of its size. Memory running short keeps the room.
    void shrinkToFit() noexcept
    {
        if (size_ == 0) {
            release();
            return;
        }
        if (room_) {
            if (bigShrink(data_, size_ * sizeof(T), room_))
                cap_ = room_ / sizeof(T);
        } else if (cap_ > size_) {
            if (T *p = static_cast<T *>(std::realloc(static_cast<void *>(data_), size_ * sizeof(T)))) {
                data_ = p;
                cap_ = size_;
            }
        }
    }
    // The memory past the first n values given back to the system while the capacity stays (a big
    // block's pages read as zero afterwards); a heap block keeps it.
    void discardPast(size_t n) noexcept
    {
        if (room_)
            bigDiscardPast(data_, n * sizeof(T), room_);
    }
    void erase(size_t at)
    {
        std::memmove(static_cast<void *>(data_ + at), data_ + at + 1, (size_ - at - 1) * sizeof(T));
        --size_;
    }

private:
    void release() noexcept
    {
        if (room_)
            bigFree(data_, room_);
        else
            std::free(data_);
        data_ = nullptr;
        size_ = cap_ = room_ = 0;
    }
    void reallocate(size_t cap)
    {
        if (cap == 0) {
            release();
            return;
        }
        const size_t bytes = cap * sizeof(T);
        const size_t kept = std::min(size_, cap);
        T *p = nullptr;
        size_t room = 0;
        if (bytes >= kBigBlockBytes && room_) {
            room = room_;
            p = static_cast<T *>(bigResize(data_, bytes, room, kHugeArrayBytes));
        } else if (bytes >= kBigBlockBytes) {
            p = static_cast<T *>(bigAllocate(bytes, room, kHugeArrayBytes));
            if (p && kept)
                std::memcpy(static_cast<void *>(p), data_, kept * sizeof(T));
            if (p)
                std::free(data_);
        } else if (room_) {
            p = static_cast<T *>(std::malloc(bytes));
            if (p && kept)
                std::memcpy(static_cast<void *>(p), data_, kept * sizeof(T));
            if (p)
                bigFree(data_, room_);
        } else {
            p = static_cast<T *>(std::realloc(static_cast<void *>(data_), bytes));
        }
        if (!p)
            throw std::bad_alloc();
        data_ = p;
        room_ = room;
        cap_ = room ? room / sizeof(T) : cap;
        size_ = kept;
    }
    T *data_ = nullptr;
    size_t size_ = 0;
    size_t cap_ = 0;
    size_t room_ = 0; // the bytes of a big block; 0 for a heap block
};

// A cell's text copied to where it goes. Most are a few units long, and for such a copy the
// compiler's own (a string move, when it knows the length is short) takes longer to start than
// to do: those go in a few moves of 8 bytes instead, the last overlapping the one before.
inline void copyBytes(char *d, const char *s, size_t bytes) noexcept
{
    if (bytes >= 8 && bytes <= 512) {
        for (size_t i = 0; i + 8 < bytes; i += 8) {
            uint64_t v;
            std::memcpy(&v, s + i, 8);
            std::memcpy(d + i, &v, 8);
        }
        uint64_t last;
        std::memcpy(&last, s + bytes - 8, 8);
        std::memcpy(d + bytes - 8, &last, 8);
    } else if (bytes >= 4 && bytes < 8) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + bytes - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + bytes - 4, &b, 4);
    } else if (bytes >= 2 && bytes < 4) {
        uint16_t a, b;
        std::memcpy(&a, s, 2);
        std::memcpy(&b, s + bytes - 2, 2);
        std::memcpy(d, &a, 2);
        std::memcpy(d + bytes - 2, &b, 2);
    } else if (bytes == 1) {
        *d = *s;
    } else if (bytes > 512) {
        std::memcpy(d, s, bytes);
    }
}
inline void copyUnits(char16_t *to, const char16_t *from, size_t n) noexcept
{
    copyBytes(reinterpret_cast<char *>(to), reinterpret_cast<const char *>(from), n * sizeof(char16_t));
}

} // namespace model
