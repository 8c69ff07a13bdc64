#pragma once
// The document settings dialog: font and size, header look, cell borders, row stripes, row
// height mode and highlight colour. It changes nothing itself: Ask shows the looks it is given
// and hands back what the person confirmed. Its callers are the document's command object and
// the preferences' editor of the defaults for new documents.

#include "document/settings/SettingsDialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class ColourSwatch;
class QTabWidget;

class DocumentSettingsDialog : public SettingsDialog {
    Q_OBJECT
public:
    // What the dialog shows and answers.
    struct Looks {
        QString fontName;      // empty: the last font of the list
        int32_t fontSize = 12; // the size shown (a size the list lacks is added)
        bool aquaHeader = false;
        // Border codes 1 to 5 (BorderCode): another code shows no kind selected, and a kind
        // left unselected answers 0.
        int32_t horizontalBorder = 2;
        int32_t verticalBorder = 2;
        bool stripesOn = false;
        bool evenRowsStriped = false;
        int32_t stripeColour = 0;  // R*65536 + G*256 + B
        int32_t rowHeightMode = 0; // 0 single, 1 multi with automatic height, 2 multi resized by hand
        bool ownHighlight = false;
        int32_t highlightColour = 0;
    };

    // Who the looks are for. The defaults of new documents have no row height mode or highlight
    // colour: their tab is off and its entries are neither shown nor answered.
    enum class For {
        Document,
        DocumentOfSingleLineEdition, // the one row height mode of the edition stays
        NewDocuments,
    };

    // One use of a fresh dialog, shown modally (in scripted mode the request
    // "dialog:DocumentSettingsDialog" is answered): the looks confirmed, nothing after Cancel.
    static std::optional<Looks> Ask(const Looks &current, For use, QWidget *owner = nullptr);
    // The live instance, made in its layout state when there is none; Close() ends it (Ask uses
    // it and closes it).
    static DocumentSettingsDialog *Instance();

    // The border kinds in list order: item n stands for BorderCode n + 1.
    static QStringList borderItems();
    // The sizes offered, in list order.
    static QStringList fontSizes();

private:
    DocumentSettingsDialog();

    void preset(const Looks &looks, For use);
    // The looks the controls show; those of the off tab are taken from current.
    Looks chosenLooks(const Looks &current, For use) const;
    // Presets of the two lists that keep a value the lists do not offer: it is added as an
    // extra entry and selected, so that OK without a change keeps it. An empty name selects the
    // last font.
    void presetFont(const QString &name);
    void presetSize(int32_t size);
    // Fill the two lists (the installed fonts; the sizes offered) and preset them as above.
    void fillFonts(const QString &name);
    void fillSizes(int32_t size);
    // The stripe colour back to the palette's.
    void resetStripeColour();
    // The stripe colour, its reset and the odd/even choice follow the stripes box.
    void enableStripeControls(bool on);

    static QPointer<DocumentSettingsDialog> s_instance;

    QPushButton *okButton_ = nullptr; // "保存"
    QPushButton *cancelButton_ = nullptr;
    QTabWidget *tabs_ = nullptr;
    QLabel *fontNameLabel_ = nullptr;
    QComboBox *fontNamePopup_ = nullptr;
    QLabel *fontSizeLabel_ = nullptr;
    QComboBox *fontSizePopup_ = nullptr;
    QGroupBox *headerLookGroup_ = nullptr;
    QRadioButton *plainHeaderButton_ = nullptr; // white and grey
    QRadioButton *aquaHeaderButton_ = nullptr;
    QLabel *horizontalBorderLabel_ = nullptr;
    QComboBox *horizontalBorderPopup_ = nullptr;
    QLabel *verticalBorderLabel_ = nullptr;
    QComboBox *verticalBorderPopup_ = nullptr;
    QCheckBox *stripesCheck_ = nullptr;
    QGroupBox *stripesGroup_ = nullptr;
    QLabel *stripeColourLabel_ = nullptr;
    ColourSwatch *stripeColourSwatch_ = nullptr;
    QPushButton *stripeResetButton_ = nullptr; // "初期値に戻す"
    QRadioButton *oddRowsButton_ = nullptr;
    QRadioButton *evenRowsButton_ = nullptr;
    QGroupBox *rowHeightGroup_ = nullptr;
    QRadioButton *singleLineButton_ = nullptr;
    QRadioButton *autoHeightButton_ = nullptr;
    QRadioButton *manualHeightButton_ = nullptr;
    QCheckBox *highlightCheck_ = nullptr;
    ColourSwatch *highlightSwatch_ = nullptr;
};
