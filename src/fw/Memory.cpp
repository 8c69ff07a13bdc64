#include "fw/Memory.h"

#include "fw/MessageDialog.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace fw {

namespace {
std::function<void(QWidget *, const QString &)> &reporter()
{
    static std::function<void(QWidget *, const QString &)> r;
    return r;
}
} // namespace

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString memoryShortageMessage()
{
    return QStringLiteral("メモリが足りません。");
}

void setMemoryShortageReporter(std::function<void(QWidget *, const QString &)> r)
{
    reporter() = std::move(r);
}

void reportMemoryShortage(QWidget *owner, const QString &explanation)
{
    // The message needs memory too; where even that is lacking, the command has still stopped
    // and the program goes on, with a beep for a word.
    if (!runsOutOfMemory([&] {
            if (const auto &r = reporter()) {
                r(owner, explanation);
                return;
            }
            MessageDialog d;
            d.icon = MessageDialog::Caution;
            d.Message = memoryShortageMessage();
            d.Explanation = explanation;
            if (owner)
                d.ShowModalWithin(owner);
            else
                d.ShowModal();
        }))
        return;
    Beep();
}

} // namespace fw
