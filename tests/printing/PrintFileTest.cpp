// Printing real document windows of both kinds to PDF files, through the scripted options and
// print dialogs.
#include "common/CautionDialog.h"
#include "support/DocumentWindowProbe.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"
#include "common/Globals.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/LongTask.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "printing/PageSetup.h"
#include "printing/PrintJob.h"
#include "dialogs/PrintOptionsDialog.h"
#include "support/DialogHands.h"
#include "support/OwnSettings.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "support/TableRows.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Replaces a number box's value as a person does: everything selected, the digits typed.
void typeNumber(QWidget *dialog, const char *name, const char *digits)
{
    // When no box comes back under that name, nothing is typed and nothing is checked.
    auto *box = hands::control<QSpinBox>(dialog, name);
    if (!box)
        return;
    box->setFocus();
    // Ctrl+A selects the box's whole text, so the typed digits replace the old value instead of
    // joining it. The check that follows fails if the box refused or reshaped the digits.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromLatin1(digits));
    EXPECT_EQ(box->text(), QString::fromLatin1(digits)) << name;
}

// name becomes the suffix of each parameterised test's name; make builds a new window of that kind
// that has not been started yet.
struct KindCase {
    const char *name;
    std::function<DocumentWindow *()> make;
};

const KindCase kKinds[] = {
    {"single", [] { return static_cast<DocumentWindow *>(new SingleLineWindow); }},
    {"multi", [] { return static_cast<DocumentWindow *>(new MultiLineWindow); }},
};

// Counts the page objects in the raw file: "/Type /Page" with any spacing, but not "/Pages", which
// names the page tree. Latin-1 maps each byte to one character, so the binary parts cannot upset
// the match. A file that cannot be opened gives -1.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// A control of the print options dialog, found by its name as a person finds it by its label.
template <class T>
T *printOptionsControl(QWidget *dialog, const char *name)
{
    // A missing control is marked as a failure, and the null is still handed back.
    T *control = dialog->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Sets a check box of the print options dialog by clicking it when it shows otherwise.
void clickPrintOptionTo(QWidget *dialog, const char *name, bool checked)
{
    // A click goes through the box as a person's does. It is only made when the state differs, so
    // asking twice for the same state clicks once.
    auto *box = printOptionsControl<QCheckBox>(dialog, name);
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton);
}

// The kind of each recorded question, in the order asked, such as "dialog:PrintDialog" or
// "progress".
QStringList askedKinds()
{
    QStringList out;
    for (const auto &r : fw::testing::asked())
        out << r.kind;
    return out;
}

// Runs every test once for each window kind. SetUp starts the window on the test's own settings,
// with a 12-point "osaka" default font. TearDown marks the document at its save point before
// closing and deleting the window, and empties the page setup so that no test inherits one.
class PrintWindow : public testing::TestWithParam<KindCase> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        win = GetParam().make();
        win->useAppSettings(settings);
        win->start();
        pdf = dir.filePath(QStringLiteral("out.pdf"));
    }
    void TearDown() override
    {
        // win is a QPointer, so a test that deleted the window itself leaves it null here and it
        // is not deleted twice.
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        PageSetup::setCurrent(QString());
    }
    // cols columns 100 wide headed "h0", "h1", ..., rows rows of cells "r<row>c<col>".
    void table(int cols, int rows)
    {
        // The first call and the loop add cols columns between them, each 100 wide. table(0, n)
        // would still add one column.
        ColumnLayout *g = win->columns();
        commands::addColumns(g->tableModel(), 1, 100);
        for (int c = 1; c < cols; ++c)
            commands::addColumns(g->tableModel(), 1, 100);
        for (int r = 0; r < rows; ++r) {
            // Each kind adds rows through its own grid; the multi-line grid takes the new row's
            // text, empty here.
            if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
                tablerows::addRow(*m->grid(), QString());
            else
                tablerows::addRow(*static_cast<SingleLineWindow *>(win.data())->grid());
        }
        for (int c = 0; c < cols; ++c)
            g->tableModel().setHeading(c, QStringLiteral("h%1").arg(c));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->tableModel().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        // After filling, the document counts as unmodified. The print tests then check that
        // printing leaves it so.
        win->document().setSavePoint(); // as a document just opened
    }
    // The same measures are read from either kind by reaching its grid as a GridView.
    int defaultRowHeight() const
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            return static_cast<const GridView *>(m->grid())->defaultRowHeight();
        return static_cast<SingleLineWindow *>(win.data())->grid()->defaultRowHeight();
    }
    DrawMode drawMode() const
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            return static_cast<const GridView *>(m->grid())->drawMode();
        return static_cast<const GridView *>(static_cast<SingleLineWindow *>(win.data())->grid())->drawMode();
    }
    void setDrawMode(DrawMode mode)
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            static_cast<GridView *>(m->grid())->setDrawMode(mode);
        else
            static_cast<GridView *>(static_cast<SingleLineWindow *>(win.data())->grid())->setDrawMode(mode);
    }

    // A QPointer, so it turns null when a test or the print deletes the window.
    QPointer<DocumentWindow> win;
    QTemporaryDir dir;
    QString pdf;
};

INSTANTIATE_TEST_SUITE_P(Both, PrintWindow, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST_P(PrintWindow, PrintsEverySheetOfBothRenderersToTheChosenFile)
{
    // Eight columns of 100 make 800, so the 578-wide layout splits them into two column strips.
    // Each row page then prints as two sheets.
    table(8, 100); // two strips on the 578-wide page
    const int h = defaultRowHeight();
    ASSERT_GT(h, 0);
    // Row pages as the print's own page breaking gives them, for 100 rows of the default height on
    // a 693-high page. The page count below is this number times the two strips.
    const auto breaks = printing::pageBreaks(std::vector<int32_t>(100, h), 693);
    const int rowPages = int(breaks.size()) - 1;
    ASSERT_GE(rowPages, 2);
    // Renderer 0 is layout first and 1 is quality first, as the options dialog's preset in a later
    // test shows.
    for (int mode : {0, 1}) {
        // 111 turns on the document name, the date and the page number. Per the cases below, the
        // units digit is the name, the tens digit the date and the hundreds digit the page number.
        settings.setPrintHeaderFooter(111);
        settings.setPrintGridLines(1);
        settings.setPrintRenderer(mode);
        // The file is removed first, so a file left by the previous round cannot pass for this
        // one.
        QFile::remove(pdf);
        // The print dialog's scripted answer, the file path and Accepted, is queued before the
        // command that asks for it.
        fw::testing::pushText(pdf, QDialog::Accepted);
        DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("FilePrint"));
        EXPECT_EQ(pdfPages(pdf), rowPages * 2) << mode;
    }
    // One print dialog per round and nothing else: no options dialog and no message was asked.
    EXPECT_EQ(askedKinds(), (QStringList{"dialog:PrintDialog", "dialog:PrintDialog"}));
    // Printing must not mark the document as modified.
    EXPECT_FALSE(win->document().isModified());
}

TEST_P(PrintWindow, RowsWithoutAStoredHeightTakeTheDefaultHeight)
{
    // More rows than the single-line grid's loader ever gives heights to, all added afterwards.
    table(1, 150);
    fw::testing::pushText(pdf, QDialog::Accepted);
    DocumentWindowProbe(*win).printDocument();
    // The expected pages give every one of the 150 rows the grid's default height.
    const auto breaks = printing::pageBreaks(std::vector<int32_t>(150, defaultRowHeight()), 693);
    EXPECT_EQ(pdfPages(pdf), int(breaks.size()) - 1);
    EXPECT_GE(pdfPages(pdf), 3);
}

