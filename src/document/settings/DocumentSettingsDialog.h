#pragma once
// The document settings dialog: font and size, header look, cell borders, row stripes, row
// height mode and highlight colour. It only holds the controls and reports OK or Cancel; its
// callers (the document's command object, and the preferences' editor of the defaults for new
// documents) fill the controls before showing it and read them back after OK.

#include "document/settings/SettingsDialog.h"

#include <QPointer>

class ColourSwatch;
class QTabWidget;

class DocumentSettingsDialog : public SettingsDialog {
    Q_OBJECT
public:
    // The live instance, made in its layout state when there is none; Close() ends it.
    static DocumentSettingsDialog *Instance();

    QPushButton *Save, *Cancel, *PushButton1;
    QTabWidget *TabPanel1;
    QLabel *StaticText1, *StaticText2, *StaticText3, *StaticText4, *StaticText5;
    QComboBox *FontName, *FontSize, *PopupMenu1, *PopupMenu2;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QRadioButton *RadioButton5, *RadioButton6, *RadioButton7;
    QCheckBox *CheckBox1, *CheckBox2;
    ColourSwatch *Canvas1, *Canvas2;

    // The border kinds in list order: item n stands for BorderCode n + 1.
    static QStringList borderItems();
    // The sizes offered, in list order.
    static QStringList fontSizes();

    // Presets of the two lists that keep a value the lists do not offer: it is added as an
    // extra entry and selected, so that OK without a change keeps it. An empty name selects the
    // last font.
    void presetFont(const QString &name);
    void presetSize(int32_t size);
    // Fill the two lists (the installed fonts; the sizes offered) and preset them as above.
    void fillFonts(const QString &name);
    void fillSizes(int32_t size);

    void PushButton1_Action();
    void BGColorStat(bool on);

private:
    DocumentSettingsDialog();
    static QPointer<DocumentSettingsDialog> s_instance;
};
