#pragma once
// Application settings of a test's own: while the object lives they are the settings the whole
// program reads (Globals::gSettings), so a test sets what it needs by name and leaves nothing
// behind for the next one.
#include "common/AppSettings.h"
#include "common/SettingsInUse.h"

namespace testsupport {

class OwnSettings : public AppSettings {
public:
    OwnSettings() { Globals::gUseSettings(this); }
    ~OwnSettings()
    {
        if (&Globals::gSettings() == this)
            Globals::gUseSettings(nullptr);
    }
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
