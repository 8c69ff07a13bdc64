#pragma once
// The messages the program has shown so far (dialog kind "message"), each as
// "message|explanation", as the dialog seam recorded them.
#include "fw/Testing.h"

#include <QStringList>

namespace testsupport {

inline QStringList shownMessages()
{
    QStringList out;
    for (const auto &r : fw::testing::asked())
        if (r.kind == u"message")
            out << r.message + u'|' + r.explanation;
    return out;
}

} // namespace testsupport
