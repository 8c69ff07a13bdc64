// The open edit of a cell over a plain field that holds at most a few characters: positions are
// in the whole text wherever the part stands, and the clipboard and edits act on all of a
// selection that reaches past the part.
#include "grid/EditedCellText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// An edit field of the simplest kind: its text, caret and anchor; parts of 10 characters on each
// side of the caret for texts over 30.
struct PlainEditedField final : EditedCellText::Field {
    QString held;
    qsizetype heldCaret = 0, heldAnchor = 0;
    int fills = 0, changes = 0;

    QString fieldText() const override { return held; }
    qsizetype fieldSize() const override { return held.size(); }
    qsizetype fieldCaret() const override { return heldCaret; }
    qsizetype fieldAnchor() const override { return heldAnchor; }
    void fillField(QStringView text, qsizetype anchor, qsizetype caret, bool) override
    {
        held = text.toString();
        selectInField(anchor, caret);
        ++fills;
    }
    void selectInField(qsizetype anchor, qsizetype caret) override
    {
        heldAnchor = anchor;
        heldCaret = caret;
    }
    void copyFieldSelection() override
    {
        QGuiApplication::clipboard()->setText(
            held.mid(std::min(heldAnchor, heldCaret), std::abs(heldAnchor - heldCaret)));
    }
    void removeFieldSelection() override { insertInField(QString()); }
    void insertInField(const QString &text) override
    {
        const qsizetype from = std::min(heldAnchor, heldCaret);
        held.replace(from, std::abs(heldAnchor - heldCaret), text);
        heldAnchor = heldCaret = from + text.size();
    }
    qsizetype partThreshold() const override { return 30; }
    std::pair<qsizetype, qsizetype> partAround(QStringView whole, qsizetype caret) const override
    {
        return EditedTextPart::around(whole, caret, 10);
    }
    void changedBesideField() override { ++changes; }
};

QString digits(qsizetype n)
{
    QString s;
    for (qsizetype i = 0; i < n; ++i)
        s += QChar(u'0' + char16_t(i % 10));
    return s;
}

} // namespace

TEST(EditedCellText, ASmallTextIsTheFieldsOwnAndHuge100IsHeldInAPartAroundTheCaret)
{
    PlainEditedField field;
    EditedCellText edit;
    edit.open(2, 3, u"short", field);
    EXPECT_TRUE(edit.isOpen());
    EXPECT_EQ(edit.row(), 2);
    EXPECT_EQ(edit.column(), 3);
    EXPECT_FALSE(edit.inPart());
    EXPECT_EQ(edit.text(), QStringLiteral("short"));

    const QString huge = digits(100);
    edit.show(huge, 50);
    ASSERT_TRUE(edit.inPart());
    EXPECT_EQ(field.held, huge.mid(40, 20));
    EXPECT_EQ(edit.caret(), 50);
    EXPECT_EQ(edit.size(), 100);
    // What the field types goes back into the whole text at its place.
    field.insertInField(QStringLiteral("ab"));
    EXPECT_EQ(edit.caret(), 52);
    EXPECT_EQ(edit.text(), huge.left(50) + QStringLiteral("ab") + huge.mid(50));
    EXPECT_EQ(edit.size(), 102);

    edit.close();
    EXPECT_FALSE(edit.isOpen());
    EXPECT_FALSE(edit.inPart());
}

TEST(EditedCellText, ASelectionPastThePartIsKeptWholeForTheClipboardAndEdits)
{
    const QString huge = digits(100);
    struct Case {
        const char *name;
        qsizetype anchor, caret;
        enum { Copy, Cut, Insert, Remove, Clear } op;
        QString text;        // expected afterwards
        qsizetype caretAfter;
    } const cases[] = {
        {"CopyAll", 0, 100, Case::Copy, huge, 100},
        {"CutBackwards", 80, 5, Case::Cut, huge.left(5) + huge.mid(80), 5},
        {"InsertOverFar", 10, 90, Case::Insert, huge.left(10) + QStringLiteral("X") + huge.mid(90), 11},
        {"RemoveFar", 95, 20, Case::Remove, huge.left(20) + huge.mid(95), 20},
        {"ClearFromInside", 52, 51, Case::Clear, QString(), 0},
        // Inside the part: the field's own roads.
        {"CutInside", 50, 53, Case::Cut, huge.left(50) + huge.mid(53), 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainEditedField field;
        EditedCellText edit;
        edit.open(0, 0, huge, field);
        edit.select(c.anchor, c.caret);
        EXPECT_EQ(edit.anchor(), c.anchor);
        EXPECT_EQ(edit.caret(), c.caret);
        const QString selected = huge.mid(std::min(c.anchor, c.caret), std::abs(c.anchor - c.caret));
        EXPECT_EQ(edit.selectedText(), selected);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        switch (c.op) {
        case Case::Copy: edit.copy(false); break;
        case Case::Cut: edit.copy(true); break;
        case Case::Insert: edit.insert(QStringLiteral("X")); break;
        case Case::Remove: edit.removeSelection(); break;
        case Case::Clear: edit.clear(); break;
        }
        if (c.op == Case::Copy || c.op == Case::Cut) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), selected);
        }
        EXPECT_EQ(edit.text(), c.text);
        EXPECT_EQ(edit.caret(), c.caretAfter);
        EXPECT_EQ(edit.hasSelection(), c.op == Case::Copy);
    }
}

