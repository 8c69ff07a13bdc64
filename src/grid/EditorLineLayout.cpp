#include "grid/EditorLineLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

void EditorLineLayout::setPitch(int pixels)
{
    pixels = std::max(pixels, 0);
    if (pixels == pitch_)
        return;
    pitch_ = pixels;
    // Every block stands anew; the field scrolls by lines, so its size in lines is as it was.
    requestUpdate();
}

QRectF EditorLineLayout::blockBoundingRect(const QTextBlock &block) const
{
    QRectF r = QPlainTextDocumentLayout::blockBoundingRect(block);
    // A paragraph is one line of the cell (the field does not wrap); its line keeps its place at
    // the block's top, so that its baseline falls where the cell draws it, and the next one
    // stands a pitch lower. The last ends with its line: no room is wanted below it.
    if (pitch_ <= 0 || !block.isValid() || !block.isVisible() || !block.layout() || !block.next().isValid())
        return r;
    r.setHeight(qreal(pitch_) * std::max(1, block.layout()->lineCount()));
    return r;
}