TEST_P(PrintWindow, StoredRowHeightsDecideTheRowPages)
{
    // Ten rows of 100 each: six take 600 of the 693 points, so the other four go to a second page.
    table(2, 10);
    for (int r = 0; r < 10; ++r) {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            m->grid()->table().setRowHeight(r, 100);
        else
            static_cast<SingleLineWindow *>(win.data())->grid()->cells().table().setRowHeight(r, 100);
    }
    fw::testing::pushText(pdf, QDialog::Accepted);
    DocumentWindowProbe(*win).printDocument();
    EXPECT_EQ(pdfPages(pdf), 2); // six rows of 100 fit 693
}

TEST_P(PrintWindow, ADocumentClosedWhilePrintingEndsThePrintAndKeepsNoFile)
{
    table(8, 3000);
    // Queued with no delay, this runs only once the print lets events through, so the window is
    // closed and deleted while it prints.
    QTimer::singleShot(0, [this] {
        win->document().setSavePoint();
        win->close();
        delete win.data();
    });
    fw::testing::pushText(pdf, QDialog::Accepted);
    DocumentWindowProbe(*win).printDocument();
    // The QPointer going null shows the window really went. The print must then keep no file, not
    // even a partial one.
    EXPECT_TRUE(win.isNull());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(PrintWindow, TheGridsColumnsAndCellsReachThePrint)
{
    table(3, 2);
    ColumnLayout *g = win->columns();
    // Column 1 is widened to 150, and the sums are redone, so the total is 100 + 150 + 100 = 350.
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.width[1] = 150; });
    g->sumColumnWidths();
    // Decimal-point alignment with 2 decimals gives column 1 a negative period offset, equal to
    // the grid's offset for 2 decimals. Column 0 is not aligned that way and keeps 0.
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::DecimalPoint; });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.decimals[1] = 2; });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.colors[2] = QColor(1, 2, 3); });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.italic[0] = true; });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.kind[2] = model::ColumnKind::CheckBox; });
    // Only row 1 of the check box column is ticked, so row 0 reads back unticked.
    g->tableModel().setCheck(1, 2, true);
    // PrintSource takes the document and the window's print metrics. Each value it gives is
    // checked against the grid's own.
    const printing::PrintSource s(win->document(), DocumentWindowProbe(*win).printMetrics());
    EXPECT_EQ(s.columnCount, 3);
    EXPECT_EQ(s.width, (std::vector<int32_t>{100, 150, 100}));
    EXPECT_EQ(s.totWidth, 350);
    EXPECT_EQ(s.align(1), model::CellAlign::DecimalPoint);
    EXPECT_EQ(s.periodOffset[1], g->decimalPointOffset(2));
    EXPECT_LT(s.periodOffset[1], 0);
    EXPECT_EQ(s.periodOffset[0], 0);
    EXPECT_EQ(s.color(2), QColor(1, 2, 3));
    EXPECT_TRUE(s.italic(0));
    EXPECT_EQ(s.kind(2), model::ColumnKind::CheckBox);
    EXPECT_EQ(s.font(), g->documentFont());
    EXPECT_EQ(s.fontSize(), g->documentFontSize());
    EXPECT_EQ(s.hMargin, g->horizontalMargin());
    EXPECT_EQ(s.vMargin, g->verticalMargin());
    EXPECT_EQ(s.text(1, 0), QStringLiteral("r1c0"));
    EXPECT_EQ(s.heading(2), QStringLiteral("h2"));
    EXPECT_TRUE(s.check(1, 2));
    EXPECT_FALSE(s.check(0, 2));
}

