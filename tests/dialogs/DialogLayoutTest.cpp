// Walks every dialog and message box the program can show and checks that each text is whole:
// no label, check box, radio button, group title, button, list entry or message line is wider
// than its widget, and no two sibling controls cover each other. The dialogs are reached through
// the program's own commands; the dialog seam hands each one to the checker before it is
// answered. With QUELMO_DIALOG_SHOTS set to a folder, every dialog is also saved there as a PNG.
#include "app/App.h"
#include "support/WindowKinds.h"
#include "commands/ColumnCommands.h"
#include "common/AppHost.h"
#include "common/ColourSwatch.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "common/AppMenuBar.h"
#include "dialogs/FindDialog.h"
#include "dialogs/PreferencesDialog.h"
#include "dialogs/ShortcutDialog.h"
#include "dialogs/TextInputDialog.h"
#include "window/SettingsCommands.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/FileDialog.h"
#include "fw/KeyMap.h"
#include "fw/LongTask.h"
#include "fw/MessageDialog.h"
#include "fw/Testing.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "support/TableRows.h"

#include <QAbstractButton>
#include <QPointer>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressDialog>
#include <QElapsedTimer>
#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// ---- the checker ----------------------------------------------------------------------------------

QString nameOf(const QWidget *w)
{
    // Builds a name such as "QPushButton(okButton)", leaving off the parentheses when the widget
    // has no object name.
    const QString n = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + (n.isEmpty() ? QString() : "(" + n + ")");
}

