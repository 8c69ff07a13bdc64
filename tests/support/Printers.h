#pragma once
// How GoogleTest shows Qt values in a failure: texts as text (escaped where they hold control
// characters), bytes as bytes, points and rectangles by their coordinates, and a parametrised
// test's case by its name, instead of a dump of the object's memory. Every test source gets this
// header before its own lines (the test targets include it by a compiler option), so one value
// prints one way in the whole executable.
#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <concepts>
#include <gtest/gtest-printers.h>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace testsupport::printing {

// A text or a byte string longer than this shows its first part and how much is left out.
inline constexpr qsizetype kShownChars = 20000;

inline void printText(const QString &s, std::ostream *os)
{
    *os << '"';
    const qsizetype shown = std::min(s.size(), kShownChars);
    QString out;
    out.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i) {
        const QChar c = s.at(i);
        switch (c.unicode()) {
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format
                || (c.isSurrogate() && !(c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
                    && !(c.isLowSurrogate() && i > 0 && s.at(i - 1).isHighSurrogate())))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    *os << out.toStdString() << '"';
    if (shown < s.size())
        *os << "... (" << s.size() << " UTF-16 units in all)";
}

inline void printBytes(const QByteArray &b, std::ostream *os)
{
    static const char hex[] = "0123456789abcdef";
    *os << '"';
    const qsizetype shown = std::min(b.size(), kShownChars);
    std::string out;
    out.reserve(size_t(shown));
    for (qsizetype i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(b.at(i));
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += {'\\', char(c)};
        else if (c >= 0x20 && c < 0x7f)
            out += char(c);
        else
            out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
    }
    *os << out << "\" (" << b.size() << " bytes)";
}

// A test's case (a parameter of a parametrised test, or a part of one) that carries its own name
// and no printer of its own: GoogleTest shows its name instead of a dump of its bytes.
template <typename T>
concept NamedCase = std::is_class_v<T> && std::same_as<T, std::remove_cv_t<T>> &&
                    requires(const T &t) { t.name; } &&
                    (std::is_convertible_v<decltype((std::declval<const T &>().name)), std::string_view> ||
                     std::is_convertible_v<decltype((std::declval<const T &>().name)), QString>) &&
                    !requires(const T &t, std::ostream *os) { PrintTo(t, os); };

template <NamedCase T>
void printName(const T &t, std::ostream *os)
{
    if constexpr (std::is_convertible_v<decltype((t.name)), std::string_view>)
        *os << std::string_view(t.name);
    else
        *os << QString(t.name).toStdString();
}

} // namespace testsupport::printing

// GoogleTest's printer for every named case (no other hook reaches types declared in a test
// source's anonymous namespace).
namespace testing::internal {
template <testsupport::printing::NamedCase T>
class UniversalPrinter<T> {
public:
    static void Print(const T &value, ::std::ostream *os) { testsupport::printing::printName(value, os); }
};
} // namespace testing::internal

// GoogleTest finds these beside the types (the global namespace, where Qt's types live).
inline void PrintTo(const QString &s, std::ostream *os) { testsupport::printing::printText(s, os); }
inline void PrintTo(const QByteArray &b, std::ostream *os) { testsupport::printing::printBytes(b, os); }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        *os << (i ? ", " : "");
        testsupport::printing::printText(l.at(i), os);
    }
    *os << '}';
}
inline void PrintTo(const QPoint &p, std::ostream *os) { *os << "QPoint(" << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QPointF &p, std::ostream *os) { *os << "QPointF(" << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize &s, std::ostream *os) { *os << "QSize(" << s.width() << " x " << s.height() << ')'; }
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
inline void PrintTo(const QRectF &r, std::ostream *os)
{
    *os << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
