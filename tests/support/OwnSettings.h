#pragma once
// Application settings of a test's own, which the test hands to the windows, export and printing
// it makes (as the application hands its own), so that it sets what it needs by name and leaves
// nothing behind for the next one.
#include "common/AppSettings.h"

namespace testsupport {

class OwnSettings : public AppSettings {
public:
    OwnSettings() = default;
    OwnSettings(const OwnSettings &) = delete;
    OwnSettings &operator=(const OwnSettings &) = delete;

    // The document defaults of a fresh start that new windows take: dashed cell lines, the font
    // "osaka" at 12 points.
    void documentDefaults()
    {
        setDefaultHorizontalBorder(2);
        setDefaultVerticalBorder(2);
        setDefaultFontSize(12);
        setDefaultFontName(QStringLiteral("osaka"));
    }
};

} // namespace testsupport