TEST_P(PrintWindow, CancelledPrintDialogPrintsNothing)
{
    table(2, 3);
    // The print dialog is cancelled, so no file may appear.
    fw::testing::pushText(pdf, QDialog::Rejected);
    DocumentWindowProbe(*win).printDocument();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_P(PrintWindow, TheGridDrawsAgainAfterEveryWayThePrintEnds)
{
    table(2, 3);
    // The three prints end in three ways: options cancelled, print dialog cancelled, and printed
    // to a file. After each, the grid is back in its normal drawing mode.
    setDrawMode(DrawMode::Normal);
    settings.setPrintOptionsDialog(1);
    // Answers the options dialog only, since no print dialog follows a cancelled one.
    fw::testing::pushButton(QDialog::Rejected); // options dialog
    DocumentWindowProbe(*win).printDocument();
    EXPECT_EQ(drawMode(), DrawMode::Normal);
    // Options confirmed this time; the print dialog that follows is cancelled.
    fw::testing::pushButton(QDialog::Accepted);
    fw::testing::pushText(pdf, QDialog::Rejected); // print dialog
    DocumentWindowProbe(*win).printDocument();
    EXPECT_EQ(drawMode(), DrawMode::Normal);
    fw::testing::pushButton(QDialog::Accepted);
    fw::testing::pushText(pdf, QDialog::Accepted);
    DocumentWindowProbe(*win).printDocument();
    EXPECT_EQ(drawMode(), DrawMode::Normal);
    // Three rows on two columns fit on one sheet.
    EXPECT_EQ(pdfPages(pdf), 1);
}

// The options are asked over the window being printed, kept over it as its print dialog is.
TEST_P(PrintWindow, TheOptionsDialogBelongsToTheWindowItPrints)
{
    table(2, 3);
    settings.setPrintOptionsDialog(1);
    QWidget *owner = nullptr;
    // Runs with the options dialog shown: records the window above the dialog's parent, then
    // cancels with the dialog's own button.
    fw::testing::pushAct([&owner](QWidget *w) {
        owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        QTest::mouseClick(printOptionsControl<QPushButton>(w, "cancelButton"), Qt::LeftButton);
    });
    DocumentWindowProbe(*win).printDocument();
    // The window the dialog hangs under must be the one whose document is printed.
    EXPECT_EQ(owner, win->window());
}

TEST_P(PrintWindow, CancelledOptionsDialogOpensNoPrintDialog)
{
    table(2, 3);
    settings.setPrintOptionsDialog(1);
    fw::testing::pushAct([](QWidget *w) {
        QTest::mouseClick(printOptionsControl<QPushButton>(w, "cancelButton"), Qt::LeftButton);
    });
    DocumentWindowProbe(*win).printDocument();
    // The cancel stops the print before the print dialog: the only question asked is the options
    // dialog, and it is hidden again.
    EXPECT_EQ(askedKinds(), QStringList{"dialog:PrintOptionsDialog"});
    EXPECT_FALSE(PrintOptionsDialog::instance()->isVisible());
}

TEST_P(PrintWindow, OptionsDialogIsPresetFromThePreferencesBeforeEveryShowing)
{
    // v is the header and footer preference, frames the grid lines, mode the renderer, and the
    // rest the expected states of the dialog's controls. For example 10 ticks only the date, and
    // renderer 3 still presets quality first.
    struct Case { int v, frames, mode; bool name, date, page, line, quality; };
    for (const Case &k : {Case{111, 1, 1, true, true, true, true, true},
                          Case{0, 0, 0, false, false, false, false, false},
                          Case{222, 2, 0, true, true, true, true, false},
                          Case{10, 0, 3, false, true, false, false, true}}) {
        settings.setPrintHeaderFooter(k.v);
        settings.setPrintGridLines(k.frames);
        settings.setPrintRenderer(k.mode);
        // Set again in each round; the dialog must take these preferences every time it is shown.
        settings.setPrintOptionsDialog(1);
        bool seen = false;
        fw::testing::pushAct([&](QWidget *d) {
            seen = true;
            EXPECT_EQ(printOptionsControl<QCheckBox>(d, "documentNameBox")->isChecked(), k.name) << k.v;
            EXPECT_EQ(printOptionsControl<QCheckBox>(d, "dateBox")->isChecked(), k.date) << k.v;
            EXPECT_EQ(printOptionsControl<QCheckBox>(d, "pageNumberBox")->isChecked(), k.page) << k.v;
            EXPECT_EQ(printOptionsControl<QCheckBox>(d, "gridLinesBox")->isChecked(), k.line) << k.v;
            EXPECT_EQ(printOptionsControl<QRadioButton>(d, "qualityFirstButton")->isChecked(), k.quality) << k.v;
            EXPECT_NE(printOptionsControl<QRadioButton>(d, "layoutFirstButton")->isChecked(), k.quality) << k.v;
            // Choices made now apply to this print only.
            clickPrintOptionTo(d, "documentNameBox", !k.name);
            QTest::mouseClick(printOptionsControl<QRadioButton>(d, "qualityFirstButton"), Qt::LeftButton);
            QTest::mouseClick(printOptionsControl<QPushButton>(d, "okButton"), Qt::LeftButton);
        });
        // The print dialog is cancelled: only the order of the questions matters here.
        fw::testing::pushText(pdf, QDialog::Rejected);
        DocumentWindowProbe(*win).printDocument();
        EXPECT_TRUE(seen);
        EXPECT_EQ(askedKinds().last(), "dialog:PrintDialog") << "confirmed, the print goes on";
    }
    // 10 is the value the last case gave the preference, not anything chosen in the dialog.
    EXPECT_EQ(settings.printHeaderFooter(), 10); // the preferences keep their values
}

TEST_P(PrintWindow, APageSetupWithoutRoomIsRefusedWithItsReason)
{
    table(2, 3);
    // Two pages without room: a 50-point square with no margins, and A4 whose 140 mm top and
    // bottom margins leave little height.
    for (const QPageLayout &layout :
         {QPageLayout(QPageSize(QSizeF(50, 50), QPageSize::Point), QPageLayout::Portrait, QMarginsF()),
          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 140, 10, 140),
                      QPageLayout::Millimeter)}) {
        // Each round starts from an empty record, so asked() holds only its own questions.
        fw::testing::reset();
        fw::testing::setScripted(true);
        PageSetup::setCurrent(PageSetup::toSetupString(layout));
        // The answer to the message; unanswered() then shows that exactly one message was asked
        // and answered.
        fw::testing::pushButton(Globals::CautionAction);
        DocumentWindowProbe(*win).printDocument();
        ASSERT_EQ(fw::testing::asked().size(), 1);
        const auto &told = fw::testing::asked()[0];
        EXPECT_EQ(told.kind, QStringLiteral("message"));
        EXPECT_EQ(told.message, QStringLiteral("用紙にプリントできる範囲がありません。"));
        EXPECT_TRUE(told.explanation.contains(QStringLiteral("ページ設定"))) << told.explanation.toStdString();
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_P(PrintWindow, ThePageSetupOfTheRunGivesThePaper)
{
    table(7, 3);
    // A4 landscape with no margins: 842 points wide, wide enough for seven columns of 100.
    PageSetup::setCurrent(PageSetup::toSetupString(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0))));
    fw::testing::pushText(pdf, QDialog::Accepted);
    DocumentWindowProbe(*win).printDocument();
    // The print dialog is expected to carry the current page setup string as its message.
    EXPECT_EQ(fw::testing::asked().value(0).message, PageSetup::current());
    // 842 − 60 leaves room for all seven columns: one sheet.
    EXPECT_EQ(pdfPages(pdf), 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // The MediaBox must be A4 landscape; 841 or 842 by 594 or 595, with any fraction, allows for
    // rounding.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 84[12](\\.[0-9]+)? 59[45]"))));
}

TEST(PrintOptionsDialogWindow, LayoutOfTheControls)
{
    PrintOptionsDialog *d = PrintOptionsDialog::instance();
    // The dialog is a single instance, kept between calls.
    EXPECT_EQ(d, PrintOptionsDialog::instance());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("印刷オプション"));
    EXPECT_EQ(d->size(), QSize(360, 225));
    struct Control {
        const char *name;
        QString caption;
        QRect rect;
    };
    const Control controls[] = {
        {"okButton", "実行", QRect(266, 185, 70, 20)},
        {"cancelButton", "キャンセル", QRect(172, 185, 82, 20)},
        {"documentNameBox", "書類名", QRect(45, 95, 80, 20)},
        {"dateBox", "日付", QRect(215, 95, 80, 20)},
        {"pageNumberBox", "ページ", QRect(125, 125, 80, 20)},
        {"gridLinesBox", "枠線を印刷する", QRect(45, 155, 120, 20)},
        {"headerFooterGroup", "ヘッダ・フッタ", QRect(25, 75, 280, 75)},
        {"printModeGroup", "印刷モード", QRect(25, 15, 280, 50)},
        {"layoutFirstButton", "レイアウト優先", QRect(45, 36, 120, 20)},
        {"qualityFirstButton", "品質優先", QRect(175, 36, 90, 20)},
    };
    for (const Control &c : controls) {
        auto *w = d->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w) << c.name;
        // A group box shows its caption as its title; the other controls show theirs as text.
        const QString caption = w->property(qobject_cast<QGroupBox *>(w) ? "title" : "text").toString();
        EXPECT_EQ(caption, c.caption) << c.name;
        // Places are taken in the dialog's own coordinates, so a control inside a group is checked
        // where it shows.
        EXPECT_EQ(QRect(w->mapTo(d, QPoint(0, 0)), w->size()), c.rect) << c.name;
    }
    EXPECT_EQ(printOptionsControl<QWidget>(d, "layoutFirstButton")->parentWidget(),
              printOptionsControl<QWidget>(d, "printModeGroup"));
    // The name box lies inside the header and footer group's rectangle, yet its parent is the
    // dialog itself.
    EXPECT_EQ(printOptionsControl<QWidget>(d, "documentNameBox")->parentWidget(), d);
    EXPECT_TRUE(printOptionsControl<QPushButton>(d, "okButton")->isDefault());
}

