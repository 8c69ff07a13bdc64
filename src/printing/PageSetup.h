#pragma once
// The page setup of a run, kept as text (Globals::gPgSet): page size, orientation and margins of
// a QPageLayout in a small "key=value;..." form that this program writes and reads back.

#include <QPageLayout>
#include <QString>
#include <optional>

namespace PageSetup {

QString toSetupString(const QPageLayout &layout);
// Nothing for an empty or unreadable text.
std::optional<QPageLayout> fromSetupString(const QString &text);

} // namespace PageSetup
