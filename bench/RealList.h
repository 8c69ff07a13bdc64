/*
 * Builds a synthetic customer table one cell at a time from 64-bit hashes of the seed, the row,
 * the record index and a per-field salt. The hashes pick entries from fixed name, city, town and
 * remark lists through cumulative-weight pickers, or shape digits directly. cell and appendCell
 * serve single cells, and appendCsvHeading and appendCsvRows write the same cells as CSV text
 * through appendCsvField's escaping. Fields of one record that must agree use the same salts: name
 * and reading, postcode and address, price, quantity and amount. They therefore match in whatever
 * order the columns are visited. The lists and pickers are function-local statics built on first
 * use and shared by every instance, so an instance holds only its seed.
 */
#pragma once
// A customer list as people keep them, for the benchmarks: the table a user opens is not a
// handful of names in a cycle, and what the program costs on it (memory a cell, sorts, saves)
// depends on how its texts vary.
//
// The ten columns: ID (unique, eight digits, ascending with random gaps, so that a numeric sort
// on them puts the rows back in the file's order), 氏名 and フリガナ (family and given names
// drawn with Zipf weights, the reading in katakana, an ASCII or full-width space, a middle dot or
// nothing between them), 日付 (2015-2025, 3 % empty), 郵便番号
// (the city's), 住所 (prefecture by population, city, town and block numbers, 15-45
// characters, 45 % with a building and room), 電話番号 (four forms, 5 % empty), 数量 (small,
// mostly 1), 金額 (unit price × quantity, the prices a shop's few dozen), 備考 (62 % empty; the
// rest one to three remarks, with commas and double quotes). A table of more columns repeats
// the kinds with 単価 (the unit price) among them, each repetition drawn on its own
// (headings "氏名2" and so on), so 64 columns work.
//
// Every cell is a pure function of the seed, its row and its column: the same seed gives the
// same texts in any order, so a benchmark may build its table a cell at a time or write the
// file a piece at a time. About 8.2 UTF-16 units a cell on ten columns; as Shift-JIS CSV about
// 126 bytes a row. Only QtCore, so that the lowest layers' benchmarks and the tests can use it.
#include <QString>

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace bench {

// Apart from the seed there is no state, so two lists with the same seed give identical cells.
class RealList {
public:
    // Column c holds kind c % kKinds, so columns 0-9 are Id through Note and Price first appears
    // at column 10. kKinds counts the kinds: 11.
    enum Kind { Id,
                Name,
                Reading,
                Date,
                Postcode,
                Address,
                Phone,
                Quantity,
                Amount,
                Note,
                Price,
                kKinds };
    // The default width of benchRealCsv's table stops before Price, so a ten-column file shows the
    // unit price only inside Amount.
    static constexpr int kBaseColumns = 10;

    explicit RealList(uint64_t seed = 1) : seed_(seed) {}
    uint64_t seed() const { return seed_; }

    static Kind kind(int column) { return Kind(column % kKinds); }
    // Column 10 is headed 単価 with no number, and column 11, the second record's ID, is headed ID2.
    static QString heading(int column)
    {
        static const char16_t *const names[kKinds] = {u"ID", u"氏名", u"フリガナ", u"日付", u"郵便番号", u"住所",
                                                      u"電話番号", u"数量", u"金額", u"備考", u"単価"};
        const int repeat = column / kKinds;
        QString h = QString::fromUtf16(names[kind(column)]);
        if (repeat > 0)
            h += QString::number(repeat + 1);
        return h;
    }

    // Row row's (from 0) text in column column.
    QString cell(int row, int column) const
    {
        QString out;
        appendCell(out, row, column);
        return out;
    }

    void appendCell(QString &out, int row, int column) const
    {
        const int g = column / kKinds; // each repetition of the kinds is a record of its own
        switch (kind(column)) {
        case Id: {
            // Ascending with gaps of 1 to 15: unique, and of eight digits up to 11 million rows.
            const uint64_t id = 10000000u + uint64_t(row) * 8u + draw(row, g, 1) % 8u;
            // Row 2 with an offset of 5 gives 10000021; row 3 with an offset of 0 gives 10000024,
            // a gap of 3.
            out += QString::number(id);
            break;
        }
        case Name: {
            // Salts 2 and 3 are the ones Reading uses, so a record's name and its reading come
            // from the same Word entries.
            const int f = familyPick().pick(unit(row, g, 2)), n = givenPick().pick(unit(row, g, 3));
            out += QString::fromUtf16(family()[f].text);
            out += QChar(0x3000);
            out += QString::fromUtf16(given()[n].text);
            break;
        }
        case Reading: {
            const int f = familyPick().pick(unit(row, g, 2)), n = givenPick().pick(unit(row, g, 3));
            // Between family and given name, as lists are kept: half an ASCII space, a third a
            // full-width one, some nothing, a few a middle dot.
            const qsizetype start = out.size();
            out += QString::fromUtf16(family()[f].reading);
            // Of 100: 0-49 give an ASCII space, 50-84 a full-width space, 85-92 nothing and 93-99
            // the katakana middle dot.
            const uint64_t between = draw(row, g, 30) % 100;
            if (between < 50)
                out += QLatin1Char(' ');
            else if (between < 85)
                out += QChar(0x3000);
            else if (between >= 93)
                out += QChar(0x30fb);
            out += QString::fromUtf16(given()[n].reading);
            // Some write a long vowel with the long mark (コーノ, ユーコ) where most write ウ.
            if (draw(row, g, 31) % 100 < 8) {
                // The search starts one past the reading's first character, so a reading that
                // begins with ウ (ウエダ) keeps it. Only the first later ウ changes, so コウノ becomes
                // コーノ.
                const qsizetype u = out.indexOf(QChar(u'ウ'), start + 1);
                if (u > 0)
                    out[u] = QChar(u'ー');
            }
            break;
        }
        case Date: {
            const uint64_t x = draw(row, g, 4);
            // Emptiness uses the low bits, and the day uses the bits from 8 up, so the two choices
            // do not depend on each other.
            if (x % 100 < 3)
                break;
            // Any day of 2015-2025 (months of their own lengths).
            static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // 4018 is the number of days in 2015-2025: eleven years, three of them leap. The year
            // loop therefore never passes 2025, and year % 4 alone decides leap years correctly
            // throughout that span.
            int day = int((x >> 8) % 4018);
            int year = 2015;
            for (;;) {
                const int len = (year % 4 == 0) ? 366 : 365;
                if (day < len)
                    break;
                day -= len;
                ++year;
            }
            // Day index 400: 2015 takes 365, leaving 35 in 2016. January takes 31, leaving 4 in
            // February, so the date is written 2016/02/05.
            int month = 0;
            for (;; ++month) {
                const int len = mdays[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
                if (day < len)
                    break;
                day -= len;
            }
            appendDigits(out, year, 4);
            out += QLatin1Char('/');
            appendDigits(out, month + 1, 2);
            out += QLatin1Char('/');
            appendDigits(out, day + 1, 2);
            break;
        }
        case Postcode: {
            // appendAddress draws its city with the same salt 5, so the postcode's first three
            // digits belong to the city in the same record's address. Postcode 10 is written 010.
            const City &c = cities()[cityPick().pick(unit(row, g, 5))];
            appendDigits(out, c.postcode, 3);
            out += QLatin1Char('-');
            appendDigits(out, int(draw(row, g, 6) % 10000), 4);
            break;
        }
        case Address:
            appendAddress(out, row, g);
            break;
        case Phone:
            appendPhone(out, row, g);
            break;
        case Quantity:
            out += QString::number(quantity(row, g));
            break;
        case Amount:
            // Amount uses the same quantity and price draws (salts 20 and 21) as this record's
            // Quantity and Price columns. The product is computed in 64 bits, so with a 単価 column
            // present, price × quantity equals the amount.
            out += QString::number(int64_t(price(row, g)) * quantity(row, g));
            break;
        case Price:
            out += QString::number(price(row, g));
            break;
        case Note:
            appendNote(out, row, g);
            break;
        case kKinds:
            break;
        }
    }

    // As a CSV file holds it, the way this program reads one: fields cut at every comma, so a
    // comma inside a text is written "\,", and a text that starts and ends with a double quote
    // is wrapped in one more pair (the reader takes one pair off); lines end in CR LF.
    static void appendCsvField(QString &out, QStringView text)
    {
        // Examples: "要確認" in quotes is written with a second pair. "VIP"扱い does not end with a
        // quote, so it stays as it is. 分割払い, 3回 becomes 分割払い\, 3回.
        const bool wrap = !text.isEmpty() && text.front() == u'"' && text.back() == u'"';
        if (wrap)
            out += QLatin1Char('"');
        for (const QChar ch : text) {
            if (ch == u',')
                out += QLatin1Char('\\');
            out += ch;
        }
        if (wrap)
            out += QLatin1Char('"');
    }
    // Headings are fixed names plus digits with no commas or quotes, so the escaping leaves them
    // unchanged.
    static void appendCsvHeading(QString &out, int columns)
    {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                out += QLatin1Char(',');
            appendCsvField(out, heading(c));
        }
        out += QLatin1String("\r\n");
    }
    // Rows [from, from + count) as CSV lines.
    void appendCsvRows(QString &out, int from, int count, int columns) const
    {
        // One scratch string serves the whole call: each cell is cleared with resize(0), built
        // into it, then escaped into out. A count of 0 or less writes nothing.
        QString text;
        for (int r = from; r < from + count; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    out += QLatin1Char(',');
                text.resize(0);
                appendCell(text, r, c);
                appendCsvField(out, text);
            }
            out += QLatin1String("\r\n");
        }
    }

private:
    struct Word {
        const char16_t *text;
        const char16_t *reading;
    };
    struct City {
        const char16_t *prefecture;
        const char16_t *city;
        int postcode; // the first three digits
        double weight;
    };

    // Draws from a list with the given weights (cumulative), by a number in [0, 1).
    struct Picker {
        // The running sums divided by the total: the last entry is 1, and entry i is the chance of
        // picking index i or lower.
        std::vector<double> cumulative;
        explicit Picker(const std::vector<double> &weights)
        {
            double sum = 0;
            for (double w : weights)
                cumulative.push_back(sum += w);
            for (double &c : cumulative)
                c /= sum;
        }
        int pick(double u) const
        {
            // With weights {1, 1, 2} the table is {0.25, 0.5, 1}. u = 0.3 picks 1, and u = 0.25
            // also picks 1, since upper_bound finds the first entry strictly above u. The min puts
            // a u at or above the last entry on the last index.
            const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), u);
            return int(std::min<ptrdiff_t>(it - cumulative.begin(), ptrdiff_t(cumulative.size()) - 1));
        }
    };
    // Rank k weighs 1 / k^s, so a larger s favours the first entries more. With quantity's s =
    // 1.3, the second entry weighs 2^-1.3, about 0.41 of the first.
    static Picker zipf(size_t n, double s)
    {
        std::vector<double> w;
        for (size_t k = 1; k <= n; ++k)
            w.push_back(1.0 / std::pow(double(k), s));
        return Picker(w);
    }

    // Adds a constant, then runs two xor-shift-and-multiply rounds, so keys that differ in one bit
    // give unrelated results.
    static uint64_t mix(uint64_t z)
    {
        z += 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The draw numbered salt of row row's record g.
    uint64_t draw(int row, int g, int salt) const
    {
        // The key puts the row's 32 bits above g's 8, multiplies by 64 and adds the salt. With g
        // below 256 and salts below 64 (the salts used run from 1 to 31), each row, record and
        // salt has its own key. The seed enters before a second mix, so a different seed changes
        // every draw.
        return mix(seed_ * 0x632be59bd9b4e019ull ^ mix((uint64_t(uint32_t(row)) << 8 | uint64_t(g)) * 64 + uint64_t(salt)));
    }
    // Scales the top 53 bits by 2^-53, giving a double in [0, 1) with every step exactly
    // representable, which is the range Picker::pick expects.
    double unit(int row, int g, int salt) const { return double(draw(row, g, salt) >> 11) * 0x1.0p-53; }

    // Writes exactly width digits, the lowest ones, zero-padded on the left: (7, 2) gives 07 and
    // (10, 3) gives 010. The value must not be negative, and width must be at most 16.
    static void appendDigits(QString &out, int value, int width)
    {
        char buf[16];
        for (int i = width - 1; i >= 0; --i) {
            buf[i] = char('0' + value % 10);
            value /= 10;
        }
        out += QLatin1String(buf, width);
    }

    // As typed by hand: full-width digits.
    static QString longBlock(int chome, int ban, int go)
    {
        // (2, 15, 8) gives ２丁目１５番８号. The shortest result, with ban of 10 or more, is 8 characters.
        return wide(chome) + QString::fromUtf16(u"丁目") + wide(ban) + QString::fromUtf16(u"番") + wide(go) +
               QString::fromUtf16(u"号");
    }
    static QString wide(int value)
    {
        // Moves each ASCII digit to its full-width form, counting from U+FF10: 305 becomes ３０５.
        QString t = QString::number(value);
        for (QChar &ch : t)
            ch = QChar(ch.unicode() - u'0' + 0xFF10);
        return t;
    }

    int quantity(int row, int g) const
    {
        // Built on the first call and kept; quantities run from 1 to 20, with 1 the most common.
        static const Picker p = zipf(20, 1.3);
        return p.pick(unit(row, g, 20)) + 1;
    }
    int price(int row, int g) const
    {
        static const int prices[] = {100, 150, 200, 280, 300, 350, 480, 500, 580, 680,
                                     800, 980, 1000, 1200, 1280, 1500, 1800, 1980, 2000, 2500,
                                     2980, 3000, 3500, 3980, 4800, 5000, 6800, 9800, 12000, 19800};
        // A mild slope of 0.4 over the ascending prices: 100 is the likeliest, but the dearest
        // still appear.
        static const Picker p = zipf(std::size(prices), 0.4);
        return prices[p.pick(unit(row, g, 21))];
    }

    void appendAddress(QString &out, int row, int g) const
    {
        static const char16_t *const towns[] = {
            u"本町", u"栄町", u"中央", u"緑町", u"旭町", u"桜町", u"東町", u"西町", u"南町",
            u"北町", u"新町", u"幸町", u"寿町", u"末広町", u"若葉台", u"春日", u"大手町", u"駅前",
            u"泉町", u"松原", u"青葉台", u"桜ケ丘", u"平和台", u"富士見", u"日の出町", u"元町", u"宮前",
            u"港町", u"錦町", u"昭和町", u"千代田", u"住吉町", u"山手町", u"花園", u"大字上野", u"字中山",
            u"西新宿", u"上大岡東", u"下川原", u"中之島", u"東雲台", u"新松戸", u"光が丘", u"緑が丘", u"南青山",
            u"北千住", u"大字下河原新田", u"桜新町", u"本郷台", u"鶴見中央", u"平和通り", u"大通西"};
        static const char16_t *const buildingHeads[] = {u"メゾン", u"ハイツ", u"コーポ", u"パレス", u"グランド",
                                                        u"サンハイツ", u"レジデンス", u"シャトー", u"ロイヤル", u"プラザ",
                                                        u"ヴィラ", u"パークサイド"};
        static const char16_t *const buildingStems[] = {u"桜", u"緑", u"中央", u"栄", u"青葉", u"富士見",
                                                        u"旭", u"駅前", u"ひまわり", u"さくら", u"北", u"光"};
        const qsizetype start = out.size();
        // Salt 5 is shared with Postcode. One further draw (salt 7) gives the town from its low
        // bits, and chōme 1-6, ban 1-30, gō 1-25 and the form from separate bit ranges.
        const City &c = cities()[cityPick().pick(unit(row, g, 5))];
        out += QString::fromUtf16(c.prefecture);
        out += QString::fromUtf16(c.city);
        const uint64_t x = draw(row, g, 7);
        out += QString::fromUtf16(towns[x % std::size(towns)]);
        const int chome = int((x >> 8) % 6) + 1, ban = int((x >> 16) % 30) + 1, go = int((x >> 24) % 25) + 1;
        // 0-9 "2-15-8", 10-13 "2丁目15-8", 14-16 "２丁目１５番８号", 17-19 "1234番地"
        const int form = int((x >> 32) % 20);
        // plain counts the prefecture, city and town alone. The shortest such place, such as
        // 三重県津市本町, has 7 characters, and longBlock with ban raised to at least 10 adds at least 8,
        // which keeps every address at 15 characters or more.
        const qsizetype plain = out.size() - start;
        QString block;
        if (form < 10) {
            block = QString::number(chome) + QLatin1Char('-') + QString::number(ban) + QLatin1Char('-') +
                    QString::number(go);
        } else if (form < 14) {
            block = QString::number(chome) + QString::fromUtf16(u"丁目") + QString::number(ban) + QLatin1Char('-') +
                    QString::number(go);
        } else if (form < 17) {
            block = longBlock(chome, ban, go);
        } else {
            // Form 17-19: a lot number from 1 to 2999 followed by 番地.
            block = QString::number(int((x >> 40) % 2999) + 1) + QString::fromUtf16(u"番地");
        }
        // A short place gets its numbers written out, so that every address has 15 characters.
        if (plain + block.size() < 15)
            block = longBlock(chome, std::max(ban, 10), go);
        out += block;
        const uint64_t b = draw(row, g, 8);
        // 45 in 100 records draw a building. It is appended only when the whole address stays
        // within 45 characters; otherwise it is left out rather than cut.
        if (b % 100 < 45) {
            QString building = QString::fromUtf16(buildingHeads[(b >> 8) % std::size(buildingHeads)]) +
                               QString::fromUtf16(buildingStems[(b >> 16) % std::size(buildingStems)]);
            const int floor = int((b >> 24) % 12) + 1, room = int((b >> 32) % 8) + 1;
            // The room number is floor × 100 + room, so floor 3, room 5 gives 305. The four
            // layouts are: 305; ３０５号室; a full-width space, the name and 305; and a space, the
            // name, a space and 3F.
            switch ((b >> 40) % 4) {
            case 0: building += QString::number(floor * 100 + room); break;
            case 1: building += wide(floor * 100 + room) + QString::fromUtf16(u"号室"); break;
            case 2: building = QChar(0x3000) + building + QString::number(floor * 100 + room); break;
            default: building = QLatin1Char(' ') + building + QLatin1Char(' ') + QString::number(floor) + QLatin1Char('F'); break;
            }
            if (out.size() - start + building.size() <= 45)
                out += building;
        }
    }

    void appendPhone(QString &out, int row, int g) const
    {
        // 5 in 100 are empty. Separate bit ranges of the same draw choose the two digit groups (a
        // and b), mobile or landline, the prefix and the layout.
        const uint64_t x = draw(row, g, 9);
        if (x % 100 < 5)
            return;
        static const char *const areas[] = {"03", "06", "045", "052", "011", "092", "075", "078", "022", "0476", "0263", "098"};
        static const char *const mobiles[] = {"090", "080", "070"};
        const int a = int((x >> 8) % 10000), b = int((x >> 24) % 10000);
        // Bits 40 and up make 45 in 100 numbers mobile.
        const bool mobile = (x >> 40) % 100 < 45;
        const char *head = mobile ? mobiles[(x >> 48) % 3] : areas[(x >> 48) % std::size(areas)];
        // A landline's number has ten digits: a longer area code leaves fewer to the exchange.
        const int middleWidth = mobile ? 4 : 6 - int(std::strlen(head));
        // A two-digit code such as 03 leaves four digits to the exchange, 045 leaves three and
        // 0476 two, so a landline totals ten digits. A mobile's three-digit prefix plus 4 + 4
        // gives eleven. a is reduced to the exchange's width before it is written.
        const int middle = middleWidth == 4 ? a : a % (middleWidth == 3 ? 1000 : 100);
        // The forms by how often lists hold them: hyphens, digits alone, the exchange in
        // parentheses, the international form.
        const int form = int((x >> 56) % 20);
        // Of 20: 0-10 use hyphens, 11-15 digits alone, 16-18 parentheses and 19 the international
        // form.
        switch (form < 11 ? 0 : form < 16 ? 1
                            : form < 19   ? 2
                                          : 3) {
        case 0: // 03-1234-5678
            out += QLatin1String(head) + QLatin1Char('-');
            appendDigits(out, middle, middleWidth);
            out += QLatin1Char('-');
            appendDigits(out, b, 4);
            break;
        case 1: // 0312345678
            out += QLatin1String(head);
            appendDigits(out, middle, middleWidth);
            appendDigits(out, b, 4);
            break;
        case 2: // 03(1234)5678
            out += QLatin1String(head) + QLatin1Char('(');
            appendDigits(out, middle, middleWidth);
            out += QLatin1Char(')');
            appendDigits(out, b, 4);
            break;
        default: // +81-3-1234-5678
            // head + 1 skips the leading 0, so 045 becomes +81-45-.
            out += QLatin1String("+81-") + QLatin1String(head + 1) + QLatin1Char('-');
            appendDigits(out, middle, middleWidth);
            out += QLatin1Char('-');
            appendDigits(out, b, 4);
            break;
        }
    }

    void appendNote(QString &out, int row, int g) const
    {
        const uint64_t x = draw(row, g, 10);
        // 62 in 100 notes are empty.
        if (x % 100 < 62)
            return;
        static const char16_t *const remarks[] = {
            u"午前中着指定",
            u"お届け先は勤務先（平日のみ受け取り可）",
            u"時間指定なし",
            u"前回の注文で破損があったため梱包を厳重に",
            u"ギフト包装、のし付き",
            u"至急発送",
            u"領収書同封",
            u"再配達希望",
            u"代金引換",
            u"請求書と納品書を別送してください",
            u"ご本人不在の場合はご家族に手渡し",
            u"請求書は本社宛て",
            u"\"要確認\"",
            u"担当: 営業部 田中",
            u"前回と同じ住所",
            u"置き配可",
            u"不在時は宅配ボックスへ",
            u"電話連絡済み",
            u"住所変更あり",
            u"法人契約",
            u"分割払い, 3回",
            u"年末まで保留",
            u"キャンセル待ち",
            u"電話は夕方以降にお願いします, 留守電可",
            u"\"お試しセット\"から定期便に切り替え",
            u"返品あり, 交換済み",
            u"\"VIP\"扱い",
            u"メール便不可",
            u"DM不要",
            u"紹介: 山本様",
            u"領収書の宛名は\"株式会社サンプル\"",
            u"次回10%割引",
            u"配送業者指定あり",
            u"カタログ送付済み",
            u"会員ランクB",
            u"支払い遅延1回",
            u"Tel不通",
            u"FAX注文",
            u"納品書不要, 領収書のみ",
            u"土日配達不可",
            u"\"至急\"と朱書き",
            u"贈答用",
            u"サンプル同梱",
            u"旧姓: 鈴木",
            u"ポイント利用",
            u"予約商品",
            u"size: L, color: navy",
            u"see \"memo\" 2021",
        };
        // Several remarks hold commas or double quotes, so a note exercises appendCsvField's
        // escaping. 要確認 in quotes, standing alone, gets the extra pair.
        static const Picker p = zipf(std::size(remarks), 0.6);
        static const char16_t *const joins[] = {u"、", u", ", u" / ", u"。"};
        // Of the 20 values of bits 8 and up: 0-9 give one remark, 10-16 two and 17-19 three. The
        // joins come from bits 18 and 20.
        const int count = (x >> 8) % 20 < 10 ? 1 : (x >> 8) % 20 < 17 ? 2
                                                                      : 3;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                out += QString::fromUtf16(joins[(x >> (16 + 2 * i)) % std::size(joins)]);
            // Each remark draws on its own (salts 11, 12, 13), so the same remark can appear twice
            // in one note.
            out += QString::fromUtf16(remarks[p.pick(unit(row, g, 11 + i))]);
        }
    }

    // Entries are ordered to match familyPick's falling weights, so the first entries are drawn
    // most often.
    static const std::vector<Word> &family()
    {
        static const std::vector<Word> w = {
            {u"佐藤", u"サトウ"},
            {u"鈴木", u"スズキ"},
            {u"高橋", u"タカハシ"},
            {u"田中", u"タナカ"},
            {u"伊藤", u"イトウ"},
            {u"渡辺", u"ワタナベ"},
            {u"山本", u"ヤマモト"},
            {u"中村", u"ナカムラ"},
            {u"小林", u"コバヤシ"},
            {u"加藤", u"カトウ"},
            {u"吉田", u"ヨシダ"},
            {u"山田", u"ヤマダ"},
            {u"佐々木", u"ササキ"},
            {u"山口", u"ヤマグチ"},
            {u"松本", u"マツモト"},
            {u"井上", u"イノウエ"},
            {u"木村", u"キムラ"},
            {u"林", u"ハヤシ"},
            {u"斎藤", u"サイトウ"},
            {u"清水", u"シミズ"},
            {u"山崎", u"ヤマザキ"},
            {u"森", u"モリ"},
            {u"池田", u"イケダ"},
            {u"橋本", u"ハシモト"},
            {u"阿部", u"アベ"},
            {u"石川", u"イシカワ"},
            {u"山下", u"ヤマシタ"},
            {u"中島", u"ナカジマ"},
            {u"石井", u"イシイ"},
            {u"小川", u"オガワ"},
            {u"前田", u"マエダ"},
            {u"岡田", u"オカダ"},
            {u"長谷川", u"ハセガワ"},
            {u"藤田", u"フジタ"},
            {u"後藤", u"ゴトウ"},
            {u"近藤", u"コンドウ"},
            {u"村上", u"ムラカミ"},
            {u"遠藤", u"エンドウ"},
            {u"青木", u"アオキ"},
            {u"坂本", u"サカモト"},
            {u"斉藤", u"サイトウ"},
            {u"福田", u"フクダ"},
            {u"太田", u"オオタ"},
            {u"西村", u"ニシムラ"},
            {u"藤井", u"フジイ"},
            {u"金子", u"カネコ"},
            {u"岡本", u"オカモト"},
            {u"藤原", u"フジワラ"},
            {u"中野", u"ナカノ"},
            {u"三浦", u"ミウラ"},
            {u"原田", u"ハラダ"},
            {u"松田", u"マツダ"},
            {u"竹内", u"タケウチ"},
            {u"小野", u"オノ"},
            {u"田村", u"タムラ"},
            {u"中山", u"ナカヤマ"},
            {u"和田", u"ワダ"},
            {u"石田", u"イシダ"},
            {u"上田", u"ウエダ"},
            {u"森田", u"モリタ"},
            {u"小島", u"コジマ"},
            {u"柴田", u"シバタ"},
            {u"原", u"ハラ"},
            {u"宮崎", u"ミヤザキ"},
            {u"酒井", u"サカイ"},
            {u"工藤", u"クドウ"},
            {u"横山", u"ヨコヤマ"},
            {u"宮本", u"ミヤモト"},
            {u"内田", u"ウチダ"},
            {u"高木", u"タカギ"},
            {u"安藤", u"アンドウ"},
            {u"谷口", u"タニグチ"},
            {u"大野", u"オオノ"},
            {u"丸山", u"マルヤマ"},
            {u"今井", u"イマイ"},
            {u"河野", u"コウノ"},
            {u"藤本", u"フジモト"},
            {u"村田", u"ムラタ"},
            {u"武田", u"タケダ"},
            {u"上野", u"ウエノ"},
            {u"杉山", u"スギヤマ"},
            {u"増田", u"マスダ"},
            {u"平野", u"ヒラノ"},
            {u"大塚", u"オオツカ"},
            {u"千葉", u"チバ"},
            {u"久保", u"クボ"},
            {u"松井", u"マツイ"},
            {u"小山", u"コヤマ"},
            {u"岩崎", u"イワサキ"},
            {u"桜井", u"サクライ"},
            {u"野口", u"ノグチ"},
            {u"松尾", u"マツオ"},
            {u"野村", u"ノムラ"},
            {u"木下", u"キノシタ"},
            {u"菊地", u"キクチ"},
            {u"佐野", u"サノ"},
            {u"大西", u"オオニシ"},
            {u"杉本", u"スギモト"},
            {u"新井", u"アライ"},
            {u"五十嵐", u"イガラシ"},
        };
        return w;
    }
    static const std::vector<Word> &given()
    {
        // Ordered to match givenPick, which slopes more gently (0.6) than the family names (0.8).
        static const std::vector<Word> w = {
            {u"翔", u"ショウ"},
            {u"大輔", u"ダイスケ"},
            {u"健太", u"ケンタ"},
            {u"拓也", u"タクヤ"},
            {u"直樹", u"ナオキ"},
            {u"誠", u"マコト"},
            {u"浩", u"ヒロシ"},
            {u"隆", u"タカシ"},
            {u"剛", u"ツヨシ"},
            {u"修", u"オサム"},
            {u"学", u"マナブ"},
            {u"健一", u"ケンイチ"},
            {u"一郎", u"イチロウ"},
            {u"太郎", u"タロウ"},
            {u"大樹", u"ダイキ"},
            {u"蓮", u"レン"},
            {u"悠真", u"ユウマ"},
            {u"陽翔", u"ハルト"},
            {u"湊", u"ミナト"},
            {u"颯太", u"ソウタ"},
            {u"和也", u"カズヤ"},
            {u"達也", u"タツヤ"},
            {u"翔太", u"ショウタ"},
            {u"雄一", u"ユウイチ"},
            {u"亮", u"リョウ"},
            {u"花子", u"ハナコ"},
            {u"美咲", u"ミサキ"},
            {u"陽菜", u"ヒナ"},
            {u"結衣", u"ユイ"},
            {u"愛", u"アイ"},
            {u"陽子", u"ヨウコ"},
            {u"恵子", u"ケイコ"},
            {u"京子", u"キョウコ"},
            {u"幸子", u"サチコ"},
            {u"裕子", u"ユウコ"},
            {u"由美子", u"ユミコ"},
            {u"真由美", u"マユミ"},
            {u"久美子", u"クミコ"},
            {u"明美", u"アケミ"},
            {u"直美", u"ナオミ"},
            {u"智子", u"トモコ"},
            {u"麻衣", u"マイ"},
            {u"彩", u"アヤ"},
            {u"美穂", u"ミホ"},
            {u"さくら", u"サクラ"},
            {u"葵", u"アオイ"},
            {u"凛", u"リン"},
            {u"芽依", u"メイ"},
            {u"結菜", u"ユイナ"},
            {u"七海", u"ナナミ"},
            {u"千尋", u"チヒロ"},
            {u"優子", u"ユウコ"},
            {u"舞", u"マイ"},
            {u"楓", u"カエデ"},
            {u"沙織", u"サオリ"},
            {u"恵美", u"エミ"},
            {u"香織", u"カオリ"},
            {u"奈々", u"ナナ"},
            {u"綾香", u"アヤカ"},
            {u"杏", u"アン"},
        };
        return w;
    }
    static const Picker &familyPick()
    {
        static const Picker p = zipf(family().size(), 0.8);
        return p;
    }
    static const Picker &givenPick()
    {
        static const Picker p = zipf(given().size(), 0.6);
        return p;
    }
    static const std::vector<City> &cities()
    {
        // Weighted by the prefecture's population (10 000s) shared among its cities.
        static const std::vector<City> c = [] {
            struct Pref {
                const char16_t *name;
                double people;
                std::initializer_list<std::pair<const char16_t *, int>> cities;
            };
            const Pref prefs[] = {
                {u"東京都", 1400, {{u"新宿区", 160}, {u"世田谷区", 154}, {u"練馬区", 176}, {u"八王子市", 192}, {u"港区", 105}, {u"大田区", 144}}},
                {u"神奈川県", 920, {{u"横浜市港北区", 222}, {u"川崎市中原区", 211}, {u"相模原市中央区", 252}, {u"藤沢市", 251}}},
                {u"大阪府", 880, {{u"大阪市北区", 530}, {u"堺市堺区", 590}, {u"豊中市", 560}, {u"東大阪市", 577}}},
                {u"愛知県", 750, {{u"名古屋市中区", 460}, {u"豊田市", 471}, {u"岡崎市", 444}}},
                {u"埼玉県", 730, {{u"さいたま市大宮区", 330}, {u"川口市", 332}, {u"所沢市", 359}}},
                {u"千葉県", 630, {{u"千葉市中央区", 260}, {u"船橋市", 273}, {u"柏市", 277}}},
                {u"兵庫県", 540, {{u"神戸市中央区", 650}, {u"姫路市", 670}, {u"西宮市", 662}}},
                {u"北海道", 520, {{u"札幌市中央区", 60}, {u"旭川市", 70}, {u"函館市", 40}}},
                {u"福岡県", 510, {{u"福岡市博多区", 812}, {u"北九州市小倉北区", 802}, {u"久留米市", 830}}},
                {u"静岡県", 360, {{u"静岡市葵区", 420}, {u"浜松市中区", 430}}},
                {u"茨城県", 285, {{u"水戸市", 310}, {u"つくば市", 305}}},
                {u"広島県", 280, {{u"広島市中区", 730}, {u"福山市", 720}}},
                {u"京都府", 257, {{u"京都市左京区", 606}, {u"宇治市", 611}}},
                {u"宮城県", 230, {{u"仙台市青葉区", 980}, {u"石巻市", 986}}},
                {u"新潟県", 220, {{u"新潟市中央区", 951}, {u"長岡市", 940}}},
                {u"長野県", 204, {{u"長野市", 380}, {u"松本市", 390}}},
                {u"岐阜県", 198, {{u"岐阜市", 500}}},
                {u"群馬県", 193, {{u"前橋市", 371}, {u"高崎市", 370}}},
                {u"栃木県", 193, {{u"宇都宮市", 320}}},
                {u"岡山県", 188, {{u"岡山市北区", 700}}},
                {u"福島県", 183, {{u"郡山市", 963}}},
                {u"三重県", 177, {{u"津市", 514}}},
                {u"熊本県", 174, {{u"熊本市中央区", 860}}},
                {u"鹿児島県", 159, {{u"鹿児島市", 890}}},
                {u"沖縄県", 147, {{u"那覇市", 900}, {u"沖縄市", 904}}},
                {u"滋賀県", 141, {{u"大津市", 520}}},
                {u"山口県", 134, {{u"下関市", 750}}},
                {u"愛媛県", 133, {{u"松山市", 790}}},
                {u"奈良県", 132, {{u"奈良市", 630}}},
                {u"長崎県", 131, {{u"長崎市", 850}}},
                {u"青森県", 124, {{u"青森市", 30}}},
                {u"岩手県", 120, {{u"盛岡市", 20}}},
                {u"石川県", 113, {{u"金沢市", 920}}},
                {u"大分県", 113, {{u"大分市", 870}}},
                {u"宮崎県", 107, {{u"宮崎市", 880}}},
                {u"山形県", 106, {{u"山形市", 990}}},
                {u"富山県", 103, {{u"富山市", 930}}},
                {u"秋田県", 96, {{u"秋田市", 10}}},
                {u"香川県", 95, {{u"高松市", 760}}},
                {u"和歌山県", 92, {{u"和歌山市", 640}}},
                {u"山梨県", 81, {{u"甲府市", 400}}},
                {u"佐賀県", 81, {{u"佐賀市", 840}}},
                {u"福井県", 77, {{u"福井市", 910}}},
                {u"徳島県", 72, {{u"徳島市", 770}}},
                {u"高知県", 69, {{u"高知市", 780}}},
                {u"島根県", 67, {{u"松江市", 690}}},
                {u"鳥取県", 55, {{u"鳥取市", 680}}},
            };
            // Each city gets its prefecture's people shared evenly among that prefecture's cities.
            // 東京都's 1400 over six wards is about 233 each, while 岐阜県's single city keeps all 198.
            std::vector<City> out;
            for (const Pref &p : prefs)
                for (const auto &[city, postcode] : p.cities)
                    out.push_back({p.name, city, postcode, p.people / double(p.cities.size())});
            return out;
        }();
        return c;
    }
    static const Picker &cityPick()
    {
        // Built from cities() in the same order, so the index it returns is an index into
        // cities().
        static const Picker p = [] {
            std::vector<double> w;
            for (const City &c : cities())
                w.push_back(c.weight);
            return Picker(w);
        }();
        return p;
    }

    // The only data member: every cell follows from it, so rows and columns can be produced in any
    // order with the same results.
    uint64_t seed_;
};

} // namespace bench
