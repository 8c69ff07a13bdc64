#pragma once
// Memory taken from the system page by page, for the stores that manage their own large blocks:
// addresses reserved without memory behind them, made usable where wanted, grown or moved by
// moving pages (never by copying bytes), given back at once, and advice on how to back them.
// Every call states failure by its result; none throws.

#include <cstddef>

namespace fw::pages {

// The size of the system's small page.
size_t smallPageSize();
// bytes of addresses, unusable until committed; null when the system has none to give.
void *reserve(size_t bytes);
// The reserved addresses [at, at + bytes) made readable and writable, all zero; false (the
// addresses still reserved) when the system has no memory for them.
bool commit(void *at, size_t bytes);
// Addresses and memory of [at, at + bytes) given back to the system; null at does nothing.
void release(void *at, size_t bytes);
// The block p of bytes addresses made newBytes long where it lies; false (p as it was) when the
// addresses after it are taken or the system refuses.
bool resizeInPlace(void *p, size_t bytes, size_t newBytes);
// The block p of bytes addresses moved to the reserved place (newBytes long), its pages carried
// over; the addresses it left are given back. Null (p as it was) when the system refuses.
void *moveTo(void *p, size_t bytes, void *place, size_t newBytes);
// Asks the system to back the whole small pages within [p, p + bytes) with huge pages where it
// keeps them (a heap block's too). Only advice.
void adviseHugePages(void *p, size_t bytes);
// The memory behind [p, p + bytes) made resident now, as a write would make it, without changing
// what it holds: another thread may take the cost of the system's zeroing of fresh pages before
// the thread that writes them gets there. False where the system cannot (only a cost moves).
bool prefault(void *p, size_t bytes);
// The memory behind [p, p + bytes) (whole small pages) given back while the addresses stay
// usable; they read as zero afterwards.
void discard(void *p, size_t bytes);

} // namespace fw::pages
