// A selection in a huge cell, as the window reads and uses it through the grid view: its anchor
// and caret are positions in the cell's whole text wherever they lie (the edit field holds only
// the part around the caret), and the Edit menu's copy, cut, paste and clear and an input
// method's text act on all of it and leave the caret where it belongs in the whole text.
#include "grid/GridKit.h"
#include "grid/LongCellEditWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

constexpr qsizetype kHugeLength = 100000, kHugeMid = 50000;

// One line of letters; no stretch of it repeats within a part, so a part for the whole differs.
QString hugeLine()
{
    QString text(kHugeLength, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(i % 1009 == 0 ? u'。' : u'a' + char16_t(i % 26));
    return text;
}

struct HugePress {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    int times = 1;
};

enum class AfterSelection { Nothing, Copy, Cut, Paste, Clear, InputMethod };

struct HugeSelectionCase {
    const char *name;
    std::vector<HugePress> keys; // from a caret in the middle
    qsizetype anchor, caret;     // the selection the keys make, as the view reads it
    AfterSelection then;
    qsizetype from, to; // what the edit replaced (copied for Copy and Cut), by put
    const char *put;
    qsizetype anchorAfter, caretAfter;
};

const HugePress kHugeShiftEnd{Qt::Key_End, Qt::ShiftModifier}, kHugeShiftHome{Qt::Key_Home, Qt::ShiftModifier};
constexpr Qt::KeyboardModifiers kHugeShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

const HugeSelectionCase kHugeSelectionCases[] = {
    // The whole text selected from its start and from its end.
    {"HomeShiftEndCopy", {{Qt::Key_Home}, kHugeShiftEnd}, 0, kHugeLength, AfterSelection::Copy, 0, kHugeLength, nullptr, 0, kHugeLength},
    {"EndShiftHomeCut", {{Qt::Key_End}, kHugeShiftHome}, kHugeLength, 0, AfterSelection::Cut, 0, kHugeLength, "", 0, 0},
    {"HomeShiftEndPaste", {{Qt::Key_Home}, kHugeShiftEnd}, 0, kHugeLength, AfterSelection::Paste, 0, kHugeLength, "貼る", 2, 2},
    {"HomeShiftEndClear", {{Qt::Key_Home}, kHugeShiftEnd}, 0, kHugeLength, AfterSelection::Clear, 0, kHugeLength, "", 0, 0},
    {"SelectAllInputMethod", {{Qt::Key_A, Qt::ControlModifier}}, 0, kHugeLength, AfterSelection::InputMethod, 0, kHugeLength, "漢字", 2, 2},
    // From the middle to either end.
    {"ShiftCtrlEndCut", {{Qt::Key_End, kHugeShiftCtrl}}, kHugeMid, kHugeLength, AfterSelection::Cut, kHugeMid, kHugeLength, "", kHugeMid, kHugeMid},
    {"ShiftHomePaste", {kHugeShiftHome}, kHugeMid, 0, AfterSelection::Paste, 0, kHugeMid, "貼る", 2, 2},
    {"ShiftEndInputMethod", {kHugeShiftEnd}, kHugeMid, kHugeLength, AfterSelection::InputMethod, kHugeMid, kHugeLength, "漢字", kHugeMid + 2, kHugeMid + 2},
    // Past the part by arrow keys, and a selection inside the part.
    {"ShiftRightPastThePartCopy", {{Qt::Key_Right, Qt::ShiftModifier, 9000}}, kHugeMid, kHugeMid + 9000, AfterSelection::Copy, kHugeMid, kHugeMid + 9000, nullptr, kHugeMid, kHugeMid + 9000},
    {"ShiftLeftPastThePartPaste", {{Qt::Key_Left, Qt::ShiftModifier, 9000}}, kHugeMid, kHugeMid - 9000, AfterSelection::Paste, kHugeMid - 9000, kHugeMid, "貼る", kHugeMid - 9000 + 2, kHugeMid - 9000 + 2},
    {"ShiftRightInsideThePartCut", {{Qt::Key_Right, Qt::ShiftModifier, 3}}, kHugeMid, kHugeMid + 3, AfterSelection::Cut, kHugeMid, kHugeMid + 3, "", kHugeMid, kHugeMid},
    {"ShiftEndStillSelected", {kHugeShiftEnd}, kHugeMid, kHugeLength, AfterSelection::Nothing, 0, 0, nullptr, kHugeMid, kHugeLength},
};

class HugeCellSelectionSlow : public ::testing::TestWithParam<GridKind> {};

} // namespace

