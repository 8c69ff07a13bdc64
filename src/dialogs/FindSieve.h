#pragma once
// The find window's text made ready to pass over cells that cannot hold it, each read in the
// form the table keeps it: a narrow cell (Latin-1, a byte a character) as its bytes, a wide one
// as its UTF-16 units (a cell of the kana's page widened to them first). The find searches a cell with QStringView::indexOf, case ignored; that
// search widens a narrow cell first and folds every character, which on a long table is most of
// the time a search takes, while nearly every cell holds no match. The sieve answers "no match" for those at the cost of
// a glance, and leaves the others to that search, so that what is found stays what the search
// finds.
//
// Case is ignored as the search ignores it: a character stands for every character that folds
// to the same one. A few characters above U+00FF fold together with Latin-1 ones (the Kelvin
// sign with k, the long s with s, the capital sharp s with ß, Ÿ with ÿ, the Ångström sign with
// å, the Greek mu with the micro sign), so a text with them may still be in a narrow cell.

#include "model/CellView.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <vector>

class FindSieve {
public:
    explicit FindSieve(QStringView needle);

    // False only when the search finds no match of the needle in the text; always false for an
    // empty needle or a text shorter than it. Exact for a narrow text and a needle of at most
    // kPlaces units; otherwise true may still find nothing.
    bool mayHold(model::CellView text) const
    {
        if (size_ == 0 || text.size() < size_)
            return false;
        // Each form read as it is kept: a form added to the cells is a compile error here
        // (-Wswitch) until the sieve knows what of the needle it can hold.
        switch (text.form()) {
        case model::CellView::Form::Latin1:
            return !narrowNever_ && mayHoldBytes(reinterpret_cast<const unsigned char *>(text.latin1().data()),
                                                 text.size());
        case model::CellView::Form::Kana: {
            // Readings are short: swept as the UTF-16 they stand for.
            const model::CellUtf16 wide(text);
            return mayHoldUnits(wide.view().utf16(), text.size());
        }
        case model::CellView::Form::Utf16:
            break;
        }
        return mayHoldUnits(text.utf16().utf16(), text.size());
    }

    // The needle's units the sieve compares; the later ones are left to the search.
    static constexpr size_t kPlaces = 16;

private:
    // The characters that may stand at one place of a match.
    struct Place {
        std::array<uint64_t, 4> bytes{}; // the Latin-1 characters, one bit each
        std::array<char16_t, 4> wide{};  // the others, when they are few
        uint8_t wideCount = 0;
        bool anyWide = false; // every unit above U+00FF may stand here
        bool takesByte(unsigned char b) const { return (bytes[b >> 6] >> (b & 63)) & 1; }
        bool takesUnit(char16_t u) const
        {
            if (u < 0x100)
                return takesByte(static_cast<unsigned char>(u));
            if (anyWide)
                return true;
            for (uint8_t i = 0; i < wideCount; ++i)
                if (wide[i] == u)
                    return true;
            return false;
        }
    };
    static Place placeFor(char16_t unit);
    // The one unit a place takes, or 0.
    static char16_t onlyUnit(const Place &p);
    bool mayHoldBytes(const unsigned char *text, qsizetype size) const;
    bool mayHoldUnits(const char16_t *text, qsizetype size) const;

    std::vector<Place> places_;
    qsizetype size_ = 0; // the needle's units
    // Some place takes no Latin-1 character: no narrow text holds a match.
    bool narrowNever_ = false;
    // The one character a match can begin with, where there is only one (a digit, a mark, most
    // letters outside Latin, kana and kanji): a text is then swept for it alone, as a fast
    // search for a character sweeps. 0: more than one, or none.
    char16_t onlyFirst_ = 0;
};
