#pragma once
// The page setup of a run, kept as text: page size, orientation and margins of a QPageLayout in a
// small "key=value;..." form that this program writes and reads back.

#include <QPageLayout>
#include <QString>
#include <optional>

namespace PageSetup {

// The page setup of this run: "" until one is confirmed in "ページ設定..."; every print starts
// from it. A new run of the application starts without one.
QString current();
void setCurrent(const QString &text);

QString toSetupString(const QPageLayout &layout);
// Nothing for an empty or unreadable text.
std::optional<QPageLayout> fromSetupString(const QString &text);

} // namespace PageSetup