TEST(PrintOptionsDialogWindow, RadioButtonsExcludeEachOtherAndKeysEndTheDialog)
{
    // Unscripted, choose runs the dialog's real modal loop, which is what the queued clicks and
    // key need.
    fw::testing::setScripted(false);
    PrintOptionsDialog *d = PrintOptionsDialog::instance();
    struct Case {
        Qt::Key key;
        bool confirmed;
    };
    for (const Case &k : {Case{Qt::Key_Return, true}, Case{Qt::Key_Escape, false}}) {
        // A person's clicks and key once the dialog's own modal loop runs.
        QTimer::singleShot(0, d, [d, k] {
            auto *layout = printOptionsControl<QRadioButton>(d, "layoutFirstButton");
            auto *quality = printOptionsControl<QRadioButton>(d, "qualityFirstButton");
            QTest::mouseClick(quality, Qt::LeftButton);
            EXPECT_FALSE(layout->isChecked());
            QTest::mouseClick(layout, Qt::LeftButton);
            EXPECT_FALSE(quality->isChecked());
            auto *lines = printOptionsControl<QCheckBox>(d, "gridLinesBox");
            lines->setFocus();
            // The key goes to a check box, so Return ends the dialog through its default button
            // and Escape cancels it.
            QTest::keyClick(lines, k.key);
        });
        printing::PrintOptions preset;
        // The preset asks for quality first, so a confirmed choice can only say layout first
        // because of the clicks.
        preset.quality = true;
        const auto chosen = d->choose(preset);
        EXPECT_EQ(chosen.has_value(), k.confirmed);
        if (chosen) {
            EXPECT_FALSE(chosen->quality) << "the layout-first button was clicked last";
        }
        EXPECT_FALSE(d->isVisible());
    }
    // The scripted mode is restored for the tests that follow.
    fw::testing::setScripted(true);
}

namespace {

// Each field gathers its words joined with no spaces, as they are read.
struct SheetWords {
    QString topLeft;  // the words of the header line's left half
    QString topRight; // the words of its right half
    QString foot;     // the words at the sheet's foot
};

// The words of the header line and the foot of every sheet of a printed file. Placement, not
// glyph content, tells the parts apart: digits of some embedded fonts do not read back as text.
std::vector<SheetWords> pdfSheetWords(const QString &path)
{
    // pdftotext with -bbox lists every sheet as a page element whose words carry their box in
    // points, written to standard output by "-". A tool that fails or takes over 20 seconds gives
    // no sheets.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    std::vector<SheetWords> out;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            out.emplace_back();
        const auto m = word.match(line);
        if (!m.hasMatch() || out.empty())
            continue;
        const double x = m.captured(1).toDouble(), top = m.captured(2).toDouble(),
                     bottom = m.captured(3).toDouble();
        // Words whose bottom lies above 50 points form the header line, split at x 300 into a left
        // and a right half. Words whose top lies below 760 form the foot. A word from 770 to 780,
        // for example, goes to the foot, and a word found before any page is skipped.
        if (bottom < 50)
            (x < 300 ? out.back().topLeft : out.back().topRight) += m.captured(4);
        else if (top > 760)
            out.back().foot += m.captured(4);
    }
    return out;
}

} // namespace

TEST_P(PrintWindow, TheHeaderLineAndPageNumberFollowTheOptionsChosenForThePrint)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    table(8, 100); // two strips, several row pages
    win->setDocumentTitle(QStringLiteral("Plan"));
    // pref27 is the header and footer preference. With ask set, the dialog's clicks decide: in the
    // fifth case the preference 0 still prints the name and the page number.
    struct Case { int pref27; bool ask, name, date, page; };
    for (const Case &k : {Case{0, false, false, false, false}, Case{101, false, true, false, true},
                          Case{110, false, false, true, true}, Case{11, false, true, true, false},
                          Case{0, true, true, false, true}, Case{111, true, false, true, false}}) {
        settings.setPrintHeaderFooter(k.pref27);
        settings.setPrintRenderer(1);
        settings.setPrintOptionsDialog(k.ask ? 1 : 0);
        if (k.ask) {
            // The dialog's choices, not the preferences, decide this print.
            fw::testing::pushAct([k](QWidget *d) {
                clickPrintOptionTo(d, "documentNameBox", k.name);
                clickPrintOptionTo(d, "dateBox", k.date);
                clickPrintOptionTo(d, "pageNumberBox", k.page);
                QTest::mouseClick(printOptionsControl<QPushButton>(d, "okButton"), Qt::LeftButton);
            });
        }
        QFile::remove(pdf);
        fw::testing::pushText(pdf, QDialog::Accepted);
        DocumentWindowProbe(*win).printDocument();
        const auto sheets = pdfSheetWords(pdf);
        // The words must come from as many sheets as the file has pages, so that no sheet escapes
        // the check.
        ASSERT_EQ(int(sheets.size()), pdfPages(pdf)) << k.pref27;
        ASSERT_GE(sheets.size(), 4u) << k.pref27;
        for (size_t i = 0; i < sheets.size(); ++i) {
            // The name must read exactly "Plan". The date is only checked to be present, and the
            // page number by the foot starting with "page".
            EXPECT_EQ(sheets[i].topLeft, k.name ? QStringLiteral("Plan") : QString()) << k.pref27 << " sheet " << i;
            EXPECT_EQ(!sheets[i].topRight.isEmpty(), k.date) << k.pref27 << " sheet " << i;
            EXPECT_EQ(sheets[i].foot.startsWith(QStringLiteral("page")), k.page) << k.pref27 << " sheet " << i;
            EXPECT_EQ(sheets[i].foot.isEmpty(), !k.page) << k.pref27 << " sheet " << i;
        }
    }
}

namespace {

struct PdfWord {
    double x0, y0, x1, y1;
    QString text;
};

// The words of every sheet of a printed file, with their places in points.
std::vector<std::vector<PdfWord>> pdfWords(const QString &path)
{
    // Like pdfSheetWords, but it keeps every word with all four edges, grouped by sheet.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    std::vector<std::vector<PdfWord>> out;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            out.emplace_back();
        const auto m = word.match(line);
        if (m.hasMatch() && !out.empty())
            out.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                                  m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
    }
    return out;
}