// Worked trace: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save &
// Quit". The placeholder keeps the single-"&" removal from eating the doubled one.
QString plain(QString text)
{
    // A mnemonic marker takes no room; a doubled one shows one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// Measures each line between newlines and returns the widest; an empty text gives 0.
int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// A line this short is expected on one line of a message; longer ones may wrap.
constexpr int kOneLine = 480;

// Collects layout problems as text lines. A caller sets where before each check(), and problems
// keeps growing across checks until the test reads it.
class Checker {
public:
    QStringList problems;
    QString where;

    void check(QWidget *top)
    {
        // Kept for isVisibleTo, so that widgets are judged by whether they would show within this
        // top window.
        top_ = top;
        // A dialog is never titled like a document nobody has named yet; the window lists show
        // the title even of a box without a title bar.
        if (top->windowTitle() == QStringLiteral("名称未設定"))
            fail(top, "titled \"名称未設定\"");
        walk(top);
    }

private:
    QWidget *top_ = nullptr;

    void fail(const QWidget *w, const QString &what) { problems << where + ": " + nameOf(w) + ": " + what; }

    // Only plain QWidget and QFrame containers (matched by exact class name), group boxes and
    // button boxes are descended into. Subclasses such as QLabel, which derives from QFrame, are
    // treated as controls and not walked.
    static bool isContainer(const QWidget *w)
    {
        if (qobject_cast<const QGroupBox *>(w) || qobject_cast<const QDialogButtonBox *>(w))
            return true;
        const QByteArray cls = w->metaObject()->className();
        return cls == "QWidget" || cls == "QFrame";
    }

    // Checks one level of siblings: each visible non-window child on its own, then every pair for
    // overlap, then descends into containers and tab pages.
    void walk(QWidget *container)
    {
        QList<QWidget *> kids;
        for (QObject *o : container->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // Child windows are skipped because their geometry is not in this container's
            // coordinates.
            if (!w || w->isWindow() || !w->isVisibleTo(top_))
                continue;
            kids << w;
        }
        for (QWidget *w : kids)
            control(w);
        // Pairs are compared only among siblings, since geometries of different parents are in
        // different coordinates.
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                overlap(kids[i], kids[j]);
        for (QWidget *w : kids) {
            if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
                const int was = tabs->currentIndex();
                // The tab bar's preferred width must fit the panel, or some tab titles would be
                // cut or scrolled.
                if (tabs->tabBar()->sizeHint().width() > tabs->width())
                    fail(tabs, QStringLiteral("tabs wider than the panel"));
                for (int p = 0; p < tabs->count(); ++p) {
                    // Switching to each page makes its widgets visible to top_, so the isVisibleTo
                    // filter does not skip the hidden pages.
                    tabs->setCurrentIndex(p);
                    walk(tabs->widget(p));
                }
                // The original page is restored so the check leaves the dialog as it found it.
                tabs->setCurrentIndex(was);
            } else if (isContainer(w)) {
                walk(w);
            }
        }
    }

    void control(QWidget *w)
    {
        const QFontMetrics fm(w->font());
        QStyle *style = w->style();
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // A label that names a field for its key shows its "&" as an underline.
            const QString text = l->buddy() ? plain(l->text()) : l->text();
            // Rich text is skipped because plain font metrics cannot measure it.
            if (text.isEmpty() || l->textFormat() == Qt::RichText)
                return;
            // A positive indent moves the text right, so the room is narrowed by that much.
            const QRect r = l->contentsRect().adjusted(l->indent() > 0 ? l->indent() : 0, 0, 0, 0);
            if (l->wordWrap()) {
                for (const QString &line : text.split(QLatin1Char('\n')))
                    if (fm.horizontalAdvance(line) <= kOneLine && fm.horizontalAdvance(line) > r.width())
                        fail(l, "line broken: \"" + line + "\"");
                // heightForWidth gives the height the wrapped text needs at the current width,
                // which must fit the label's height.
                if (l->heightForWidth(l->width()) > l->height())
                    fail(l, "text taller than the label: \"" + text + "\"");
                // A wrapped line must not leave a word's tail ("す。", "か？") alone on a row.
                for (const QString &line : text.split(QLatin1Char('\n'))) {
                    QTextLayout layout(line, l->font());
                    QTextOption wrap;
                    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout.setTextOption(wrap);
                    layout.beginLayout();
                    QTextLine last;
                    int rows = 0;
                    // The line is laid out at the label's content width; rows counts the rows and
                    // last keeps the final one.
                    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine(), ++rows) {
                        row.setLineWidth(r.width());
                        last = row;
                    }
                    layout.endLayout();
                    // A final row of three characters or fewer after a wrap is reported as an
                    // orphaned word tail.
                    if (rows > 1 && last.textLength() <= 3)
                        fail(l, "leaves \"" + line.mid(last.textStart()) + "\" alone on a row");
                }
                return;
            }
            // Italic glyphs lean past their advance; the bounding box tells the truth.
            int wide = 0;
            for (const QString &line : text.split(QLatin1Char('\n')))
                wide = std::max({wide, fm.horizontalAdvance(line),
                                 l->font().italic() ? fm.boundingRect(line).right() + 1 : 0});
            if (wide > r.width())
                fail(l, QStringLiteral("text %1 px in %2 px: \"%3\"").arg(wide).arg(r.width()).arg(text));
            const int lines = int(text.count(QLatin1Char('\n'))) + 1;
            // The block needs one font height plus a line spacing per extra line, with one pixel
            // of tolerance. With height 16 and spacing 18, two lines need 34 px and fit a 33 px
            // label.
            if (fm.height() + (lines - 1) * fm.lineSpacing() > r.height() + 1)
                fail(l, QStringLiteral("text taller than the label: \"%1\"").arg(text));
            return;
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString text = plain(b->text());
            if (text.isEmpty())
                return;
            QStyleOptionButton opt;
            opt.initFrom(b);
            // The style is given the raw text with its "&" markers, as the button itself draws it,
            // while the width is measured on the plain text.
            opt.text = b->text();
            QStyle::SubElement e = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox *>(b))
                e = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton *>(b))
                e = QStyle::SE_RadioButtonContents;
            const QRect r = style->subElementRect(e, &opt, b);
            const int wide = widest(fm, text);
            if (wide > r.width())
                fail(b, QStringLiteral("text %1 px in %2 px: \"%3\"").arg(wide).arg(r.width()).arg(text));
            // The height check applies only to check boxes and radio buttons; push buttons are
            // compared by width alone.
            if (e != QStyle::SE_PushButtonContents && fm.height() > b->height() + 1)
                fail(b, QStringLiteral("text taller than the button: \"%1\"").arg(text));
            return;
        }
        if (auto *g = qobject_cast<QGroupBox *>(w)) {
            const QRect title = titleRect(g);
            // The title rect is in the group's own coordinates, so reaching or passing its width
            // means the title runs past the frame.
            if (title.right() >= g->width())
                fail(g, "title wider than the frame: \"" + g->title() + "\"");
            for (QObject *o : g->children()) {
                auto *c = qobject_cast<QWidget *>(o);
                // Children's geometry is also in group coordinates, so it can be compared with the
                // title rect directly.
                if (c && !c->isWindow() && c->isVisibleTo(top_) && c->geometry().intersects(title))
                    fail(c, "covers the title of " + nameOf(g));
            }
            return;
        }
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            // The file dialogs' folder field shows the whole path of the folder they are in, here
            // the temporary one the tests run in, of any length; what a person needs to read
            // there is a folder of their own.
            QString shown = c->currentText();
            if (c->objectName() == QLatin1String("lookInCombo"))
                shown = QStringLiteral("/home/user/書類/2024年度");
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.currentText = shown;
            // The edit-field sub-rectangle excludes the arrow, so the text must fit what is left.
            const QRect r = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            if (fm.horizontalAdvance(shown) > r.width())
                fail(c, "shows \"" + shown + "\" cut");
            return;
        }
        if (auto *t = qobject_cast<QTableWidget *>(w)) {
            table(t);
            return;
        }
    }

    static QRect titleRect(QGroupBox *g)
    {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    }

    void table(QTableWidget *t)
    {
        const QFontMetrics fm(t->font());
        // The margin is taken as two focus-frame margins plus one pixel each. Headings are allowed
        // twice that and cells once, and each must still fit the column width.
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        for (int c = 0; c < t->columnCount(); ++c) {
            // Hidden or zero-width columns show nothing, so nothing in them can be cut.
            if (t->isColumnHidden(c) || t->columnWidth(c) == 0)
                continue;
            if (QTableWidgetItem *h = t->horizontalHeaderItem(c)) {
                const QFontMetrics hf(t->horizontalHeader()->font());
                if (hf.horizontalAdvance(h->text()) + 2 * margin > t->columnWidth(c))
                    fail(t, "heading cut: \"" + h->text() + "\"");
            }
            for (int r = 0; r < t->rowCount(); ++r)
                if (QTableWidgetItem *i = t->item(r, c))
                    if (fm.horizontalAdvance(i->text()) + margin > t->columnWidth(c))
                        fail(t, "entry cut: \"" + i->text() + "\"");
        }
        // A short list shows all of its rows.
        if (t->rowCount() > 0 && t->rowCount() <= 12) {
            // The vertical header's length is the total height of all rows, compared with the
            // visible viewport.
            const int rows = t->verticalHeader()->length();
            if (rows > t->viewport()->height())
                fail(t, QStringLiteral("only part of its %1 rows is shown").arg(t->rowCount()));
        }
    }

    // Where a label's lines are drawn, in its parent's coordinates.
    static QList<QRect> ink(const QLabel *l)
    {
        QList<QRect> out;
        const QFontMetrics fm(l->font());
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        const QRect r = l->contentsRect();
        // The block is one font height plus a line spacing per extra line, positioned by the
        // vertical alignment.
        const int block = fm.height() + int(lines.size() - 1) * fm.lineSpacing();
        int y = r.top();
        if (l->alignment() & Qt::AlignVCenter)
            y = r.top() + (r.height() - block) / 2;
        else if (l->alignment() & Qt::AlignBottom)
            y = r.bottom() + 1 - block;
        for (const QString &line : lines) {
            const int w = fm.horizontalAdvance(line);
            int x = r.left();
            if (l->alignment() & Qt::AlignHCenter)
                x = r.left() + (r.width() - w) / 2;
            else if (l->alignment() & Qt::AlignRight)
                x = r.right() + 1 - w;
            // Empty lines add no rectangle but still move y down a line spacing.
            if (!line.isEmpty())
                out << QRect(x, y, w, fm.height()).translated(l->pos());
            y += fm.lineSpacing();
        }
        return out;
    }

    void overlap(QWidget *a, QWidget *b)
    {
        const QRect ra = a->geometry(), rb = b->geometry();
        if (!ra.intersects(rb))
            return;
        // Two labels only cover each other where their lines meet.
        auto *la = qobject_cast<QLabel *>(a), *lb = qobject_cast<QLabel *>(b);
        // Labels that paint their own background are not given this allowance and fall through to
        // the stricter checks below.
        if (la && lb && !la->autoFillBackground() && !lb->autoFillBackground()) {
            for (const QRect &x : ink(la))
                for (const QRect &y : ink(lb))
                    if (x.intersects(y))
                        return fail(a, "text meets the text of " + nameOf(b));
            return;
        }
        // The resize grip sits in the corner over the button row's free end: it may not cover a
        // button.
        for (auto [grip, box] : {std::pair{a, b}, std::pair{b, a}}) {
            // Only the children of the box are compared with the grip, after mapping them into the
            // grip's parent coordinates and shrinking them by 3 px on each side.
            if (qobject_cast<QSizeGrip *>(grip) && isContainer(box)) {
                for (QWidget *c : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    // (the button's frame inset of a few pixels aside, where it draws nothing)
                    if (c->isVisibleTo(top_)
                        && QRect(box->mapTo(grip->parentWidget(), c->pos()), c->size())
                               .adjusted(3, 3, -3, -3)
                               .intersects(grip->geometry()))
                        fail(c, QStringLiteral("covered by the resize grip at %1,%2 %3x%4")
                                    .arg(grip->x()).arg(grip->y()).arg(grip->width()).arg(grip->height()));
                // Once a grip is involved, the pair itself is not reported as overlapping; only
                // covered buttons count.
                return;
            }
        }
        // A frame may hold controls that are its siblings; they must stay clear of its title.
        for (auto [outer, inner] : {std::pair{a, b}, std::pair{b, a}}) {
            // This applies only when one of the two is a group box wholly containing the other;
            // partial overlap with a group box falls through to the plain overlap failure.
            if (auto *g = qobject_cast<QGroupBox *>(outer); g && outer->geometry().contains(inner->geometry())) {
                if (titleRect(g).translated(g->pos()).intersects(inner->geometry()))
                    fail(inner, "covers the title of " + nameOf(g));
                return;
            }
        }
        fail(a, "overlaps " + nameOf(b));
    }
};

