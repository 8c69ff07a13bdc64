#pragma once
// The benchmarks' table as texts, for the benchmarks that fill a grid or a document without
// importing a file: the real customer list (RealList.h) unless QUELMO_BENCH_DATA=cyclic asks for
// the old cyclic table; QUELMO_BENCH_SEED picks the list's seed (1 unless named). Every figure
// printed names its data (benchDataLabel), and a child process inherits the choice. Only QtCore,
// so that the lowest layers' benchmarks can use it.
#include "RealList.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>

// The old table: row r (from 1) has ten fields (ID, name, kana reading, date, prefecture, item,
// quantity, price, code, note). Few names, prefectures and items repeat in a fixed cycle; every
// ID is the row's number and every price and code its own (the codes all start "JP-"); the
// notes are the first 0-24 characters of one sentence.
inline QString benchCyclicField(int r, int column)
{
    static const char16_t *const family[] = {u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤", u"渡辺", u"山本",
                                             u"中村", u"小林", u"加藤", u"吉田", u"山田", u"佐々木"};
    static const char16_t *const familyKana[] = {u"サトウ", u"スズキ", u"タカハシ", u"タナカ", u"イトウ",
                                                 u"ワタナベ", u"ヤマモト", u"ナカムラ", u"コバヤシ", u"カトウ",
                                                 u"ヨシダ", u"ヤマダ", u"ササキ"};
    static const char16_t *const given[] = {u"花子", u"太郎", u"一郎", u"美咲", u"健太",
                                            u"陽菜", u"翔", u"結衣", u"大輔", u"愛"};
    static const char16_t *const givenKana[] = {u"ハナコ", u"タロウ", u"イチロウ", u"ミサキ", u"ケンタ",
                                                u"ヒナ", u"ショウ", u"ユイ", u"ダイスケ", u"アイ"};
    static const char16_t *const pref[] = {u"北海道", u"東京都", u"神奈川県", u"大阪府", u"愛知県", u"福岡県",
                                           u"京都府", u"兵庫県", u"宮城県", u"広島県", u"沖縄県"};
    static const char16_t *const item[] = {u"ボールペン", u"ノート", u"消しゴム", u"ファイル", u"ホチキス",
                                           u"付箋", u"定規", u"はさみ", u"封筒"};
    static const QString note = QString::fromUtf16(u"午前着指定のため至急発送、領収書同封、ギフト包装で再配達不可");
    const int f = r % 13, g = (r / 13) % 10;
    switch (column % 10) {
    case 0:
        return QString::number(r);
    case 1:
        return QString::fromUtf16(family[f]) + QChar(0x3000) + QString::fromUtf16(given[g]);
    case 2:
        return QString::fromUtf16(familyKana[f]) + QLatin1Char(' ') + QString::fromUtf16(givenKana[g]);
    case 3:
        return QStringLiteral("20%1/%2/%3")
            .arg(20 + r % 6, 2, 10, QLatin1Char('0'))
            .arg(1 + r % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + r % 28, 2, 10, QLatin1Char('0'));
    case 4:
        return QString::fromUtf16(pref[r % 11]);
    case 5:
        return QString::fromUtf16(item[r % 9]);
    case 6:
        return QString::number(1 + r % 50);
    case 7:
        return QString::number(int((int64_t(r) * 3571) % 10000000) + 1);
    case 8:
        return QStringLiteral("JP-%1").arg(int((int64_t(r) * 7919) % 10000000), 7, 10, QLatin1Char('0'));
    default:
        return note.left(int((unsigned(r) * 2654435761u >> 7) % 25));
    }
}

inline bool benchCyclicData()
{
    static const bool cyclic = qgetenv("QUELMO_BENCH_DATA") == "cyclic";
    return cyclic;
}

inline const bench::RealList &benchRealList()
{
    static const bench::RealList list(uint64_t(qEnvironmentVariableIsSet("QUELMO_BENCH_SEED")
                                                   ? qEnvironmentVariableIntValue("QUELMO_BENCH_SEED")
                                                   : 1));
    return list;
}

// Which data a figure is on, for the benchmarks' output.
inline QString benchDataLabel()
{
    return benchCyclicData() ? QStringLiteral("the old cyclic table (QUELMO_BENCH_DATA=cyclic)")
                             : QStringLiteral("the real list, seed %1").arg(benchRealList().seed());
}
inline void benchPrintData() { std::printf("data: %s\n", qPrintable(benchDataLabel())); }

// Row r's (from 1) text in column column (more columns than the table's kinds repeat them).
inline QString benchTableField(int r, int column)
{
    return benchCyclicData() ? benchCyclicField(r, column) : benchRealList().cell(r - 1, column);
}

inline QString benchTableHeading(int column)
{
    static const char16_t *cyclic[] = {u"ID", u"氏名", u"フリガナ", u"日付", u"都道府県",
                                       u"品目", u"数量", u"単価", u"コード", u"備考"};
    return benchCyclicData() ? QString::fromUtf16(cyclic[column % 10]) : bench::RealList::heading(column);
}

// The columns the benchmarks' commands work on, by their role in the data at hand: a reading
// (text sort), a number of many values (numeric sort), a text sorted descending, a column of
// unique values (the find of the last row's), and the unique ascending IDs (a numeric sort on
// them puts the rows back in the file's order).
struct BenchColumns {
    int reading, number, text, unique, id;
};
inline BenchColumns benchColumns()
{
    // Cyclic: the kana, the prices, the codes, the codes (every row shares their start), the IDs.
    // Real: the kana, the amounts, the addresses, the IDs, the IDs.
    return benchCyclicData() ? BenchColumns{2, 7, 8, 8, 0} : BenchColumns{2, 8, 5, 0, 0};
}
