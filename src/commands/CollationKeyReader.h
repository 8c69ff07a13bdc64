#pragma once
// A text's collation key (ICU, Japanese rules) read a part at a time, so that the first few
// bytes cost only the characters they come from and no key need be held whole beside the
// others. The bytes are exactly those ucol_getSortKey gives (without its closing zero).
//
// Most of a key is its primary level, and for most characters that level is one weight that
// does not depend on the characters around it: those weights are looked up in a table (each
// character asked of ICU once) and the level's bytes written as ICU writes them, compression
// included. ICU itself makes the key from the first character whose weight may depend on its
// neighbours (contractions, the long-vowel and iteration marks, combining marks, surrogates), and
// past the primary level: a long address costs a few table look-ups a character, not a walk of
// ICU's collation iterator for each part read.

#include "model/CellView.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace commands {

// The one collation every text sort uses (Japanese rules; the root collation where those are
// missing; null where ICU has neither).
UCollator *sortCollator();

class CollationKeyReader {
public:
    // Where the table's part of a read ended: a few bytes that let a later reader of the same
    // text go on from there instead of making the key again from its start. Not held where ICU
    // took over or a read stopped at a level's end.
    struct Place {
        uint32_t next = 0, previousPrimary = 0, at = 0;
        uint8_t pending[6] = {};
        uint8_t pendingAt = 0, pendingEnd = 0;
        bool held = false;
    };
    // table: the primary level from the table of weights where it can (the table costs some
    // 3 M instructions to set up once a process and a few thousand a character of the column,
    // worth it for a long column of long texts);
    // else ICU alone.
    explicit CollationKeyReader(model::CellView t, bool table = true);
    // A reader of t (through the table) going on from a place another reader of t held; a fresh
    // reader where it held none.
    CollationKeyReader(model::CellView t, const Place &from);
    CollationKeyReader(const CollationKeyReader &) = delete;
    CollationKeyReader &operator=(const CollationKeyReader &) = delete;

    // The key's next bytes, up to count of them, into to: fewer where the key ends, or (once
    // stopAtLevels was called) where the next byte is a level separator past the given offset.
    size_t read(uint8_t *to, size_t count);
    // The key's bytes from..from+count-1 into to (fewer where it ends before), as the first read.
    size_t readFrom(size_t from, uint8_t *to, size_t count);
    // The room past count bytes that readFirst may write over.
    static constexpr size_t kFirstSlack = 8;
    // t's first key bytes as a reader through the table reads them from the start (readFrom(0,
    // to, count)), into to, which has room for count + kFirstSlack bytes; bytes past those given
    // are zero where the key ends before count. A column's first pass makes these for every row:
    // where its first characters are the table's as they are, they are written in one go.
    static size_t readFirst(model::CellView t, uint8_t *to, size_t count);
    // From now on a read ends before a level separator (byte 01) at a key offset past `after`,
    // as if the key went on there: keys compared as far as such reads go still order as the
    // whole keys do, since 01 is below every other byte of a key and where one key has it all
    // keys with the same bytes before it have it too. stoppedAtLevel() then says it ended so.
    void stopAtLevels(size_t after)
    {
        stopAfter_ = after;
        stopping_ = true;
    }
    bool stoppedAtLevel() const { return stopped_; }
    // Where the reads so far ended, for a reader made later to go on from (held false where it
    // cannot).
    Place place() const;
    // The key's bytes up to count of them from byte `from`, into to: from a place held there,
    // a read on; else as readFrom.
    size_t readOn(size_t from, uint8_t *to, size_t count)
    {
        return resumed_ ? read(to, count) : readFrom(from, to, count);
    }
    // Gives back this thread's table of weights (a megabyte), so that what follows a sort
    // (the rows' move, where its memory peaks) does not carry it; the next reader makes it anew.
    static void releaseTable();

private:
    size_t readTable(uint8_t *to, size_t count);
    // readTable's loop over the units at(i) of the text in its form, done bytes in to already.
    template <typename At>
    size_t readUnits(const At &at, uint8_t *to, size_t done, size_t count);
    size_t readIcu(uint8_t *to, size_t count);
    void startIcu();

    model::CellView text_;
    UCollator *col_;
    // The table's part: the next character, the bytes of the current one not yet given, the
    // primary compression's state (ICU's).
    qsizetype next_ = 0;
    uint8_t pending_[6] = {};
    uint8_t pendingAt_ = 0, pendingEnd_ = 0;
    uint32_t previousPrimary_ = 0;
    // Bytes past those asked for that the table may write over in the read under way (the rest
    // of a weight that does not fit then waits in pending_).
    size_t slack_ = 0;
    bool tableDone_ = false;
    // ICU's part, from the byte the table ended at.
    std::optional<model::CellUtf16> wide_;
    UCharIterator it_; // set where ICU takes over (startIcu): most keys never get there
    uint32_t state_[2] = {0, 0};
    size_t at_ = 0; // bytes given so far
    size_t stopAfter_ = 0;
    bool stopping_ = false, stopped_ = false;
    bool resumed_ = false;
};

} // namespace commands