// ---- looking at every dialog the seam is handed -----------------------------------------------------

class Walk : public testing::Test {
public:
    // The order matters: the menu bar and preferences folder are cleared before the App is made,
    // so each row starts from default preferences and key assignments.
    void SetUp() override
    {
        AppMenuBar::release();
        QDir(App::prefFolder()).removeRecursively();
        app = std::make_unique<App>();
        app->setEdition(Edition::MultiLine);
        // Replaced with a handler that does nothing, so no command run by a row can quit the
        // application.
        app->setQuitHandler([] {});
        app->resetRunState();
        app->initPalette();
        app->resetPreferences();
        app->resetKeyAssignments();
        app->markStarted();
        shots = qEnvironmentVariable("QUELMO_DIALOG_SHOTS");
        // From here on, every request reaching the dialog seam is passed to look().
        fw::testing::setObserver([this](const fw::testing::Request &r) { look(r); });
    }
    void TearDown() override
    {
        // The observer is removed first, so nothing closed during teardown is inspected.
        fw::testing::setObserver(nullptr);
        if (QWidget *f = FindDialog::Existing())
            delete f;
        for (auto &w : app->documentWindows().singleLine)
            if (w) {
                // Each window is set to a save point before deletion, so it is deleted with no
                // pending changes.
                w->document().setSavePoint();
                delete w.data();
            }
        for (auto &w : app->documentWindows().multiLine)
            if (w) {
                w->document().setSavePoint();
                delete w.data();
            }
        // The windows made here are no registered documents; they go too, or a later test finds
        // documents still open.
        for (QPointer<DocumentWindow> &w : documents)
            if (w) {
                w->document().setSavePoint();
                delete w.data();
            }
        app.reset();
        AppMenuBar::release();
    }

