#pragma once
// The standard file and colour choosers, window-modal on a parent when one is given. In scripted
// mode (tests) each asks fw::testing instead: kinds "open", "save", "folder" take the chosen path
// from Answer::text (an empty text or button 0 cancels), and "open" and "save" show their filter
// as Request::explanation; "color" takes "#RRGGBB" from Answer::text. An answer's act runs on the
// chooser first.

#include <QColor>
#include <QString>

class QWidget;

namespace fw {

// filter: Qt name filters such as "書類 (*.qlm)"; empty for any file. Returns "" when cancelled.
QString GetOpenFile(QWidget *parent, const QString &title, const QString &dir = {},
                    const QString &filter = {});
QString GetSaveFile(QWidget *parent, const QString &title, const QString &defaultName,
                    const QString &filter = {});
QString SelectFolder(QWidget *parent, const QString &title, const QString &dir = {});
// The folder of the file last chosen in an open or save chooser of this session ("" before any),
// where a chooser that has no folder of its own to start in opens, as desktop editors do.
QString lastChosenFolder();
// Forgets it (a new session, for tests).
void forgetChosenFolder();

// Presets color; on confirmation stores the choice there and returns true.
bool SelectColor(QColor &color, const QString &prompt, QWidget *parent = nullptr);

} // namespace fw
