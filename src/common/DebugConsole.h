#pragma once
// The floating console window "デバッグ情報": a one-column list of lines and a button that saves them.

#include <QListWidget>
#include <QWidget>

class QPushButton;

// The console's list: one row per line.
class StatListBox : public QListWidget {
    Q_OBJECT
public:
    explicit StatListBox(QWidget *parent = nullptr);
    // Appends a row, selects it (which brings it into view) and repaints.
    void Print(const QString &text);
    // Asks for a file and writes the log there, between two marker lines. Returns false when
    // cancelled or when the file could not be written.
    bool SaveLog(const QString &defaultName);
    QStringList lines() const;
};

class DebugConsole : public QWidget {
    Q_OBJECT
public:
    explicit DebugConsole(QWidget *parent = nullptr);
    StatListBox *StatLB = nullptr;
    QPushButton *LogSavePB = nullptr;

    void LogSavePB_Action();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Layout();
};