    // Every request that carries a widget: shown, checked, saved when asked, put back.
    void look(const fw::testing::Request &r)
    {
        // Every kind is recorded, even for requests without a widget, because the row's expected
        // kind is checked against this list.
        seen << r.kind;
        if (!r.widget)
            return;
        // The label is the kind plus the first 20 characters of the message, which identifies the
        // dialog in failures and shot names.
        inspect(r.widget, r.kind + (r.message.isEmpty() ? QString() : " " + r.message.left(20)));
    }

    void inspect(QWidget *w, const QString &label)
    {
        const bool wasVisible = w->isVisible();
        w->show();
        // Processing events lets layouts settle after show(), so geometries are final when
        // measured.
        QCoreApplication::processEvents();
        checker.where = label;
        checker.check(w);
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            // Names the file by a three-digit running number and the first 24 characters of the
            // label, e.g. "007-dialog_PreferencesDialog.png" once slashes, colons and spaces
            // become "_".
            QString file = QStringLiteral("%1-%2.png").arg(++shotNo, 3, 10, QLatin1Char('0')).arg(label.left(24));
            file.replace(QRegularExpression(QStringLiteral("[/:\\s]")), QStringLiteral("_"));
            w->grab().save(QDir(shots).filePath(file));
        }
        // A widget that was hidden is hidden again, so the code that asked for the dialog
        // continues with it as before.
        if (!wasVisible)
            w->hide();
    }

    // A document window of a kind with three columns and two rows, the second column chosen.
    DocumentWindow *document(bool multi)
    {
        DocumentWindow *w = testsupport::newDocumentWindow(multi);
        // Kept in documents so TearDown deletes it, since these windows are not registered with
        // the App.
        documents.emplace_back(w);
        w->useAppSettings(app->settings());
        w->setEdition(app->edition());
        w->start();
        ColumnLayout *g = w->columns();
        // Called three times to give the three columns named above.
        commands::addColumns(g->tableModel(), 1, 100);
        commands::addColumns(g->tableModel(), 1, 100);
        commands::addColumns(g->tableModel(), 1, 100);
        for (int r = 0; r < 2; ++r) {
            if (auto *m = qobject_cast<MultiLineWindow *>(w))
                tablerows::addRow(*m->grid(), QString());
            else
                tablerows::addRow(*static_cast<SingleLineWindow *>(w)->grid(), QString());
        }
        // Gives one cell a number before the second column is selected, so commands that work on
        // the selected column have something to act on.
        g->tableModel().setText(0, 1, QStringLiteral("12.5"));
        g->setSelectedColumn(1);
        w->show();
        return w;
    }

    std::unique_ptr<App> app;
    std::vector<QPointer<DocumentWindow>> documents;
    Checker checker;
    QStringList seen;
    QString shots;
    // Shared by all rows, so the numbers keep rising across the suite and one row's shots never
    // overwrite another's.
    static inline int shotNo = 0;
};