// The first word on the sheet that equals text, or null.
const PdfWord *findWord(const std::vector<PdfWord> &sheet, const QString &text)
{
    for (const PdfWord &w : sheet)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString pdfText(const QString &path)
{
    QProcess p;
    // Without -bbox, pdftotext gives the plain text in reading order, or an empty string on
    // failure.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_P(PrintWindow, EveryColumnReachesPaperAfterAColumnWiderThanTheSheet)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    struct Case { const char *name; std::vector<int> widths; int layoutSheets, qualitySheets; };
    // Widths and the number of sheets expected from each renderer. A column wider than the sheet
    // still takes its own sheets, and the columns after it must follow.
    const Case cases[] = {
        {"700+100", {700, 100}, 2, 3},
        {"1200+100+100", {1200, 100, 100}, 3, 4},
        {"eight of 100", std::vector<int>(8, 100), 2, 2},
    };
    settings.setPrintHeaderFooter(100);
    settings.setPrintGridLines(1);
    for (const Case &k : cases) {
        // Each case starts from a fresh window of the same kind, so no column left by the previous
        // case remains.
        win->document().setSavePoint();
        delete win.data();
        win = GetParam().make();
        win->useAppSettings(settings);
        win->start();
        const int cols = int(k.widths.size());
        table(cols, 2);
        ColumnLayout *g = win->columns();
        for (int c = 0; c < cols; ++c)
            editLooks(*g, [&](model::ColumnLooks &edit) { edit.width[c] = k.widths[size_t(c)]; });
        // The widths set above are summed again before printing, as in the earlier test.
        g->sumColumnWidths();
        for (int quality : {0, 1}) {
            const std::string what = std::string(k.name) + (quality ? " quality" : " layout");
            settings.setPrintRenderer(quality);
            QFile::remove(pdf);
            fw::testing::pushText(pdf, QDialog::Accepted);
            DocumentWindowProbe(*win).printDocument();
            const auto sheets = pdfWords(pdf);
            ASSERT_EQ(int(sheets.size()), quality ? k.qualitySheets : k.layoutSheets) << what;
            int previous = 0;
            for (int c = 0; c < cols; ++c) {
                // Each column's heading and cells are on some sheet, the columns in their order.
                int first = -1;
                // The first sheet that shows the column's row-0 cell. It may not come before the
                // previous column's, so the columns reach paper in their order.
                for (int i = 0; i < int(sheets.size()) && first < 0; ++i)
                    if (findWord(sheets[size_t(i)], QStringLiteral("r0c%1").arg(c)))
                        first = i;
                EXPECT_GE(first, previous) << what << " column " << c;
                previous = std::max(previous, first);
                bool heading = false, second = false;
                for (const auto &sheet : sheets) {
                    heading = heading || findWord(sheet, QStringLiteral("h%1").arg(c));
                    second = second || findWord(sheet, QStringLiteral("r1c%1").arg(c));
                }
                // The heading and the second row's cell must each show on some sheet.
                EXPECT_TRUE(heading && second) << what << " column " << c;
            }
            // Every sheet carries the row page's number.
            for (size_t i = 0; i < sheets.size(); ++i)
                EXPECT_TRUE(findWord(sheets[i], QStringLiteral("page"))) << what << " sheet " << i;
        }
    }
}

TEST_P(PrintWindow, PrintedTextReadsBackAsTheCharactersPrinted)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    table(3, 2);
    ColumnLayout *g = win->columns();
    const QString words[] = {QStringLiteral("山田太郎"), QStringLiteral("髙①Ⅲ㎝"), QStringLiteral("ｶﾀｶﾅ")};
    // Texts of several character kinds, including half-width ones, put in the first row. They must
    // read back exactly as the characters that were put in.
    for (int c = 0; c < 3; ++c)
        g->tableModel().setText(0, c, words[c]);
    g->tableModel().setHeading(0, QStringLiteral("氏名"));
    g->tableModel().setText(1, 0, QStringLiteral("2026年12月"));
    win->setDocumentTitle(QStringLiteral("名簿"));
    // 111 prints the document name as well, so the title is also checked in the text.
    settings.setPrintHeaderFooter(111);
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        QFile::remove(pdf);
        fw::testing::pushText(pdf, QDialog::Accepted);
        DocumentWindowProbe(*win).printDocument();
        const QString text = pdfText(pdf);
        for (const QString &w : words)
            EXPECT_TRUE(text.contains(w)) << quality << " " << w.toStdString() << " in\n" << text.toStdString();
        for (const char *w : {"氏名", "2026年12月", "名簿", "page 1"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(w))) << quality << " " << w << " in\n" << text.toStdString();
    }
}

TEST_P(PrintWindow, WhatIsBeingTypedInACellIsPrinted)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    table(2, 2);
    // Each kind's cell editor: the list box's own line field, the window's field for the
    // multi-line grid.
    if (auto *single = qobject_cast<SingleLineWindow *>(win.data())) {
        // The single-line grid's editor is given new text for row 1, column 0, which is not yet
        // stored in the table.
        single->grid()->editCell(1, 0);
        single->grid()->activeCell()->setText(QStringLiteral("typed"));
    } else {
        auto *multi = static_cast<MultiLineWindow *>(win.data());
        static_cast<GridView *>(multi->grid())->editCell(1, 0);
        ASSERT_NE(multi->grid()->editor(), nullptr);
        // The multi-line grid edits in the window's own text field. The print must take its text
        // over the stored "r1c0".
        multi->grid()->editor()->setPlainText(QStringLiteral("typed"));
    }
    fw::testing::pushText(pdf, QDialog::Accepted);
    // The command itself, not the menu bar (which stores the edit before any command).
    DocumentWindowProbe(*win).printDocument();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("typed"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("r1c0"))) << text.toStdString();
}

TEST_P(PrintWindow, LayoutFirstPrintsEachLineOfACellOnItsOwnLine)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    table(2, 1);
    // A carriage return splits the cell into two lines. The 60-high row leaves room for both.
    win->columns()->tableModel().setText(0, 0, QStringLiteral("alpha") + QChar(13) + QStringLiteral("beta"));
    if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
        m->grid()->table().setRowHeight(0, 60);
    else
        static_cast<SingleLineWindow *>(win.data())->grid()->cells().table().setRowHeight(0, 60);
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        QFile::remove(pdf);
        fw::testing::pushText(pdf, QDialog::Accepted);
        DocumentWindowProbe(*win).printDocument();
        const auto sheets = pdfWords(pdf);
        ASSERT_EQ(sheets.size(), 1u);
        const PdfWord *alpha = findWord(sheets[0], QStringLiteral("alpha"));
        const PdfWord *beta = findWord(sheets[0], QStringLiteral("beta"));
        ASSERT_TRUE(alpha && beta) << quality;
        // Both lines start at the same x within a point, and the second lies below the first's
        // bottom, with a point of slack.
        EXPECT_NEAR(alpha->x0, beta->x0, 1) << quality;
        EXPECT_GT(beta->y0, alpha->y1 - 1) << quality; // below it, not run together
    }
}

TEST_P(PrintWindow, ThePrintCarriesTheDocumentsNameAndKeepsToThePrintableArea)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    table(8, 1);
    win->setDocumentTitle(QStringLiteral("売上表"));
    settings.setPrintHeaderFooter(100);
    settings.setPrintGridLines(1);
    // The paper the print dialog chooses has less room than the sheet would take without a
    // page setup (578 points wide).
    PageSetup::setCurrent(QString());
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        QFile::remove(pdf);
        // The full form of a scripted answer: a result, a file path, no action and the kind of
        // question it answers.
        fw::testing::push({QDialog::Accepted, pdf, {}, QStringLiteral("dialog:PrintDialog")});
        DocumentWindowProbe(*win).printDocument();
        // The print dialog is asked with the document's title.
        EXPECT_EQ(fw::testing::asked().last().title, QStringLiteral("売上表"));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info.waitForFinished(20000));
        // pdfinfo shows the file's metadata, where the document's title must appear.
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("売上表")));
        // The page number stands at half the layout width from the printable area's left edge:
        // the layout is no wider than the printable area.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
        const auto sheets = pdfWords(pdf);
        ASSERT_FALSE(sheets.empty());
        const PdfWord *page = findWord(sheets[0], QStringLiteral("page"));
        ASSERT_TRUE(page);
        // The layout is at most 578 points wide and never wider than the whole points of the area.
        // For an area 500.4 wide, the layout is 500 and "page" starts at its left edge plus 250.
        const double layoutWidth = std::min(578.0, std::floor(area.width()));
        EXPECT_NEAR(page->x0, area.left() + int(layoutWidth / 2), 0.6) << quality;
        EXPECT_LE(page->x0, area.left() + area.width() / 2) << quality;
    }
}

namespace {

// The cells of the 8-column table that show on a sheet, as "r<row>c<col>" words.
QStringList cellWords(const std::vector<PdfWord> &sheet)
{
    QStringList out;
    static const QRegularExpression cell(QStringLiteral("^r[0-9]+c[0-9]+$"));
    for (const PdfWord &w : sheet)
        if (cell.match(w.text).hasMatch())
            out << w.text;
    return out;
}

} // namespace

