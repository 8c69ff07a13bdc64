// A person with a long table holding an unsaved edit and little memory left gives a command that
// shows one of Qt's own dialogs: 別名で保存... (the save chooser, on a folder of thousands of
// files), テキスト読み込み... (the open chooser, on the same folder) or プリント... (the print
// dialog). The program lives: the dialog comes up and is used, or it is refused with
// 「メモリが足りません。」 naming the command; either way the document keeps its edit, and once
// memory is back it is saved with every cell.
//
// The shortage is real (journeys/CappedMemory.h). The suite runs a table and a folder of a
// size that keeps it quick; tools/squeeze runs the same journeys on larger ones, many times, and
// counts how they end (QUELMO_SQUEEZE_ROWS, QUELMO_SQUEEZE_FILES, QUELMO_SQUEEZE_SPARE_MB).
#include "journeys/CappedMemory.h"
#include "fw/Memory.h"
#include "common/CautionDialog.h"
#include "support/ShownMessages.h"

#include <QDialog>
#include <QFileDialog>

using namespace journey;
using namespace journey::capped;

namespace {

enum class Shown { SaveChooser, ImportChooser, PrintDialog };

struct Case {
    Kind kind;
    Shown dialog;
    // The room left beside what the program holds; 0: no cap, the main thread's allocations
    // failing instead for as long as the reserve is held (the reserve is the last room).
    int spareMiB;
};

// Less than any of the dialogs needs: the command is refused.
constexpr int kTooLittle = 2;

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    const Case &c = info.param;
    const char *dialog = c.dialog == Shown::SaveChooser     ? "SaveChooser"
                         : c.dialog == Shown::ImportChooser ? "ImportChooser"
                                                            : "PrintDialog";
    return std::string(c.kind.multiLine ? "MultiLine" : "SingleLine") + dialog
           + (c.spareMiB ? std::to_string(c.spareMiB) + "MiBToSpare" : "InTheReservesRoom");
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << caseName(::testing::TestParamInfo<Case>(c, 0));
}

int setting(const char *name, int otherwise)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v >= 0 ? v : otherwise;
}

class DialogShortageJourney : public Journey, public ::testing::WithParamInterface<Case> {
protected:
    // The dialog answered as a person answers it: shown and drawn, its folder listed (the
    // choosers), then left with キャンセル, or, for the save chooser, a name typed and Return.
    // Where the command is refused, the answer goes to its message instead.
    void answerTheDialog(const QString &copy)
    {
        if (GetParam().dialog == Shown::ImportChooser)
            fw::testing::pushButton(1); // 実行, the import options as they stand
        fw::testing::Answer a;
        a.text = copy;
        a.button = GetParam().dialog == Shown::SaveChooser ? 1 : 0;
        a.act = [copy](QWidget *dialog) {
            if (!dialog || (!dialog->inherits("QFileDialog") && !dialog->inherits("QPrintDialog")))
                return;
            if (dialog->inherits("QFileDialog") && qobject_cast<QFileDialog *>(dialog)->acceptMode() == QFileDialog::AcceptSave)
                return typeIntoTheSaveChooser(dialog, copy);
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 30000));
            dialog->repaint();
            qobject_cast<QDialog *>(dialog)->reject();
        };
        fw::testing::push(a);
    }
    QString command() const
    {
        switch (GetParam().dialog) {
        case Shown::SaveChooser:
            return QStringLiteral("別名で保存...");
        case Shown::ImportChooser:
            return QStringLiteral("テキスト読み込み...");
        case Shown::PrintDialog:
            return QStringLiteral("プリント...");
        }
        return {};
    }
};

} // namespace

TEST_P(DialogShortageJourney, TheDialogComesUpOrIsRefusedAndTheEditIsKept)
{
    if (!inChild())
        return runInAChild();
    const Case c = GetParam();
    const int rows = setting("QUELMO_SQUEEZE_ROWS", 200000);
    const int files = setting("QUELMO_SQUEEZE_FILES", 3000);
    const int spare = c.spareMiB > 0 ? setting("QUELMO_SQUEEZE_SPARE_MB", c.spareMiB) : 0;
    // The document among many files, in the folder both choosers open on.
    const QDir home(QDir::homePath());
    for (int i = 0; i < files; ++i) {
        QFile f(home.filePath(QStringLiteral("データ%1.csv").arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString table = home.filePath(QStringLiteral("長い表.qlm"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(2, rows, QStringLiteral("あいう"), c.kind.multiLine));
    }
    start({table}, c.kind.edition);
    click(1, 0);
    type(QStringLiteral("編集"));
    pause();
    click(3, 1); // the edit is stored as the person moves on
    pause();
    settle();

    const QString copy = home.filePath(QStringLiteral("写し.qlm"));
    answerTheDialog(copy);
    fw::testing::setDeclineWhenEmpty(true); // the message, when one shows
    if (spare > 0)
        capAddressSpace(qint64(spare) << 20);
    else
        fw::testing::failMainThreadAllocationsFrom(0);
    choose(QStringLiteral("ファイル"), command());
    settle();
    fw::testing::failMainThreadAllocationsFrom(-1);
    liftCap();

    const QStringList messages = testsupport::shownMessages();
    const bool refused = !messages.isEmpty();
    if (spare > 0 && spare <= kTooLittle) {
        EXPECT_TRUE(refused) << "the dialog came up with less room than it needs";
    }
    if (refused) {
        QString name = command();
        name.chop(3);
        EXPECT_EQ(messages, QStringList{QStringLiteral("メモリが足りません。|「%1」を実行できませんでした。").arg(name)});
    }
    std::fprintf(stderr, "squeeze: %s\n", refused ? "refused" : "shown");

    // Memory is back: the edited document is saved under another name, with every cell.
    fw::testing::reset();
    const QString kept = home.filePath(QStringLiteral("保存.qlm"));
    const bool savedAlready = c.dialog == Shown::SaveChooser && !refused;
    if (!savedAlready) {
        fw::testing::pushText(kept);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
    }
    expectEveryCellAndTheEdit(readDocument(savedAlready ? copy : kept), rows);
}

namespace {
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Kind &k : kBothKinds)
        for (Shown d : {Shown::SaveChooser, Shown::ImportChooser, Shown::PrintDialog})
            for (int spare : {8, kTooLittle, 0})
                all.push_back({k, d, spare});
    return all;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, DialogShortageJourney, ::testing::ValuesIn(cases()), caseName);
