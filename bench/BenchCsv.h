#pragma once
// The file the benchmarks import: the table of BenchTable.h as a Shift-JIS CSV with CR LF line
// ends and a heading line. The real list (about 126 bytes a row on ten columns) unless
// QUELMO_BENCH_DATA=cyclic asks for the old cyclic table (about 100 bytes a row).
#include "BenchTable.h"
#include "exchange/ExportWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <initializer_list>

inline QByteArray benchSjis(const char16_t *s)
{
    return exchange::encodeForFile(QString::fromUtf16(s), QStringLiteral("Shift-JIS"));
}

inline QList<QByteArray> benchSjisList(std::initializer_list<const char16_t *> words)
{
    QList<QByteArray> out;
    for (const char16_t *w : words)
        out << benchSjis(w);
    return out;
}

inline QByteArray benchCyclicCsv(int rows)
{
    const QList<QByteArray> family = benchSjisList({u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤", u"渡辺", u"山本", u"中村", u"小林", u"加藤", u"吉田", u"山田", u"佐々木"});
    const QList<QByteArray> familyKana = benchSjisList({u"サトウ", u"スズキ", u"タカハシ", u"タナカ", u"イトウ", u"ワタナベ", u"ヤマモト", u"ナカムラ", u"コバヤシ", u"カトウ", u"ヨシダ", u"ヤマダ", u"ササキ"});
    const QList<QByteArray> given = benchSjisList({u"花子", u"太郎", u"一郎", u"美咲", u"健太", u"陽菜", u"翔", u"結衣", u"大輔", u"愛"});
    const QList<QByteArray> givenKana = benchSjisList({u"ハナコ", u"タロウ", u"イチロウ", u"ミサキ", u"ケンタ", u"ヒナ", u"ショウ", u"ユイ", u"ダイスケ", u"アイ"});
    const QList<QByteArray> pref = benchSjisList({u"北海道", u"東京都", u"神奈川県", u"大阪府", u"愛知県", u"福岡県", u"京都府", u"兵庫県", u"宮城県", u"広島県", u"沖縄県"});
    const QList<QByteArray> item = benchSjisList({u"ボールペン", u"ノート", u"消しゴム", u"ファイル", u"ホチキス", u"付箋", u"定規", u"はさみ", u"封筒"});
    const QByteArray note = benchSjis(u"午前着指定のため至急発送、領収書同封、ギフト包装で再配達不可");
    const QByteArray space = benchSjis(u"　");
    QByteArray out;
    out.reserve(qsizetype(rows) * 110 + 200);
    out += benchSjis(u"ID,氏名,フリガナ,日付,都道府県,品目,数量,単価,コード,備考\r\n");
    char num[64];
    for (int r = 1; r <= rows; ++r) {
        const int f = r % 13, g = (r / 13) % 10;
        std::snprintf(num, sizeof num, "%d,", r);
        out += num;
        out += family[f] + space + given[g] + ',';
        out += familyKana[f] + ' ' + givenKana[g] + ',';
        std::snprintf(num, sizeof num, "20%02d/%02d/%02d,", 20 + r % 6, 1 + r % 12, 1 + r % 28);
        out += num;
        out += pref[r % 11] + ',' + item[r % 9] + ',';
        std::snprintf(num, sizeof num, "%d,%d,JP-%07d,", 1 + r % 50, int((int64_t(r) * 3571) % 10000000) + 1,
                      int((int64_t(r) * 7919) % 10000000));
        out += num;
        out += note.left(2 * int((r * 2654435761u >> 7) % 25));
        out += "\r\n";
    }
    return out;
}

// The real list of rows x columns as the file holds it, encoded a few thousand rows at a time.
inline QByteArray benchRealCsv(const bench::RealList &list, int rows, int columns = bench::RealList::kBaseColumns)
{
    QByteArray out;
    out.reserve(qsizetype(rows) * 13 * columns + 256);
    QString text;
    bench::RealList::appendCsvHeading(text, columns);
    constexpr int kPiece = 8192;
    for (int from = 0; from < rows; from += kPiece) {
        list.appendCsvRows(text, from, std::min(kPiece, rows - from), columns);
        out += exchange::encodeForFile(text, QStringLiteral("Shift-JIS"));
        text.resize(0);
    }
    if (!text.isEmpty())
        out += exchange::encodeForFile(text, QStringLiteral("Shift-JIS"));
    return out;
}

// The benchmarks' file of rows x 10 columns, on the data chosen (BenchTable.h).
inline QByteArray benchCsv(int rows)
{
    return benchCyclicData() ? benchCyclicCsv(rows) : benchRealCsv(benchRealList(), rows);
}
