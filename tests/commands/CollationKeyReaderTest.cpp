// The collation key read a part at a time: the bytes ICU's whole key holds, whether the table
// of primary weights or ICU made them, read in any parts and from any offset; and the sort by
// such keys in the order whole keys give, on a customer list's addresses and readings.
#include "commands/CollationKeyReader.h"
#include "commands/SortKeys.h"

#include "../bench/RealList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

QByteArray wholeKey(const QString &t)
{
    UCollator *col = commands::sortCollator();
    const auto *s = t.isEmpty() ? reinterpret_cast<const UChar *>(u"") : reinterpret_cast<const UChar *>(t.utf16());
    QByteArray key(ucol_getSortKey(col, s, int32_t(t.size()), nullptr, 0), '\0');
    ucol_getSortKey(col, s, int32_t(t.size()), reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    key.chop(1); // the closing zero
    return key;
}

// Texts that take every road: kanji, kana of both widths with voicing and long-vowel marks,
// digits of both widths, Latin with accents composed and combining, a combining mark after a
// voiced kana, marks after kana and elsewhere, surrogate pairs, lone surrogates, control
// characters, contractions' starts with and without what continues them.
QStringList hostileTexts()
{
    QStringList texts = {QString(), QStringLiteral("東京都新宿区西新宿二丁目８番１号"), QStringLiteral("コーポ桜101"),
                         QStringLiteral("ｺｰﾎﾟ桜101"), QStringLiteral("が\u0334丘"), QStringLiteral("か\u3099"),
                         QStringLiteral("cafe\u0301"), QStringLiteral("café"), QStringLiteral("𠮷野家𠮷"),
                         QString(QChar(0xD842)) + QStringLiteral("a"), QStringLiteral("a\u0001b"),
                         QStringLiteral("\uFDD1か"), QStringLiteral("ゝゞヽヾ々〃"), QStringLiteral("ﾊﾞﾊﾞ ﾊﾟﾊﾟ"),
                         QStringLiteral("１２３-4５6"), QStringLiteral("ÄÖÜäöüß"), QStringLiteral("\uFFFE\uFFFF"),
                         QStringLiteral("Ⅲ①㍻㌀"), QStringLiteral("a").repeated(700),
                         QStringLiteral("大阪府大阪市北区梅田").repeated(60), QStringLiteral("4\u20E34-4"),
                         QStringLiteral("大字\U000E0100上野字中"), QStringLiteral("L·l·L4"),
                         QStringLiteral("パークサイド桜ー"), QStringLiteral("ーあーー"), QStringLiteral("いすゞこゝろバヽ"),
                         QStringLiteral("ｼｬﾄｰｰ"), QStringLiteral("ヴィラー\u3099ー")};
    std::mt19937 rnd(11);
    const QString pieces = QStringLiteral("東京あアｱーが゛゜\u3099aA1１-　 éÉ\u0301𠮷");
    for (int k = 0; k < 300; ++k) {
        QString t;
        for (int n = int(rnd() % 24); n > 0; --n) {
            const int at = int(rnd() % unsigned(pieces.size()));
            t += pieces.at(at);
            if (pieces.at(at).isHighSurrogate() && at + 1 < pieces.size())
                t += pieces.at(at + 1);
        }
        texts << t;
    }
    return texts;
}

} // namespace

TEST(CollationKeyReader, GivesTheWholeKeysBytesInAnyPartsFromAnyOffset)
{
    const bench::RealList list(1);
    QStringList texts = hostileTexts();
    for (int row = 0; row < 3000; ++row) {
        texts << list.cell(row, bench::RealList::Address) << list.cell(row, bench::RealList::Reading)
              << list.cell(row, bench::RealList::Name);
    }
    for (const QString &t : texts) {
        const QByteArray whole = wholeKey(t);
        for (const size_t part : {size_t(1), size_t(3), size_t(7), size_t(64), size_t(4096)}) {
            commands::CollationKeyReader reader{model::CellView(t)};
            QByteArray read;
            std::vector<uint8_t> buf(part);
            for (size_t got; (got = reader.read(buf.data(), part)) > 0;)
                read.append(reinterpret_cast<const char *>(buf.data()), qsizetype(got));
            ASSERT_EQ(read.toHex(' '), whole.toHex(' ')) << qPrintable(t) << ", parts of " << part;
        }
        for (const size_t from : {size_t(0), size_t(1), size_t(5), size_t(8), size_t(40), size_t(600)}) {
            commands::CollationKeyReader reader{model::CellView(t)};
            uint8_t buf[24] = {};
            const size_t got = reader.readFrom(from, buf, sizeof buf);
            ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(buf), qsizetype(got)).toHex(' '),
                      whole.mid(qsizetype(from), qsizetype(sizeof buf)).toHex(' '))
                << qPrintable(t) << ", from " << from;
        }
        // The first bytes in one go, from the text in every form a table keeps it in.
        std::vector<model::CellView> views{model::CellView(t)};
        QByteArray latin1, kana;
        for (const QChar c : t) {
            latin1 += char(c.unicode());
            kana += char(model::CellView::kanaByte(c.unicode()));
        }
        if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x100; }))
            views.push_back(model::CellView(QLatin1String(latin1)));
        if (std::all_of(t.begin(), t.end(), [](QChar c) {
                return model::CellView::kanaChar(model::CellView::kanaByte(c.unicode())) == c.unicode();
            }))
            views.push_back(model::CellView::kana(kana.constData(), kana.size()));
        for (const model::CellView &view : views) {
            for (const size_t count : {size_t(1), size_t(3), size_t(8), size_t(24)}) {
                uint8_t buf[24 + commands::CollationKeyReader::kFirstSlack];
                std::memset(buf, 0xAA, sizeof buf);
                const size_t got = commands::CollationKeyReader::readFirst(view, buf, count);
                ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(buf), qsizetype(got)).toHex(' '),
                          whole.left(qsizetype(count)).toHex(' '))
                    << qPrintable(t) << ", first " << count << ", form " << int(view.form());
                if (got < count) {
                    EXPECT_EQ(buf[got], 0) << qPrintable(t) << ", first " << count;
                }
            }
        }
    }
}

