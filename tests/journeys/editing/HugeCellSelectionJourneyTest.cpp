// A person selects the whole text of a cell of a million characters with the keys and copies,
// cuts, pastes over, deletes or types over it (on the keyboard or through an input method): what
// the clipboard gets and what the cell keeps are the whole selection, as the editor showed it
// selected.
#include "journeys/Journey.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

using namespace journey;

namespace {

constexpr qsizetype kMillion = 1000000;

// No stretch of it repeats within a few thousand characters: a copy of part of it differs.
QString millionCharacters()
{
    QString text(kMillion, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(i % 7919 == 0 ? u'あ' : u'a' + char16_t(i % 26));
    return text;
}

struct MillionKey {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

struct MillionSelectionCase {
    const char *name;
    std::vector<MillionKey> keys; // after the click that opens the editor on the cell
    const char *typed;            // typed after the keys
    bool copied;                  // the clipboard ends holding the whole text
    // What the cell holds after it is left: the clipboard's text before the keys (pasted),
    // the cell's own text or nothing, then what was typed.
    enum Kept { Nothing, Pasted, Whole, WholeTwice } kept;
    // Shown underlined by an input method, then committed, after what was typed.
    const char *converted = "";
};

const MillionKey kMillionHome{Qt::Key_Home}, kMillionShiftEnd{Qt::Key_End, Qt::ShiftModifier};
const MillionKey kMillionCopy{Qt::Key_C, Qt::ControlModifier}, kMillionCut{Qt::Key_X, Qt::ControlModifier};
const MillionKey kMillionPaste{Qt::Key_V, Qt::ControlModifier};

const MillionSelectionCase kSelectionCases[] = {
    {"CopyTakesTheWholeText", {kMillionHome, kMillionShiftEnd, kMillionCopy}, "", true, MillionSelectionCase::Whole},
    {"CutTakesTheWholeText", {kMillionHome, kMillionShiftEnd, kMillionCut}, "", true, MillionSelectionCase::Nothing},
    {"CutFromTheEndTakesTheWholeText", {{Qt::Key_End}, {Qt::Key_Home, Qt::ShiftModifier}, kMillionCut}, "", true, MillionSelectionCase::Nothing},
    {"CutToTheEndOfTheCellTakesTheWholeText", {kMillionHome, {Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}, kMillionCut}, "", true, MillionSelectionCase::Nothing},
    {"PasteReplacesTheWholeText", {kMillionHome, kMillionShiftEnd, kMillionPaste}, "", false, MillionSelectionCase::Pasted},
    {"PasteThenTypingGoesOnAfterThePaste", {kMillionHome, kMillionShiftEnd, kMillionPaste}, "z", false, MillionSelectionCase::Pasted},
    {"BackspaceEmptiesTheCell", {kMillionHome, kMillionShiftEnd, {Qt::Key_Backspace}}, "", false, MillionSelectionCase::Nothing},
    {"DeleteEmptiesTheCell", {{Qt::Key_End}, {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Delete}}, "", false, MillionSelectionCase::Nothing},
    {"TypingReplacesTheWholeText", {kMillionHome, kMillionShiftEnd}, "x", false, MillionSelectionCase::Nothing},
    {"AConversionReplacesTheWholeText", {kMillionHome, kMillionShiftEnd}, "", false, MillionSelectionCase::Nothing, "漢字"},
    {"TheWholeTextCopiedAndPastedAtItsEndIsThereTwice", {kMillionHome, kMillionShiftEnd, kMillionCopy, {Qt::Key_Right}, kMillionPaste}, "", true, MillionSelectionCase::WholeTwice},
};

class HugeCellSelectionJourneySlow : public Journey,
                                     public ::testing::WithParamInterface<std::tuple<Kind, MillionSelectionCase>> {
protected:
    // What an input method sends to the field with the keyboard focus: the text shown underlined
    // with the caret after it, then the same text committed.
    static void convertAndCommit(const QString &text)
    {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        const QList<QInputMethodEvent::Attribute> looks{
            {QInputMethodEvent::TextFormat, 0, int(text.size()), underline},
            {QInputMethodEvent::Cursor, int(text.size()), 1, QVariant()}};
        QInputMethodEvent shown(text, looks);
        QInputMethodEvent committed;
        committed.setCommitString(text);
        for (QInputMethodEvent *e : {&shown, &committed}) {
            QObject *target = QGuiApplication::focusObject();
            ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
            QCoreApplication::sendEvent(target, e);
            settle();
        }
    }
};

} // namespace

TEST_P(HugeCellSelectionJourneySlow, TheKeysActOnTheWholeSelection)
{
    const auto &[kind, k] = GetParam();
    const QString text = millionCharacters();
    DocShape shape;
    shape.multiLine = kind.multiLine;
    shape.columns = 2;
    shape.rows = 3;
    shape.cell = [&](int r, int c) { return r == 0 && c == 0 ? text : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("百万.qlm"), shape);
    start({path}, kind.edition);
    const QString before = QStringLiteral("貼り付けた");
    QApplication::clipboard()->setText(before);

    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    for (const MillionKey &p : k.keys)
        key(p.key, p.mods);
    type(QString::fromUtf8(k.typed));
    if (*k.converted)
        convertAndCommit(QString::fromUtf8(k.converted));
    const QString clipped = clipboard();
    EXPECT_EQ(clipped.size(), k.copied ? text.size() : before.size());
    EXPECT_TRUE(clipped == (k.copied ? text : before)) << "the clipboard holds another text of its length";
    click(2, 1); // leaving the cell stores it
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 2);
    const QString cell = saved.cells.value(0);
    QString want;
    switch (k.kept) {
    case MillionSelectionCase::Nothing: break;
    case MillionSelectionCase::Pasted: want = before; break;
    case MillionSelectionCase::Whole: want = text; break;
    case MillionSelectionCase::WholeTwice: want = text + text; break;
    }
    want += QString::fromUtf8(k.typed) + QString::fromUtf8(k.converted);
    EXPECT_EQ(cell.size(), want.size());
    EXPECT_TRUE(cell == want) << "the cell holds another text of its length";
}

INSTANTIATE_TEST_SUITE_P(SelectedByKeys, HugeCellSelectionJourneySlow,
                         ::testing::Combine(::testing::ValuesIn(kBothKinds), ::testing::ValuesIn(kSelectionCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).multiLine ? "MultiLine" : "SingleLine") +
                                    std::get<1>(info.param).name;
                         });
