#pragma once
// The text order's ordering of ids by their texts' collation keys, a few key bytes at a time:
// the keys' first chunks sorted, then each run of equal chunks ordered by the rest of its keys.

#include "commands/SortKeys.h"
#include "model/CellView.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace commands {

// A chunk of t's key as one number: seven of its bytes from byte `from` on, big-endian,
// zero-padded, and below them how many of the seven the key has, or more where it goes on.
// Where the bytes before `from` are equal the chunks' order is the keys' order. Turned over for
// a descending order (direction -1). table: read through the table of primary weights
// (CollationKeyReader).
uint64_t keyChunk(model::CellView t, size_t from, int direction, bool table = false);

// Orders n ids (rows, or distinct texts; 0..n-1 in order on the way in) by their texts'
// collation keys in one direction, ids of equal keys in their own order (stable). bits[i] is the
// first chunk of the key of id i's text (keyChunk from 0); both are sorted together by chunk
// and id, in place. A run of equal
// chunks whose keys go on is then ordered by the rest of its keys, made for that run alone and
// given back after it, as many bytes of each as a run may hold (16 MiB between them; keys
// still equal past them go on the same way from there); a run too long for that is split by
// its next chunk instead. So beside the ids and their chunks little more is held: a column of
// five million addresses needs 12 bytes a row, not their whole keys (486 MiB). textsOf gives
// the texts of many ids at once; table: keys read through the table of primary weights. tied,
// where given, is set at the places whose key equals the one before. ask is told the work done
// of 4n now and then; false stops the ordering (false returned, bits and ids then in no order).
bool orderByKeyChunks(uint64_t *bits, int *ids, size_t n, const TextsAt &textsOf, int direction,
                      const Progress &ask, std::vector<uint8_t> *tied, bool table = false);

} // namespace commands