TEST(CollationKeyReader, ReadersGoingOnFromEachOthersPlacesGiveTheWholeKey)
{
    const bench::RealList list(2);
    QStringList texts = hostileTexts();
    for (int row = 0; row < 1000; ++row)
        texts << list.cell(row, bench::RealList::Address) << list.cell(row, bench::RealList::Reading);
    for (const QString &t : texts) {
        const QByteArray whole = wholeKey(t);
        for (const size_t part : {size_t(1), size_t(5), size_t(7), size_t(48)}) {
            // Each part read by a reader of its own, made from where the one before ended.
            commands::CollationKeyReader::Place place;
            QByteArray read;
            std::vector<uint8_t> buf(part);
            for (int step = 0; step < 10000; ++step) {
                commands::CollationKeyReader reader(model::CellView(t), place);
                const size_t got = reader.readOn(size_t(read.size()), buf.data(), part);
                read.append(reinterpret_cast<const char *>(buf.data()), qsizetype(got));
                if (got < part)
                    break;
                place = reader.place();
            }
            ASSERT_EQ(read.toHex(' '), whole.toHex(' ')) << qPrintable(t) << ", parts of " << part;
        }
    }
}

TEST(CollationKeyReader, StopsOnlyBeforeALevelSeparatorPastTheOffsetGiven)
{
    const QStringList texts = hostileTexts() << QStringLiteral("東京都") << QStringLiteral("あ");
    for (const QString &t : texts) {
        const QByteArray whole = wholeKey(t);
        for (const size_t from : {size_t(0), size_t(2), size_t(6)}) {
            commands::CollationKeyReader reader{model::CellView(t)};
            reader.stopAtLevels(from);
            uint8_t buf[2048] = {};
            const size_t got = reader.readFrom(from, buf, sizeof buf);
            const QByteArray rest = whole.mid(qsizetype(from));
            // Up to the first separator after the first byte read, or the whole rest.
            const qsizetype stop = rest.indexOf('\x01', 1);
            const qsizetype expected = stop < 0 ? rest.size() : stop;
            ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(buf), qsizetype(got)).toHex(' '),
                      rest.left(expected).toHex(' '))
                << qPrintable(t) << ", from " << from;
            EXPECT_EQ(reader.stoppedAtLevel(), stop >= 0) << qPrintable(t) << ", from " << from;
        }
    }
}

TEST(CollationKeyReader, RealListOrdersAsWholeKeysDo)
{
    // A customer list's addresses (nearly all distinct, long shared beginnings) and readings
    // (few distinct), with the hostile texts among them: the sort's order is the stable order
    // by whole keys, both ways.
    const bench::RealList list(3);
    const QStringList hostile = hostileTexts();
    for (const int column : {int(bench::RealList::Address), int(bench::RealList::Reading)}) {
        std::vector<QString> texts;
        for (int row = 0; row < 30000; ++row)
            texts.push_back(row % 50 == 7 ? hostile[row / 50 % hostile.size()] : list.cell(row, column));
        std::vector<QByteArray> keys;
        for (const QString &t : texts)
            keys.push_back(wholeKey(t));
        const std::vector<QStringView> views(texts.begin(), texts.end());
        for (const int direction : {1, -1}) {
            std::vector<int> expected(texts.size());
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int c = std::memcmp(keys[size_t(a)].constData(), keys[size_t(b)].constData(),
                                          size_t(std::min(keys[size_t(a)].size(), keys[size_t(b)].size())));
                const int d = c != 0 ? c : int(keys[size_t(a)].size() - keys[size_t(b)].size());
                return d * direction < 0;
            });
            EXPECT_EQ(commands::stableOrderByText(views, direction), expected)
                << "column " << column << ", direction " << direction;
        }
    }
}

