#include "document/editing/SharedClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace clipblock {

QString mimeType()
{
    return QStringLiteral("application/x-qlmo");
}

QByteArray marker()
{
    return QByteArrayLiteral("multi");
}

QString build(int firstRow, int firstCol, int lastRow, int lastCol, int rows, int cols,
              const std::function<QString(int, int)> &text)
{
    QString out;
    const int r0 = std::max(firstRow, 0), r1 = std::min(lastRow, rows - 1);
    const int c0 = std::max(firstCol, 0), c1 = std::min(lastCol, cols - 1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (c > c0)
                out += QLatin1Char('\t');
            QString t = text(r, c);
            t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            out += t;
        }
        out += QLatin1Char('\r');
    }
    return out;
}

void put(const QString &blockText)
{
    auto *data = new QMimeData;
    data->setText(blockText);
    data->setData(mimeType(), marker());
    QApplication::clipboard()->setMimeData(data);
}

Mode mode(QString *text)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return Mode::None;
    if (text)
        *text = data->text();
    if (data->hasFormat(mimeType()) && data->data(mimeType()) == marker())
        return Mode::Block;
    return Mode::Plain;
}

QString line(const QString &text, int i)
{
    return i >= 1 ? text.section(QLatin1Char('\r'), i - 1, i - 1) : QString();
}

QString field(const QString &line, int j)
{
    return j >= 1 ? line.section(QLatin1Char('\t'), j - 1, j - 1) : QString();
}

int lineCount(const QString &text)
{
    int n = int(text.count(QLatin1Char('\r'))) + 1;
    if (text.endsWith(QLatin1Char('\r')) || text.isEmpty())
        --n;
    return n;
}

int fieldCount(const QString &line)
{
    return std::max<int>(1, int(line.count(QLatin1Char('\t'))) + 1);
}

} // namespace clipblock