TEST(EditedCellText, APasteThatMakesTheTextHugeGoesIntoAPart)
{
    PlainEditedField field;
    EditedCellText edit;
    edit.open(0, 0, u"abcdef", field);
    edit.select(2, 4);
    const QString pasted = digits(40);
    edit.insert(pasted);
    EXPECT_TRUE(edit.inPart());
    EXPECT_EQ(edit.text(), QStringLiteral("ab") + pasted + QStringLiteral("ef"));
    EXPECT_EQ(edit.caret(), 42);
    EXPECT_EQ(field.changes, 1);
}

TEST(EditedCellText, KeysOnAPartSelectAllAndActOnTheFarSelection)
{
    const QString huge = digits(100);
    PlainEditedField field;
    EditedCellText edit;
    edit.open(0, 0, huge, field);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.keyOnPart(&selectAll, false), std::optional<bool>(true));
    EXPECT_EQ(edit.anchor(), 0);
    EXPECT_EQ(edit.caret(), 100);
    EXPECT_TRUE(edit.farSelection());

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(edit.keyOnPart(&left, false), std::optional<bool>(true));
    EXPECT_EQ(edit.caret(), 0);
    EXPECT_FALSE(edit.hasSelection());

    edit.select(100, 3);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    // The selection goes; the field then types the key.
    EXPECT_EQ(edit.keyOnPart(&typed, false), std::optional<bool>(false));
    EXPECT_EQ(edit.text(), huge.left(3));
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(edit.keyOnPart(&plain, false), std::nullopt); // not in part any more
}

TEST(EditedCellText, TheWholeTextReadAgainUnchangedIsNotCopied)
{
    // The whole text handed out (to the cell it is stored into) stays one block while the part
    // is read back unchanged; a change typed afterwards goes into a copy of the edit's own.
    PlainEditedField field;
    EditedCellText edit;
    edit.open(0, 0, digits(100), field);
    edit.setCaret(50);
    ASSERT_TRUE(edit.inPart());
    field.insertInField(QStringLiteral("x"));
    const QString stored = edit.text();
    EXPECT_EQ(edit.text().constData(), stored.constData());
    EXPECT_EQ(edit.size(), 101);

    field.insertInField(QStringLiteral("y"));
    EXPECT_EQ(edit.text(), digits(50) + QStringLiteral("xy") + digits(100).mid(50));
    EXPECT_EQ(stored, digits(50) + QStringLiteral("x") + digits(100).mid(50));
}

TEST(EditedCellText, ACellOpenedAsItsTableKeepsItReadsAsItsText)
{
    // A huge text kept a byte a character is widened straight into the edit's copy; every form
    // and size reads back as the cell's text, held in a part when huge.
    const QByteArray latin(100, 'q');
    const QByteArray kana(100, char(0x42)); // U+3042 each
    const QString wide = QString(100, QChar(u'漢'));
    struct Case {
        const char *name;
        model::CellView cell;
        QString text;
    };
    const Case cases[] = {
        {"huge Latin-1", QLatin1String(latin), QString(100, QLatin1Char('q'))},
        {"huge kana", model::CellView::kana(kana.constData(), kana.size()), QString(100, QChar(u'あ'))},
        {"huge UTF-16", wide, wide},
        {"small Latin-1", QLatin1String(latin.constData(), 10), QString(10, QLatin1Char('q'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainEditedField field;
        EditedCellText edit;
        edit.openKept(4, 1, c.cell, field);
        EXPECT_EQ(edit.row(), 4);
        EXPECT_EQ(edit.column(), 1);
        EXPECT_EQ(edit.inPart(), c.text.size() > field.partThreshold());
        EXPECT_EQ(edit.caret(), 0);
        EXPECT_EQ(edit.text(), c.text);
        edit.setCaret(edit.size());
        EXPECT_EQ(edit.caret(), c.text.size());
        EXPECT_EQ(edit.text(), c.text);
    }
}
