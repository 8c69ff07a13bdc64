/*
 * Puts the asker's messages and its confirmation question over its window, passing both to the
 * shared caution dialog and table-command question.
 */
#include "window/WindowAsker.h"

#include "window/TableCommandSupport.h"

#include <QString>

void WindowAsker::caution(const QString &message, const QString &explanation) const
{
    Globals::gShowCaution(&window_, message, explanation);
}

void WindowAsker::caution(const QString &message) const
{
    caution(message, QString());
}

bool WindowAsker::confirmed(const QString &question) const
{
    return tablecommands::confirmed(&window_, question);
}