struct Row {
    const char *name;
    // An empty string means no particular kind is required.
    const char *expect; // a kind the row must have shown
    std::function<void(Walk &)> run;
};

// Runs a document command on a window of each kind, whatever it asks declined.
std::function<void(Walk &)> onDocument(const char *item)
{
    return [item](Walk &t) {
        for (bool multi : {false, true}) {
            DocumentWindow *w = t.document(multi);
            // Any request with no queued answer is declined. The setting is switched off again
            // after the command, so the next window starts without it.
            fw::testing::setDeclineWhenEmpty(true);
            w->runMenuHandler(QString::fromLatin1(item), 0);
            fw::testing::setDeclineWhenEmpty(false);
            w->document().setSavePoint();
        }
    };
}

// Presses a named button of the dialog the seam hands over, then declines what follows.
void pressIn(const char *button)
{
    // The act runs when the seam is handed the dialog. Turning on declining first means whatever
    // the click opens next is declined.
    fw::testing::pushAct([button](QWidget *d) {
        fw::testing::setDeclineWhenEmpty(true);
        if (auto *b = d->findChild<QAbstractButton *>(QString::fromLatin1(button)))
            b->click();
    });
}

void ask(const QString &message, const QString &explanation, int buttons)
{
    fw::MessageDialog d;
    d.setIcon(fw::MessageDialog::Caution);
    d.setMessage(message);
    d.setExplanation(explanation);
    // One button shows OK only, two add Cancel, and three also add the alternate button.
    d.setCancelShown(buttons > 1);
    d.setAlternateShown(buttons > 2);
    fw::testing::setDeclineWhenEmpty(true);
    d.ShowModal();
}

