#include "dialogs/FindSieve.h"

#include <QChar>
#include <algorithm>
#include <cstring>

FindSieve::FindSieve(QStringView needle) : size_(needle.size())
{
    const qsizetype n = std::min<qsizetype>(needle.size(), qsizetype(kPlaces));
    places_.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        // A unit met before at an earlier place stands for the same characters: the long
        // sweep over every unit is made once for it.
        const char16_t u = needle[i].unicode();
        const qsizetype seen = needle.first(i).indexOf(QChar(u));
        places_.push_back(seen >= 0 ? places_[size_t(seen)] : placeFor(u));
        const Place &p = places_.back();
        narrowNever_ = narrowNever_ || std::all_of(p.bytes.begin(), p.bytes.end(), [](uint64_t w) { return w == 0; });
    }
    if (!places_.empty())
        onlyFirst_ = onlyUnit(places_.front());
}

char16_t FindSieve::onlyUnit(const Place &p)
{
    if (p.anyWide || p.wideCount > 1)
        return 0;
    int count = p.wideCount;
    char16_t unit = p.wideCount ? p.wide[0] : 0;
    for (unsigned b = 0; b < 0x100; ++b)
        if (p.takesByte(static_cast<unsigned char>(b))) {
            ++count;
            unit = char16_t(b);
        }
    return count == 1 ? unit : 0;
}

FindSieve::Place FindSieve::placeFor(char16_t unit)
{
    Place p;
    // Half of a surrogate pair is compared as part of its character, and the replacement
    // character may stand for a broken one: such a place takes any unit of a wide text. No
    // Latin-1 character is equal to either, so a narrow text holds no match through it.
    const QChar u(unit);
    if (u.isSurrogate() || u == QChar::ReplacementCharacter) {
        p.anyWide = true;
        return p;
    }
    // Equal as the search compares them, one character against the other.
    const auto equal = [&u](char16_t c) {
        const QChar other(c);
        return QStringView(&other, 1).compare(QStringView(&u, 1), Qt::CaseInsensitive) == 0;
    };
    for (unsigned b = 0; b < 0x100; ++b)
        if (equal(char16_t(b)))
            p.bytes[b >> 6] |= uint64_t(1) << (b & 63);
    for (char32_t c = 0x100; c < 0x10000 && !p.anyWide; ++c) {
        if (QChar::isSurrogate(c) || !equal(char16_t(c)))
            continue;
        if (p.wideCount == p.wide.size())
            p.anyWide = true; // many forms: the place is left to the search
        else
            p.wide[p.wideCount++] = char16_t(c);
    }
    return p;
}

bool FindSieve::mayHoldBytes(const unsigned char *text, qsizetype size) const
{
    const Place *places = places_.data();
    const qsizetype compared = qsizetype(places_.size());
    const qsizetype last = size - size_;
    for (qsizetype at = 0; at <= last; ++at) {
        if (onlyFirst_ && onlyFirst_ < 0x100) {
            // In the bytes a match may begin at.
            const void *next = std::memchr(text + at, onlyFirst_, size_t(last - at + 1));
            if (!next)
                return false;
            at = static_cast<const unsigned char *>(next) - text;
        } else if (!places[0].takesByte(text[at])) {
            continue;
        }
        qsizetype i = 1;
        while (i < compared && places[i].takesByte(text[at + i]))
            ++i;
        if (i == compared)
            return true;
    }
    return false;
}

bool FindSieve::mayHoldUnits(const char16_t *text, qsizetype size) const
{
    const Place *places = places_.data();
    const qsizetype compared = qsizetype(places_.size());
    const qsizetype last = size - size_;
    for (qsizetype at = 0; at <= last; ++at) {
        if (onlyFirst_) {
            const qsizetype next = QStringView(text + at, last - at + 1).indexOf(QChar(onlyFirst_));
            if (next < 0)
                return false;
            at += next;
        } else if (!places[0].takesUnit(text[at])) {
            continue;
        }
        qsizetype i = 1;
        while (i < compared && places[i].takesUnit(text[at + i]))
            ++i;
        if (i == compared)
            return true;
    }
    return false;
}
