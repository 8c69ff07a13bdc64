#pragma once
// The cell editor's lines laid out one row line height apart, as the grid draws a cell's lines and
// fits its rows: the edit field's own layout would stand them its font's line spacing apart (a
// few pixels less at every size), so the lines typed would creep up against the row they make.

#include <QPlainTextDocumentLayout>

class EditorLineLayout : public QPlainTextDocumentLayout {
public:
    explicit EditorLineLayout(QTextDocument *document) : QPlainTextDocumentLayout(document) {}
    // The distance of two lines in pixels (0: the font's own).
    int pitch() const { return pitch_; }
    void setPitch(int pixels);
    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    int pitch_ = 0;
};
