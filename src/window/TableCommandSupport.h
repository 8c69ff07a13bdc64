#pragma once
// What the window's row and column commands share: the count typed into the number dialog, the
// question before a command that cannot be undone, and the messages and limits they give.

#include "common/CautionDialog.h"
#include "docfile/DocumentFile.h"
#include "fw/LongTask.h"
#include "fw/core/Val.h"
#include "model/TableModel.h"

#include <QString>
#include <cmath>
#include <cstdint>

namespace tablecommands {

using docfile::kMaxColumns;

inline QString tooManyColumnsText()
{
    return QStringLiteral("作成できる列は最大６４列迄です。");
}

// The count typed into the number dialog: its leading number, fraction dropped; a number out of
// every sensible range reads as 0 so that the callers' limits refuse it.
inline int64_t typedCount(const QString &text)
{
    const double v = std::trunc(fw::Val(text));
    return std::isfinite(v) && std::fabs(v) < 1e9 ? int64_t(v) : 0;
}

// The cells a step through the whole table goes through, as its progress window counts them
// ahead of it: a wide table's rows take as long as many more rows of a narrow one.
inline qint64 cellsOf(const model::TableModel &t)
{
    return fw::LongTask::cellsOf(t.rows(), t.columns());
}

// Only "キャンセル" (or dismissing the question) stops the command.
inline bool confirmed(QWidget *owner, const QString &question)
{
    return Globals::gAskCaution(owner, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"), QString(),
                                question, QStringLiteral("実行後の取り消しはできません。")) !=
           Globals::CautionCancel;
}

} // namespace tablecommands
