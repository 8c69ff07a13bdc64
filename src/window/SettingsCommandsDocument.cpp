// The document settings command.
#include "common/AppHost.h"
#include "window/SettingsCommands.h"

#include "common/Globals.h"
#include "model/ValueCodes.h"
#include "document/settings/DocumentSettingsDialog.h"

// Works on a copy, since the settings come by value: the caller's own settings change only if it
// stores the result, and an empty result means Ask gave no choice.
std::optional<DocumentSettings> SettingsCommands::openDocumentSettingsDialog(DocumentSettings settings)
{
    using Globals::codeToFlag;
    using Globals::flagToCode;
    using Looks = DocumentSettingsDialog::Looks;
    Looks shown;
    shown.fontName = settings.fontName();
    shown.fontSize = settings.fontSize();
    // The header look and the striped-rows code are shown as flags, so any nonzero code shows as
    // on and is written back as 1. A stored code of 2, for example, comes back as 1 even when
    // nothing was changed.
    shown.aquaHeader = settings.headerLook() != 0;
    shown.horizontalBorder = settings.horizontalBorder();
    shown.verticalBorder = settings.verticalBorder();
    shown.stripesOn = codeToFlag(settings.stripesOn(), true);
    shown.evenRowsStriped = settings.stripedRows() != 0;
    shown.stripeColour = settings.stripeColour();
    shown.rowHeightMode = settings.rowHeightMode();
    shown.ownHighlight = codeToFlag(settings.ownHighlight(), true);
    shown.highlightColour = settings.highlightColour();
    // The single-line edition has one row height mode: the document's stays.
    const auto use = view_.edition == Edition::SingleLine
                         ? DocumentSettingsDialog::For::DocumentOfSingleLineEdition
                         : DocumentSettingsDialog::For::Document;
    // Only a chosen result goes on. Every field of it is then written back, whether or not the
    // dialog changed it.
    const std::optional<Looks> chosen = DocumentSettingsDialog::Ask(shown, use, ownerWindow());
    if (!chosen)
        return std::nullopt;
    settings.setFontName(chosen->fontName);
    settings.setFontSize(chosen->fontSize);
    settings.setHeaderLook(chosen->aquaHeader ? 1 : 0);
    settings.setHorizontalBorder(chosen->horizontalBorder);
    settings.setVerticalBorder(chosen->verticalBorder);
    settings.setStripesOn(flagToCode(chosen->stripesOn, true));
    settings.setStripedRows(chosen->evenRowsStriped ? 1 : 0);
    settings.setStripeColour(chosen->stripeColour);
    settings.setRowHeightMode(chosen->rowHeightMode);
    settings.setOwnHighlight(flagToCode(chosen->ownHighlight, true));
    settings.setHighlightColour(chosen->highlightColour);
    // The edited copy is handed back unstored; applying it is the caller's work.
    return settings;
}
