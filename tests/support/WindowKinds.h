#pragma once
// A document window of either kind, not yet started: the multi-line (canvas grid) or the
// single-line one. Its owner deletes it.
#include "window/MultiLineWindow.h"
#include "window/SingleLineWindow.h"

#include <QTest>

namespace testsupport {

inline DocumentWindow *newDocumentWindow(bool multiLine)
{
    if (multiLine)
        return new MultiLineWindow;
    return new SingleLineWindow;
}

// A window of either kind following these settings, started on an empty document and shown;
// false when the window system never exposed it.
[[nodiscard]] inline bool startShown(DocumentWindow *w, const AppSettings &settings)
{
    w->useAppSettings(settings);
    w->start();
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

} // namespace testsupport