TEST(CollationKeyReader, MarksAfterEveryKanaWeighAsIcuWeighsThem)
{
    // The long-vowel and iteration marks take their weight from the unit before them: after
    // every kana of both widths (and a few other units), at a text's start, twice in a row.
    QStringList befores = {QString(), QStringLiteral("東"), QStringLiteral("a"), QStringLiteral("1"),
                           QStringLiteral("ー"), QStringLiteral("か\u3099"), QStringLiteral("　")};
    for (char16_t c = 0x3041; c <= 0x30FF; ++c)
        befores << QString(QChar(c));
    for (char16_t c = 0xFF66; c <= 0xFF9F; ++c)
        befores << QString(QChar(c));
    for (const QString &before : befores) {
        for (const char16_t mark : {u'ー', u'ｰ', u'ゝ', u'ゞ', u'ヽ', u'ヾ', u'〃', u'々'}) {
            const QString t = QStringLiteral("東京") + before + QChar(mark) + QStringLiteral("ア") + before +
                              QChar(mark) + QChar(mark) + QStringLiteral("ハイツ");
            commands::CollationKeyReader reader{model::CellView(t)};
            QByteArray read;
            uint8_t buf[7];
            for (size_t got; (got = reader.read(buf, sizeof buf)) > 0;)
                read.append(reinterpret_cast<const char *>(buf), qsizetype(got));
            ASSERT_EQ(read.toHex(' '), wholeKey(t).toHex(' ')) << qPrintable(t);
        }
    }
}

TEST(CollationKeyReader, EveryUnitOfTheBasicPlaneReadsAsIcuKeysIt)
{
    // Each unit's weight is learnt from ICU's keys of short texts: whatever a unit is (one weight,
    // several, none, a mark, a contraction's start, a lone surrogate), read alone, between kanji,
    // twice after a kana and before a Latin letter, the reader gives ICU's key.
    std::vector<QString> texts;
    for (uint32_t u = 1; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        texts = {QString(c), QStringLiteral("東") + c + QStringLiteral("京"), QStringLiteral("カ") + c + c + QStringLiteral("a")};
        for (const QString &t : texts) {
            commands::CollationKeyReader reader{model::CellView(t)};
            QByteArray read;
            uint8_t part[6];
            for (size_t got; (got = reader.read(part, sizeof part)) > 0;)
                read.append(reinterpret_cast<const char *>(part), qsizetype(got));
            ASSERT_EQ(read.toHex(' '), wholeKey(t).toHex(' ')) << "U+" << std::hex << u;
        }
    }
}

TEST(CollationKeyReader, EveryContractionAndPrefixOfTheCollationReadsAsIcuKeysIt)
{
    // Every string ICU lists as a contraction or as a prefix with the character it decides, after
    // kanji and before kana, alone, cut short by one unit, and with its last unit twice: the
    // table learns which characters look around one character at a time, and must miss none.
    USet *set = uset_openEmpty();
    UErrorCode err = U_ZERO_ERROR;
    ucol_getContractionsAndExpansions(commands::sortCollator(), set, nullptr, true, &err);
    ASSERT_TRUE(U_SUCCESS(err));
    int strings = 0;
    for (int32_t i = 0; i < uset_getItemCount(set); ++i) {
        UChar32 start = 0, end = 0;
        UChar buf[64];
        UErrorCode e = U_ZERO_ERROR;
        const int32_t len = uset_getItem(set, i, &start, &end, buf, 64, &e);
        ASSERT_TRUE(U_SUCCESS(e));
        if (len == 0)
            continue;
        ++strings;
        const QString s(reinterpret_cast<const QChar *>(buf), len);
        for (const QString &t : {s, QStringLiteral("東京") + s + QStringLiteral("ア"), s.left(len - 1) + QStringLiteral("か"),
                                 s + s.right(1) + QStringLiteral("1")}) {
            commands::CollationKeyReader reader{model::CellView(t)};
            QByteArray read;
            uint8_t part[5];
            for (size_t got; (got = reader.read(part, sizeof part)) > 0;)
                read.append(reinterpret_cast<const char *>(part), qsizetype(got));
            ASSERT_EQ(read.toHex(' '), wholeKey(t).toHex(' ')) << qPrintable(t);
        }
    }
    uset_close(set);
    EXPECT_GT(strings, 1000); // the Japanese rules' prefixes and the root's contractions
}
