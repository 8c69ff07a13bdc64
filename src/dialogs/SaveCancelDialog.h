#pragma once
// A modal dialog that "保存" or "キャンセル" ends, and that Escape and the close box end as
// "キャンセル": the preferences and the key assignments. Each says what its two buttons do; the
// showing, and the answer a test gives through the dialog seam (fw/ModalDialog.h), are the same
// for both.

#include <QDialog>

class QPushButton;

class SaveCancelDialog : public QDialog {
protected:
    SaveCancelDialog() : QDialog(nullptr) {}

    // Shows the dialog modally, with no owner; returns when it has hidden itself. A test's
    // answer sees the two buttons' captions; its accepting button saves, any other cancels.
    void showModal(const QPushButton *cancelButton, const QPushButton *saveButton);
    // Escape and the close box: "キャンセル", unless the dialog refuses them just now.
    void reject() override;

    // "保存": the dialog hides when what it shows may be kept, else it says why and stays.
    virtual void save() = 0;
    // "キャンセル": the dialog hides, and what it showed is not kept.
    virtual void cancel() = 0;
    // Whether Escape and the close box may end the dialog now.
    virtual bool mayReject() const { return true; }
};