TEST_P(PrintWindow, ThePageRangeAndCopiesChosenInThePrintDialogArePrinted)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    table(8, 100); // two strips of several row pages
    settings.setPrintHeaderFooter(100);
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        // The whole print, to know each sheet by its cells.
        QFile::remove(pdf);
        fw::testing::pushText(pdf, QDialog::Accepted);
        DocumentWindowProbe(*win).printDocument();
        const auto all = pdfWords(pdf);
        ASSERT_GE(all.size(), 4u) << quality;
        // Sheets 2 and 3, twice, each copy whole, chosen with the dialog's own controls.
        QFile::remove(pdf);
        int offered = 0;
        // Runs with the print dialog shown: picks a range of sheets 2 to 3, two copies, collated,
        // through the dialog's own controls.
        fw::testing::push({QDialog::Accepted, pdf, [&offered](QWidget *w) {
                               auto *to = w->findChild<QSpinBox *>(QStringLiteral("to"));
                               ASSERT_TRUE(to);
                               offered = to->maximum();
                               hands::click(w, "printRange");
                               typeNumber(w, "from", "2");
                               typeNumber(w, "to", "3");
                               typeNumber(w, "copies", "2");
                               hands::tick(w, "collate", true);
                           },
                           QStringLiteral("dialog:PrintDialog")});
        DocumentWindowProbe(*win).printDocument();
        // The dialog takes page numbers beyond the print's sheets (they are told, not dropped).
        EXPECT_GT(offered, int(all.size())) << quality;
        const auto chosen = pdfWords(pdf);
        ASSERT_EQ(chosen.size(), 4u) << quality;
        // Four sheets, each copy whole: sheet 2, sheet 3, sheet 2, sheet 3, that is all[1 + i %
        // 2].
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(cellWords(chosen[i]), cellWords(all[1 + i % 2])) << quality << " sheet " << i;
        EXPECT_FALSE(cellWords(chosen[0]).isEmpty());
        // The first two chosen sheets differ, so a range that printed one sheet twice would not
        // pass.
        EXPECT_NE(cellWords(chosen[0]), cellWords(chosen[1]));
    }
}

TEST_P(PrintWindow, FramesAddLittleToThePrintedFile)
{
    table(5, 300);
    settings.setPrintHeaderFooter(111);
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        // The file sizes without frames and with them, for one renderer.
        qint64 size[2] = {0, 0};
        for (int frames : {0, 1}) {
            settings.setPrintGridLines(frames);
            QFile::remove(pdf);
            fw::testing::pushText(pdf, QDialog::Accepted);
            DocumentWindowProbe(*win).printDocument();
            size[frames] = QFileInfo(pdf).size();
        }
        ASSERT_GT(size[0], 0);
        // With frames, the file may be at most half as large again as without.
        EXPECT_LE(double(size[1]) / double(size[0]), 1.5) << quality << ": " << size[1] << " against " << size[0];
    }
}