const Row kRows[] = {
    {"preferences", "dialog:PreferencesDialog", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->showPreferencesDialog();
     }},
    {"document defaults", "dialog:DocumentSettingsDialog", [](Walk &t) {
         // The button in the preferences dialog opens the document settings dialog, which is the
         // kind this row expects.
         pressIn("documentDefaultsButton");
         t.app->showPreferencesDialog();
     }},
    {"key assignment", "dialog:ShortcutDialog", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->showKeyAssignmentDialog();
     }},
    {"about box", "dialog:AboutPanel", [](Walk &t) {
         fw::testing::pushAct([](QWidget *w) {
             EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint) << "the box has no title bar";
             EXPECT_EQ(w->windowTitle(), QStringLiteral("Zudirevivavについて"));
         });
         t.app->showAboutPanel();
     }},
    {"text import options", "dialog:ImportOptionsDialog", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->showImportDialog();
     }},
    {"add-on information", "dialog:AddonInfoDialog", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->showAddonInfo();
     }},
    {"home page question", "message", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->openHomePage();
     }},
    {"document settings", "dialog:DocumentSettingsDialog", onDocument("OpSetDoc")},
    {"column settings", "dialog:ColumnSettingsDialog", onDocument("OpSetCol")},
    {"automatic insertion", "dialog:AutoInsertDialog", onDocument("OpAutoIns")},
    {"column sum", "message", onDocument("OpCalc")},
    {"column width reset", "dialog:ColumnWidthDialog", onDocument("OpResetColW")},
    {"number of columns", "dialog:TextInputDialog", onDocument("TableGenCol")},
    {"number of rows", "dialog:TextInputDialog", onDocument("TableGenRow")},
    {"text export options", "dialog:ExportOptionsDialog", onDocument("FileExport")},
    {"delete all rows", "message", onDocument("TableDelAllRow")},
    {"delete all", "message", onDocument("TableDelAll")},
    {"clear column", "message", onDocument("OpClrCol")},
    {"clear all", "message", onDocument("OpClrAll")},
    {"print options", "dialog:PrintOptionsDialog", [](Walk &t) {
         // Setting 1 makes printing ask for the options first; the "print" row sets 0 to go
         // straight to the printer's dialog.
         t.app->settings().setPrintOptionsDialog(1); // the options are asked before printing
         onDocument("FilePrint")(t);
     }},
    {"find window", "", [](Walk &t) {
         DocumentWindow *w = t.document(true);
         w->runMenuHandler(QStringLiteral("OpFind"), 0);
         ASSERT_NE(FindDialog::Existing(), nullptr);
         // The find window does not come through the seam, so it is inspected directly.
         t.inspect(FindDialog::Existing(), QStringLiteral("find window"));
     }},
    {"unsaved changes question", "message", [](Walk &) {
         ask(QStringLiteral("「名称未設定」は内容が変更されています。保存しますか？"),
             QStringLiteral("保存しないと、変更内容は失われます。"), 3);
     }},
    {"document kind question", "message", [](Walk &) {
         ask(QStringLiteral("この書類はマルチラインです。それでも開きますか？"),
             QStringLiteral("マルチライン書類をQuelmoで開くことは推奨していません。"), 2);
     }},
    {"lost file question", "message", [](Walk &) {
         ask(QStringLiteral("ファイルを見失いました。別名で保存しますか？"),
             QStringLiteral("別名で保存を選択すると、ファイル保存ダイアログを開きます。"), 2);
     }},
    {"every other message", "message", [](Walk &) {
         // The program's other messages, each in the box that shows it: message, explanation and
         // how many buttons.
         const struct {
             const char *message, *explanation;
             int buttons;
         } kMessages[] = {
             {"既にテキストがセットされています。それでもurl列にしますか？", "", 3},
             {"既にチェックボックスがセットされています。それでもテキスト列にしますか？",
              "テキスト列にすると、チェックボックスは全てクリアされます。", 2},
             {"既に文字列がセットされています。それでも実行しますか？",
              "実行すると既存の文字列はクリアされ、挿入文字列に置き換わります。", 2},
             {"文書「価格表2024年度版（改訂）」の文字のうち、①、髙、㎝ などは「?」に置き換えて保存されます。", "", 2},
             {"Control + Option + Shift + Home はメニュー項目「ファイル > 別名で保存...」のショートカットと同じです。",
              "セルの編集中はメニューが優先され、このキーアサインは働きません。それでも設定しますか？", 2},
             {"小数点以下が63桁を超えたので、左揃えに変更します。", "", 1},
             {"文字コード「Shift-JIS」として読めない部分は「\uFFFD」に置き換えました。文字コードを確かめてください。", "", 1},
             {"書き出し先のエンコーディングにない文字は「?」に置き換えました。", "", 1},
             {"アドオン・ソフトウェア内でエラーが発生しました。", "code = 127", 1},
             {"書類が開かれていない状態では利用できません。", "まず、書類を開いてください。", 1},
             {"ファイルを保存できませんでした。", "書き込む権限がありません。", 1},
             {"セルが選択されていないと、ペーストは行われません。", "ペースト先のセルを選択して下さい。", 1},
             {"書類フォルダが指定されていなので、設定できません。", "", 1},
             {"テキストファイルのクリエータが正しくありません。", "再指定して下さい。", 1},
             {"初期値には数を入力して下さい。", "", 1},
             {"指定できる小数点以下位数は63までです。再設定して下さい。", "", 1},
             {"列を６４列以下にしてから保存してください。", "", 1},
             {"ファイルを開けませんでした。", "/home/user/書類/2024年度/取引先一覧.csv\n通常のファイルではありません（デバイスやパイプなどは読み込めません）。", 1},
             {"ファイルを開けませんでした。", "/home/user/書類/2024年度/取引先一覧.csv\nファイルが大きすぎます（読み込めるのは 256 MB までです）。", 1},
             {"作成できる列は最大６４列迄です。", "このファイルには100000列の行があります。先頭の６４列だけを読み込み、残りの列は読み込みませんでした。", 1},
             {"検索文字列は、見つかりませんでした。", "", 1},
         };
         for (const auto &m : kMessages)
             ask(QString::fromUtf8(m.message), QString::fromUtf8(m.explanation), m.buttons);
     }},
    {"notes", "alert", [](Walk &) {
         for (const char *text : {"初期設定ファイルがありません。デフォルトの設定で起動します。",
                                  "必要なファイルの所在が不明なので、処理を続行できません。",
                                  "初期設定フォルダ「/home/user/.config/Quelmo初期設定」がフォルダではないため、"
                                  "デフォルトの設定で起動します。設定の変更は保存されません。",
                                  "「/home/user/書類/2024年度/見積もり一覧.qlm」が見つかりません。再指定して下さい。"}) {
             fw::testing::setDeclineWhenEmpty(true);
             fw::MsgBox(QString::fromUtf8(text));
         }
     }},
    {"progress window", "", [](Walk &t) {
         // Showing after 0 makes the progress window appear at the first chance rather than after
         // the usual delay.
         fw::LongTask::setShowAfter(0);
         QProgressDialog *shown = nullptr;
         {
             fw::LongTask task(QStringLiteral("「sjis_100000.csv」を読み込んでいます…"));
             QElapsedTimer clock;
             clock.start();
             // Steps until a visible QProgressDialog appears or 3 s pass. Every 256 steps it waits
             // 5 ms so events run and the window can show.
             for (qint64 i = 0; !shown && clock.elapsed() < 3000; ++i) {
                 task.step(i, 100000);
                 if (i % 256 == 0) {
                     QTest::qWait(5);
                     for (QWidget *w : QApplication::topLevelWidgets())
                         if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible())
                             shown = p;
                 }
             }
             ASSERT_NE(shown, nullptr);
             // Inspected inside the block, while task is still alive and its window still open.
             t.inspect(shown, QStringLiteral("progress window"));
         }
         // Restores the normal delay so later rows get the usual behaviour.
         fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
     }},
    // The platform's own choosers, as Qt draws them where the desktop offers none.
    {"file open", "open", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->openDocument();
     }},
    {"save as", "save", onDocument("FileSaveAs")},
    {"text import file", "open", [](Walk &t) {
         pressIn("okButton");
         t.app->showImportDialog();
     }},
    {"folder choice", "folder", [](Walk &) {
         fw::testing::setDeclineWhenEmpty(true);
         fw::SelectFolder(nullptr, QStringLiteral("フォルダを選択"), QDir::homePath());
     }},
    {"colour picker", "color", [](Walk &) {
         fw::testing::setDeclineWhenEmpty(true);
         QColor c(Qt::blue);
         fw::SelectColor(c, QStringLiteral("色を指定して下さい。"));
     }},
    {"print", "dialog:PrintDialog", [](Walk &t) {
         t.app->settings().setPrintOptionsDialog(0); // straight to the printer's dialog
         onDocument("FilePrint")(t);
     }},
    {"page setup", "dialog:PageSetupDialog", [](Walk &t) {
         fw::testing::setDeclineWhenEmpty(true);
         t.app->showPageSetup();
     }},
    // Questions and refusals of the program's own dialogs.
    {"key used by a menu", "message", [](Walk &t) {
         // The menu bar is created so its shortcuts exist for the captured key to collide with.
         AppMenuBar::instance();
         // A hold time of 0 lets the capture finish as soon as the keys are down.
         ShortcutDialog::setHoldTime(0);
         fw::testing::pushAct([](QWidget *d) {
             fw::testing::setDeclineWhenEmpty(true);
             auto *list = d->findChild<QTableWidget *>(QStringLiteral("keyList"));
             auto *capture = d->findChild<QPushButton *>(QStringLiteral("captureButton"));
             // Selects the first assignment row before starting the capture.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualRect(list->model()->index(0, 0)).center());
             QTest::mouseClick(capture, Qt::LeftButton);
             fw::KeyState::instance().press(fw::mackey::Control); // Control + P
             fw::KeyState::instance().press(0x23);
             // The capture button's text returning to "キー取得" marks the end of the capture; up to 5
             // s are allowed.
             EXPECT_TRUE(QTest::qWaitFor([capture] { return capture->text() == QStringLiteral("キー取得"); }, 5000));
             // Released keys are cleared so the pressed state does not leak into later rows.
             fw::KeyState::instance().clear();
             QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
         });
         t.app->showKeyAssignmentDialog();
         ShortcutDialog::setHoldTime(ShortcutDialog::kHoldTime);
     }},
    {"count refused", "message", [](Walk &t) {
         fw::testing::pushAct([](QWidget *w) {
             fw::testing::setDeclineWhenEmpty(true);
             // Non-numeric text makes OK refuse with a message, which is declined, and then Cancel
             // closes the dialog.
             QTest::keyClicks(w->findChild<QLineEdit *>(QStringLiteral("countField")), QStringLiteral("abc"));
             QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
             QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
         });
         t.document(false)->runMenuHandler(QStringLiteral("TableGenCol"), 0);
     }},
    {"width refused", "message", [](Walk &t) {
         fw::testing::pushAct([](QWidget *w) {
             fw::testing::setDeclineWhenEmpty(true);
             auto *width = w->findChild<QLineEdit *>(QStringLiteral("widthField"));
             // Control+A selects the field's text so that typing "0" replaces it.
             QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(width, QStringLiteral("0"));
             QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
         });
         DocumentWindow *w = t.document(true);
         w->runMenuHandler(QStringLiteral("OpResetColW"), 0);
         w->document().setSavePoint();
     }},
};

class WalkRows : public Walk, public testing::WithParamInterface<Row> {};

TEST_P(WalkRows, EveryTextIsWholeAndNoControlCoversAnother)
{
    GetParam().run(*this);
    // Reset here as well, because pressIn and the act lambdas can leave declining switched on.
    fw::testing::setDeclineWhenEmpty(false);
    if (*GetParam().expect) {
        EXPECT_TRUE(seen.contains(QString::fromLatin1(GetParam().expect))) << "shown: " << seen.join(", ").toStdString();
    }
    EXPECT_TRUE(checker.problems.isEmpty()) << checker.problems.join("\n").toStdString();
}

// gtest test names allow only letters, digits and underscores, so spaces and hyphens become "_":
// "add-on information" becomes "add_on_information".
INSTANTIATE_TEST_SUITE_P(Dialogs, WalkRows, testing::ValuesIn(kRows), [](const auto &info) {
    std::string n = info.param.name;
    for (char &c : n)
        if (c == ' ' || c == '-')
            c = '_';
    return n;
});

} // namespace
