#pragma once
// The floating console window "デバッグ情報": a one-column list of lines and a button that saves them.

#include <QAbstractListModel>
#include <QListView>
#include <QWidget>
#include <deque>

class QPushButton;

// The lines of the log: a ring that keeps the newest lines within a bound of count and size, so
// that a long import or a chatty add-on costs no memory after it is done.
class LogLines : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxLines = 10000;
    static constexpr qsizetype kMaxBytes = 2 * 1024 * 1024; // of text held
    static constexpr qsizetype kMaxLineChars = 4096;        // a longer line is cut

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void append(const QString &text);
    QStringList lines() const;
    qsizetype bytes() const { return bytes_; }

private:
    std::deque<QString> lines_;
    qsizetype bytes_ = 0;
};

// The console's list: one row per line.
class DebugLogView : public QListView {
    Q_OBJECT
public:
    explicit DebugLogView(QWidget *parent = nullptr);
    // Appends a row, selects it (which brings it into view) and repaints. The oldest lines go
    // once the log is full.
    void Print(const QString &text);
    int count() const;
    int currentRow() const;
    const LogLines &log() const { return lines_; }
    // Asks for a file and writes the log there, between two marker lines. Returns false when
    // cancelled or when the file could not be written.
    bool SaveLog(const QString &defaultName);
    QStringList lines() const;

private:
    LogLines lines_;
};

class DebugConsole : public QWidget {
    Q_OBJECT
public:
    explicit DebugConsole(QWidget *parent = nullptr);
    // The list of lines ("logView").
    DebugLogView *logView() const { return logView_; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void placeControls();
    // "ログ保存...": asks for a file and writes the log there.
    void saveLog();

    DebugLogView *logView_ = nullptr;
    QPushButton *saveButton_ = nullptr; // "ログ保存..."
};