TEST_P(PrintWindow, TheProgressWindowShowsTheSheetBeingPrintedAndTheTotal)
{
    table(8, 2000);
    // The window from the start, and a look at it at every step, so that a fast machine still
    // shows more than one sheet.
    fw::LongTask::setShowAfter(0);
    fw::LongTask::setYieldEvery(0);
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        QFile::remove(pdf);
        QStringList seen;
        fw::testing::pushText(pdf, QDialog::Accepted);
        // An answer with no result and no path, for the progress window, run once it is shown: it
        // records the first label and starts watching.
        fw::testing::push({-1, {}, [&seen](QWidget *w) {
                               auto *progress = qobject_cast<QProgressDialog *>(w);
                               ASSERT_TRUE(progress);
                               seen << progress->labelText();
                               // Looks again whenever the print lets events through.
                               auto *look = new QTimer(progress);
                               // The timer is a child of the progress window, so it goes with it.
                               // A label is recorded only when it differs from the last one seen.
                               QObject::connect(look, &QTimer::timeout, progress, [&seen, progress] {
                                   if (seen.last() != progress->labelText())
                                       seen << progress->labelText();
                               });
                               look->start(0);
                           },
                           QStringLiteral("progress")});
        DocumentWindowProbe(*win).printDocument();
        const int sheets = pdfPages(pdf);
        // Over ten sheets, so a print of one label at a time still shows at least two.
        ASSERT_GT(sheets, 10);
        ASSERT_GE(seen.size(), 2) << quality;
        // Each label must carry the sheet being printed and the total. The sheet numbers must rise
        // strictly, and the total must equal the file's page count.
        static const QRegularExpression label(QStringLiteral("^プリント中\\.\\.\\. ([0-9]+) / ([0-9]+) ページ$"));
        int previous = 0;
        for (const QString &text : seen) {
            const auto m = label.match(text);
            ASSERT_TRUE(m.hasMatch()) << text.toStdString();
            EXPECT_EQ(m.captured(2).toInt(), sheets) << text.toStdString();
            EXPECT_GT(m.captured(1).toInt(), previous) << text.toStdString();
            EXPECT_LE(m.captured(1).toInt(), sheets) << text.toStdString();
            previous = m.captured(1).toInt();
        }
    }
    // The long-task clocks go back to their standard values for the tests that follow.
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    fw::LongTask::setYieldEvery(fw::LongTask::kYieldEvery);
}

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // An empty array when the file cannot be read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a folder holds, hidden entries too: a print leaves nothing of its own behind.
QStringList entriesOf(const QString &folder)
{
    // Sorted by name, with "." and ".." left out, so two listings compare as plain lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A small file system of its own, mounted where the system lets the test mount one (as root).
class SmallDisk {
public:
    // A 64 KiB tmpfs mounted on the folder. The mount succeeds only where the process may mount,
    // and mounted_ records that.
    explicit SmallDisk(const QString &folder) : folder_(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        // Only a mount this object made is undone. MNT_DETACH detaches it even if something still
        // holds it open.
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Nobody may write on it from now on, not even root.
    bool makeReadOnly() { return ::mount(nullptr, folder_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Fills it to the last block.
    void fill() const
    {
        QFile filler(QFile::decodeName(folder_) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        // Writes 4 KiB blocks unbuffered until a write comes back short or failing. At that point
        // the disk has no room left for another block.
        while (filler.write(block) == block.size()) {}
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// Files of this process may grow no larger than limit bytes while it lives: a write past it
// fails with the system's "file too large" (its signal ignored, as the program does not ask
// for it).
class FileSizeLimit {
public:
    // Lowers only the soft limit and ignores SIGXFSZ. An oversized write then fails with EFBIG
    // instead of ending the process. The destructor restores the old limit and the old handler.
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// A socket file: neither a file to replace nor one to write to.
bool makeSocketFile(const QString &path)
{
    // Binding a Unix socket creates the socket file at path. It stays after the descriptor is
    // closed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The path must fit sun_path with room for the terminating zero, which the zeroed address
    // supplies.
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool made = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

} // namespace

TEST_P(PrintWindow, APrintThatCannotBeWrittenIsToldWithItsReasonAndLeavesWhatWasThere)
{
    // 300 rows on eight columns: more than the 4096 bytes the size limit case allows.
    table(8, 300); // several sheets, and more bytes than the small limits below allow
    const QByteArray old = QByteArrayLiteral("the PDF printed last week");
    // Each case readies the place and gives the file to print to, with the reason to be told
    // (empty: the case cannot be made here, and is left out).
    struct Case {
        const char *name;
        std::function<QString(QString &reason)> ready;
        // Run through a zero timer, so it happens once the print lets events through, after the
        // sheets have started.
        std::function<void()> during = {}; // happens while the sheets are printed
    };
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<FileSizeLimit> limit;
    QString folder;
    // Makes the folder, records it as the one to list, writes the old content to its out.pdf and
    // returns that path.
    const auto oldFileIn = [&](const QString &where) {
        folder = where;
        QDir().mkpath(where);
        const QString path = where + QStringLiteral("/out.pdf");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(old);
        return path;
    };
    const Case cases[] = {
        {"a file stands where its folder should",
         [&](QString &reason) {
             // A plain file is made under the folder's name, so the path runs through a file.
             folder = dir.filePath(QStringLiteral("plain"));
             QFile f(folder);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             reason = QStringLiteral("パスの途中にフォルダでないものがあります。");
             return folder + QStringLiteral("/out.pdf");
         }},
        {"its folder is gone",
         [&](QString &reason) {
             folder = dir.filePath(QStringLiteral("gone"));
             reason = QStringLiteral("ファイルまたはフォルダが見つかりません。");
             return folder + QStringLiteral("/out.pdf");
         }},
        {"its folder goes while the sheets are printed",
         [&](QString &reason) {
             reason = QStringLiteral("ファイルまたはフォルダが見つかりません。");
             return oldFileIn(dir.filePath(QStringLiteral("going")));
         },
         [&] { QDir(folder).removeRecursively(); }},
        {"the file may grow no larger",
         [&](QString &reason) {
             const QString path = oldFileIn(dir.filePath(QStringLiteral("limited")));
             // The limit is set last, once the old file is written, and it applies to the whole
             // process until the case ends.
             limit = std::make_unique<FileSizeLimit>(4096);
             reason = QStringLiteral("ファイルが大きすぎます。");
             return path;
         }},
        {"the disk is full",
         [&](QString &reason) {
             disk = std::make_unique<SmallDisk>(dir.filePath(QStringLiteral("full")));
             if (!disk->mounted())
                 return QString(); // no disk of its own can be made here
             const QString path = oldFileIn(dir.filePath(QStringLiteral("full")));
             // The disk is filled after the old file is on it, so only the new print lacks room.
             disk->fill();
             reason = QStringLiteral("ディスクの空き容量が足りません。");
             return path;
         }},
        {"the folder is read-only",
         [&](QString &reason) {
             // A folder without write permission stops anybody but root; a read-only disk
             // stops root too.
             const QString where = dir.filePath(QStringLiteral("readonly"));
             const QString path = oldFileIn(where);
             // Without write permission the folder stops anybody but root. When the probe still
             // opens, the process is root and a read-only disk is used instead.
             QFile::setPermissions(where, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             QFile probe(where + QStringLiteral("/probe"));
             if (!probe.open(QIODevice::WriteOnly)) {
                 reason = QStringLiteral("アクセス権がありません。");
                 return path;
             }
             probe.remove();
             // The permissions are restored, then a tmpfs with the old file on it is remounted
             // read-only.
             QFile::setPermissions(where, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
             disk = std::make_unique<SmallDisk>(where);
             if (!disk->mounted())
                 return QString();
             oldFileIn(where);
             if (!disk->makeReadOnly())
                 return QString();
             reason = QStringLiteral("書き込みできないディスクです。");
             return path;
         }},
        {"a socket has its name",
         [&](QString &reason) {
             folder = dir.filePath(QStringLiteral("socket"));
             QDir().mkpath(folder);
             if (!makeSocketFile(folder + QStringLiteral("/out.pdf")))
                 return QString();
             reason = QStringLiteral("通常のファイルではありません。");
             return folder + QStringLiteral("/out.pdf");
         }},
    };
    fw::LongTask::setYieldEvery(0); // the print looks at pending work at every step
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        fw::testing::reset();
        fw::testing::setScripted(true);
        QString reason;
        // An empty target means the case cannot be made here; any disk mounted for it is unmounted
        // before skipping.
        const QString target = k.ready(reason);
        if (target.isEmpty()) {
            disk.reset();
            std::cout << "[ left out ] " << k.name << ": not possible here\n";
            continue;
        }
        // Whether a file stood at the target and what the folder held, both taken before printing.
        const bool existed = QFileInfo::exists(target);
        const QStringList before = entriesOf(folder);
        if (k.during)
            QTimer::singleShot(0, k.during);
        fw::testing::pushText(target, QDialog::Accepted);
        // Two answers: the print dialog with the target, then the button of the message that tells
        // the failure.
        fw::testing::pushButton(Globals::CautionAction);
        DocumentWindowProbe(*win).printDocument();
        // The size limit ends right after the print, so the checks and cleanup below can write
        // freely.
        limit.reset();
        EXPECT_EQ(fw::testing::asked().size(), 2u);
        const auto told = fw::testing::asked().value(1);
        EXPECT_EQ(told.kind, QStringLiteral("message"));
        EXPECT_EQ(told.message, QStringLiteral("ファイルにプリントできませんでした。"));
        // The message explains with the target's path, then the case's reason on the next line.
        EXPECT_EQ(told.explanation, target + QStringLiteral("\n") + reason);
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(fw::testing::pending(), 0);
        // What was there stays as it was, and nothing more is there.
        if (existed && QFileInfo(target).isFile()) {
            EXPECT_EQ(bytesOf(target), old);
        }
        // The folder must hold only what it held before, so nothing temporary is left. In the case
        // whose folder was removed, the listing of the missing folder is empty.
        EXPECT_EQ(entriesOf(folder), k.during ? QStringList() : before);
        disk.reset();
        // Write permission is given back, so the next case and the temporary folder's removal can
        // work there.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    fw::LongTask::setYieldEvery(fw::LongTask::kYieldEvery);
}

TEST_P(PrintWindow, CancellingAPrintOverAnExistingFileLeavesTheFileAsItWas)
{
    table(8, 2000);
    const QByteArray old = QByteArrayLiteral("the PDF printed last week");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // The progress window shows at once and the print yields at every step, so the cancel comes
    // while sheets are going out.
    fw::LongTask::setShowAfter(0);
    fw::LongTask::setYieldEvery(0);
    bool cancelled = false;
    fw::testing::pushText(pdf, QDialog::Accepted);
    fw::testing::push({-1, {},
        [&cancelled](QWidget *w) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            ASSERT_TRUE(progress);
            // The person presses キャンセル once the sheets are going out.
            QTimer::singleShot(0, progress, [&cancelled, progress] {
                progress->cancel();
                cancelled = true;
            });
        },
        QStringLiteral("progress")});
    DocumentWindowProbe(*win).printDocument();
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    fw::LongTask::setYieldEvery(fw::LongTask::kYieldEvery);
    EXPECT_TRUE(cancelled);
    // The file printed over must keep its old bytes, and no other file may be left in the folder.
    EXPECT_EQ(bytesOf(pdf), old);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("out.pdf")});
    // A cancel is no failure, so no message is shown.
    EXPECT_TRUE(testsupport::shownMessages().isEmpty());
}

TEST_P(PrintWindow, ALongTablesWindowStandsBeforeItsFirstSheetAndItsCancelLeavesTheFile)
{
    // However long the pages take to lay out and the first sheet to draw (a busy machine), a long
    // table's print shows its window before them: the clock here would show it never; the table
    // counts as long. キャンセル pressed as it comes prints nothing over the file there.
    table(3, 40);
    const QByteArray old = QByteArrayLiteral("the PDF printed last week");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // The clock never shows the window; setCellsAhead(1) makes the table count as long.
    fw::LongTask::setShowAfter(1 << 30);
    fw::LongTask::setCellsAhead(1);
    QString label;
    QWidget *over = nullptr;
    fw::testing::pushText(pdf, QDialog::Accepted);
    fw::testing::push({-1, {}, [&](QWidget *w) {
                           auto *progress = qobject_cast<QProgressDialog *>(w);
                           ASSERT_TRUE(progress);
                           label = progress->labelText();
                           over = progress->parentWidget() ? progress->parentWidget()->window() : nullptr;
                           // Cancelled as soon as the window comes, before any sheet is printed.
                           progress->cancel();
                       },
                       QStringLiteral("progress")});
    DocumentWindowProbe(*win).printDocument();
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    fw::LongTask::setCellsAhead(fw::LongTask::kCellsAhead);
    // The plain label with no page numbers shows that the window came before the first sheet.
    EXPECT_EQ(label, QStringLiteral("プリント中...")) << "no progress window came before the first sheet";
    EXPECT_EQ(over, win.data());
    // No scripted answer was left unused, so no print dialog or message came after the cancel.
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(bytesOf(pdf), old);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("out.pdf")});
    EXPECT_TRUE(testsupport::shownMessages().isEmpty());
}

TEST_P(PrintWindow, APrintReplacesTheFileWholeAndKeepsItsPermissions)
{
    table(3, 5);
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A 1 MiB file, longer than the print, so any of its tail left after the new end would
        // show as "x".
        f.write(QByteArray(1 << 20, 'x')); // longer than the print
    }
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(pdf, mode));
    fw::testing::pushText(pdf, QDialog::Accepted);
    DocumentWindowProbe(*win).printDocument();
    const QByteArray printed = bytesOf(pdf);
    EXPECT_TRUE(printed.startsWith("%PDF-"));
    EXPECT_TRUE(printed.endsWith("%%EOF\n"));
    EXPECT_FALSE(printed.contains("xxxx"));
    EXPECT_EQ(pdfPages(pdf), 1);
    // 0x7077 keeps the read, write and execute bits of owner, group and others, and leaves out
    // Qt's user bits. The file must keep the mode it had before the print.
    EXPECT_EQ(QFile::permissions(pdf) & 0x7077, mode); // owner, group, others
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("out.pdf")});
    EXPECT_TRUE(testsupport::shownMessages().isEmpty());
}

namespace {

// The first sheet of a printed file as pixels, at dpi dots an inch.
QImage pdfFirstSheet(const QString &path, const QString &folder, int dpi = 72)
{
    // pdftoppm renders only the first page to one PNG at stem.png. The image is loaded and the
    // file removed; a failure gives a null image.
    QProcess p;
    const QString stem = folder + QStringLiteral("/sheet");
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
             QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), path, stem});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    QImage image(stem + QStringLiteral(".png"));
    QFile::remove(stem + QStringLiteral(".png"));
    return image;
}

int colouredPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as coloured when its red and green, or its green and blue, differ by
            // more than 8, so the greys of smoothed edges are not counted.
            n += std::abs(c.red() - c.green()) > 8 || std::abs(c.green() - c.blue()) > 8;
        }
    return n;
}

} // namespace

TEST_P(PrintWindow, GreysChosenInThePrintDialogPrintWithoutColour)
{
    QUELMO_NEEDS_TOOL("pdftoppm");
    table(2, 20);
    ColumnLayout *g = win->columns();
    // One red column and one blue one, so a colour print has many coloured pixels.
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.colors[0] = QColor(220, 0, 0); });
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.colors[1] = QColor(0, 0, 220); });
    settings.setPrintGridLines(1);
    for (int quality : {0, 1}) {
        settings.setPrintRenderer(quality);
        for (const char *mode : {"color", "grayscale"}) {
            QFile::remove(pdf);
            fw::testing::push({QDialog::Accepted, pdf,
                               [mode](QWidget *w) {
                                   // The print dialog's colour choice, found by the radio button's
                                   // name, "color" or "grayscale".
                                   auto *button = w->findChild<QRadioButton *>(QString::fromLatin1(mode));
                                   ASSERT_TRUE(button);
                                   button->click();
                               },
                               QStringLiteral("dialog:PrintDialog")});
            DocumentWindowProbe(*win).printDocument();
            const QImage sheet = pdfFirstSheet(pdf, dir.path());
            ASSERT_FALSE(sheet.isNull()) << quality << mode;
            if (std::string(mode) == "color")
                EXPECT_GT(colouredPixels(sheet), 20) << quality;
            else
                EXPECT_EQ(colouredPixels(sheet), 0) << quality;
        }
    }
}

namespace {

// The top pixel row of each band of rows holding ink, from the top of the sheet.
std::vector<int> inkBandTops(const QImage &image)
{
    std::vector<int> tops;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // A row holds ink when any pixel's grey level is below 128.
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        // A band starts at the first inked row after a blank one. Ink in rows 10 to 14 and 20 to
        // 25 gives tops 10 and 20.
        if (ink && !inBand)
            tops.push_back(y);
        inBand = ink;
    }
    return tops;
}

} // namespace

TEST_P(PrintWindow, ACellsLinesPrintOneLineHeightApartAsTheRowsMadeForThem)
{
    QUELMO_NEEDS_TOOL("pdftoppm");
    const QChar cr(13);
    for (int size : {12, 18}) {
        // A window of a document in this font, as a new document of these preferences opens.
        win->document().setSavePoint();
        win->close();
        delete win;
        settings.setDefaultFontSize(size);
        win = GetParam().make();
        win->useAppSettings(settings);
        win->start();
        table(1, 2);
        // Only the cells' texts print: no heading, header, footer or frames.
        model::TableModel &t = win->columns()->tableModel();
        t.setHeading(0, QString());
        t.setText(0, 0, QStringLiteral("H") + cr + QStringLiteral("H") + cr + QStringLiteral("H"));
        t.setText(1, 0, QStringLiteral("H"));
        // The first row is as high as its three lines, as the rows that follow their lines are.
        const int line = win->document().lineHeight();
        ASSERT_GT(line, size + 3) << size; // a pitch of the text size would print otherwise
        t.setRowHeight(0, 3 * line);
        t.setRowHeight(1, line);
        settings.setPrintHeaderFooter(0);
        settings.setPrintGridLines(0);
        for (int quality : {0, 1}) {
            settings.setPrintRenderer(quality);
            QFile::remove(pdf);
            fw::testing::pushText(pdf, QDialog::Accepted);
            DocumentWindowProbe(*win).printDocument();
            // Finer than a point, for measures of a pixel.
            const QImage sheet = pdfFirstSheet(pdf, dir.path(), 150);
            ASSERT_FALSE(sheet.isNull()) << size << " " << quality;
            // The three lines of the first row, then the line of the second row.
            const std::vector<int> tops = inkBandTops(sheet);
            // Four bands: the first row's three lines and the second row's one. Headings, header,
            // footer and frames are all off, so nothing else prints.
            ASSERT_EQ(tops.size(), 4u) << size << " " << quality;
            // From the first band to the fourth is three line heights. Tops of 100, 131, 162 and
            // 193 give a pitch of 31, and each gap within the first row must lie within a pixel of
            // it.
            const double pitch = (tops[3] - tops[0]) / 3.0; // a line height on this paper
            EXPECT_NEAR(tops[1] - tops[0], pitch, 1.0) << size << " " << quality;
            EXPECT_NEAR(tops[2] - tops[1], pitch, 1.0) << size << " " << quality;
        }
    }
}
