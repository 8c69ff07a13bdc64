#pragma once
// A document window of either kind, not yet started: the multi-line (canvas grid) or the
// single-line one. Its owner deletes it.
#include "window/MultiLineWindow.h"
#include "window/SingleLineWindow.h"

namespace testsupport {

inline DocumentWindow *newDocumentWindow(bool multiLine)
{
    if (multiLine)
        return new MultiLineWindow;
    return new SingleLineWindow;
}

} // namespace testsupport