TEST_P(HugeCellSelectionSlow, PositionsAreInTheWholeTextAndTheEditMenuActsOnAllOfIt)
{
    // The list box's rule does not depend on its sizes, so they are made small (a part of 600
    // characters on each side of the caret): each key lays the field's text out again, which
    // for thousands of keys over the program's own part takes minutes.
    struct Sizes {
        LongCellEditWindow was = setLongCellEditWindow({2000, 600, 150});
        ~Sizes() { setLongCellEditWindow(was); }
    } const sizes;
    const QString text = hugeLine();
    for (const HugeSelectionCase &k : kHugeSelectionCases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<GridKit> kit = makeKit(GetParam());
        kit->startEmpty();
        commands::addColumns(kit->model->tableModel(), 1, 300);
        kit->addRow(QString());
        kit->addRow(QString());
        kit->model->tableModel().setText(0, 0, text);
        GridView *view = nullptr;
        QWidget *field = nullptr;
        if (auto *single = dynamic_cast<SingleKit *>(kit.get())) {
            view = single->g;
            field = single->g->activeCell();
        } else {
            auto *multi = static_cast<MultiKit *>(kit.get());
            // The window hands the grid its edit field when the grid opens.
            multi->g->setEditor(new QPlainTextEdit(&kit->host));
            multi->g->open();
            view = multi->g;
            field = multi->g->editor();
        }
        kit->host.show();
        view->editCell(0, 0);
        view->placeEditorCaret(int32_t(kHugeMid));
        for (const HugePress &p : k.keys)
            for (int i = 0; i < p.times; ++i)
                QTest::keyClick(field, Qt::Key(p.key), p.mods);
        ASSERT_TRUE(view->edit().isOpen());
        EXPECT_EQ(view->edit().anchor(), k.anchor);
        EXPECT_EQ(view->edit().caret(), k.caret);

        QApplication::clipboard()->setText(QStringLiteral("before"));
        switch (k.then) {
        case AfterSelection::Nothing: break;
        case AfterSelection::Copy: view->edit().copy(false); break;
        case AfterSelection::Cut: view->edit().copy(true); break;
        case AfterSelection::Clear: view->edit().clear(); break;
        case AfterSelection::Paste: view->edit().paste(QString::fromUtf8(k.put)); break;
        case AfterSelection::InputMethod: {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(k.put));
            QApplication::sendEvent(field, &commit);
            break;
        }
        }
        const bool clipped = k.then == AfterSelection::Copy || k.then == AfterSelection::Cut;
        const QString wantClipboard = clipped ? text.mid(k.from, k.to - k.from) : QStringLiteral("before");
        EXPECT_EQ(QApplication::clipboard()->text().size(), wantClipboard.size());
        EXPECT_TRUE(QApplication::clipboard()->text() == wantClipboard);
        ASSERT_TRUE(view->edit().isOpen());
        EXPECT_EQ(view->edit().anchor(), k.anchorAfter);
        EXPECT_EQ(view->edit().caret(), k.caretAfter);

        view->editCell(-1, -1);
        QString want = text;
        if (k.put)
            want.replace(k.from, k.to - k.from, QString::fromUtf8(k.put));
        const QString stored = kit->model->tableModel().text(0, 0);
        EXPECT_EQ(stored.size(), want.size());
        EXPECT_TRUE(stored == want);
    }
}

INSTANTIATE_TEST_SUITE_P(BothGrids, HugeCellSelectionSlow, ::testing::Values(GridKind::Single, GridKind::Multi),
                         [](const auto &info) { return std::string(kindName(info.param)); });
