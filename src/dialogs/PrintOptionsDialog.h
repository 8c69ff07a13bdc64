#pragma once
// The print options dialog: renderer, header and footer parts, frames, for one print. The window
// shows it when a print asks for its options, preset with the preferences' choices, and hands the
// choices made back to the print; the dialog is only ever hidden, so one instance serves every
// print of the run.

#include "printing/PrintJob.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class PrintOptionsDialog : public QDialog {
    Q_OBJECT

public:
    // The one instance, made on first use.
    static PrintOptionsDialog *instance();

    // Shows the dialog modally with the controls preset from preset, over owner's window when
    // there is one; the choices as the user left them when "実行" ended it, else nothing.
    std::optional<printing::PrintOptions> choose(const printing::PrintOptions &preset, QWidget *owner = nullptr);

protected:
    void reject() override { cancel(); }

private:
    PrintOptionsDialog();
    void CreateControls();
    void confirm();
    void cancel();

    bool accepted_ = false; // ended with "実行"
    bool ended_ = false;

    QPushButton *okButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    QCheckBox *documentNameBox_ = nullptr;
    QCheckBox *dateBox_ = nullptr;
    QCheckBox *pageNumberBox_ = nullptr;
    QCheckBox *gridLinesBox_ = nullptr;
    QGroupBox *headerFooterGroup_ = nullptr;
    QGroupBox *printModeGroup_ = nullptr;
    QRadioButton *layoutFirstButton_ = nullptr;
    QRadioButton *qualityFirstButton_ = nullptr;
};
