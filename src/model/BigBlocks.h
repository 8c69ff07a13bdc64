#pragma once
// Large blocks of a table's storage, taken straight from the kernel and backed by huge pages.
//
// A million-row column's places and texts are blocks of megabytes that are touched page by page
// as a table loads: in 4 KiB pages that is a page fault every 4 KiB, a cost that outweighs the
// copying itself. A block from here is asked to be backed by 2 MiB pages, which takes one fault
// where there were 512, and its entries in the processor's address caches go down alike. Such a
// block grows by moving its pages, never by copying its bytes, and given back it returns its
// memory to the system at once. Below kBigBlockBytes a block is an ordinary heap block.

#include <cstddef>

namespace model {

inline constexpr size_t kBigBlockBytes = size_t(1) << 20;

// A block of at least bytes (>= kBigBlockBytes), all zero; room tells how many bytes it holds.
// It asks for huge pages when it holds hugeFrom bytes or more (always, unless told). Null when
// the system has no memory for it.
void *bigAllocate(size_t bytes, size_t &room, size_t hugeFrom = 0);
// The block p (of room bytes) with at least bytes, its content kept and the rest zero; room
// tells the new size. Grown to hugeFrom bytes, it asks for huge pages from then on. Null (p kept
// as it was) when the system has no memory for it.
void *bigResize(void *p, size_t bytes, size_t &room, size_t hugeFrom = 0);
// The block p (of room bytes) cut down in place to the whole small pages that hold bytes: the pages
// past them go back to the system (a huge page cut through is split first). Room tells the new
// size. Never moves the block; false (p kept as it was) when the system refuses.
bool bigShrink(void *p, size_t bytes, size_t &room);
// The memory of block p (of room bytes) past the small page that holds its byte `bytes` given back
// to the system, the block's addresses kept: they read as zero afterwards, and writing them takes
// memory again.
void bigDiscardPast(void *p, size_t bytes, size_t room) noexcept;
// The memory behind the whole small pages within bytes [from, to) of block p given back to the
// system, the block's addresses kept, as bigDiscardPast gives back its end.
void bigDiscard(void *p, size_t from, size_t to) noexcept;
void bigFree(void *p, size_t room);

} // namespace model
