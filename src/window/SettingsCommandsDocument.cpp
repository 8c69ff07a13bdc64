// The document settings command.
#include "common/AppHost.h"
#include "window/SettingsCommands.h"

#include "common/Globals.h"
#include "model/ValueCodes.h"
#include "document/settings/DocumentSettingsDialog.h"

std::optional<DocumentSettings> SettingsCommands::openDocumentSettingsDialog(DocumentSettings pPref)
{
    using Globals::codeToFlag;
    using Globals::flagToCode;
    using Looks = DocumentSettingsDialog::Looks;
    Looks shown;
    shown.fontName = pPref.fontName();
    shown.fontSize = pPref.fontSize();
    shown.aquaHeader = pPref.headerLook() != 0;
    shown.horizontalBorder = pPref.horizontalBorder();
    shown.verticalBorder = pPref.verticalBorder();
    shown.stripesOn = codeToFlag(pPref.stripesOn(), true);
    shown.evenRowsStriped = pPref.stripedRows() != 0;
    shown.stripeColour = pPref.stripeColour();
    shown.rowHeightMode = pPref.rowHeightMode();
    shown.ownHighlight = codeToFlag(pPref.ownHighlight(), true);
    shown.highlightColour = pPref.highlightColour();
    // The single-line edition has one row height mode: the document's stays.
    const auto use = view_.edition == Edition::SingleLine
                         ? DocumentSettingsDialog::For::DocumentOfSingleLineEdition
                         : DocumentSettingsDialog::For::Document;
    const std::optional<Looks> chosen = DocumentSettingsDialog::Ask(shown, use, ownerWindow());
    if (!chosen)
        return std::nullopt;
    pPref.setFontName(chosen->fontName);
    pPref.setFontSize(chosen->fontSize);
    pPref.setHeaderLook(chosen->aquaHeader ? 1 : 0);
    pPref.setHorizontalBorder(chosen->horizontalBorder);
    pPref.setVerticalBorder(chosen->verticalBorder);
    pPref.setStripesOn(flagToCode(chosen->stripesOn, true));
    pPref.setStripedRows(chosen->evenRowsStriped ? 1 : 0);
    pPref.setStripeColour(chosen->stripeColour);
    pPref.setRowHeightMode(chosen->rowHeightMode);
    pPref.setOwnHighlight(flagToCode(chosen->ownHighlight, true));
    pPref.setHighlightColour(chosen->highlightColour);
    return pPref;
}
