#pragma once
// The small window that carries the menu bar while no document is open (there is no menu bar
// without a window here). It binds no command; closing it quits, as File > Quit does.

#include <QMainWindow>

class AppHostWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AppHostWindow(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *e) override;
};
