#pragma once
// Reading a text for import into the table its document window will show, before the window
// exists.

#include "exchange/ImportRules.h"
#include "fw/LongTask.h"
#include "model/RowStore.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace fw {
class PageWarmer;
}

namespace model {
class RowTable;
}

namespace exchange {

// A text read for import: the table, or why there is none.
struct ImportRead {
    enum Status { Read, Failed, Cancelled };
    Status status = Read;
    // The rows (at least one) of the columns kept (at most kMaxImportColumns), the headings
    // (the first line's fields when the options take it as the headings, else the columns'
    // numbers). Null unless read.
    std::unique_ptr<model::RowTable> table;
    int widest = 0;    // the fields of the line with the most (all of them, kept or not)
    bool whole = true; // false when some bytes were no text of the encoding
    qint64 unreadBytes = 0; // how many bytes were no text, in all
    // Where the first of those bytes are (row -1: the headings) and what they were; at: where
    // their mark stands in the text (UTF-16 units from its start), so that the marks of bytes
    // that came one after another are told as one run.
    struct Unread {
        int row = 0, column = 0;
        QByteArray bytes;
        qint64 at = -1;
    };
    QList<Unread> firstUnread;
    // Why a file could not be read (Failed): its path, and the reason where there is more to say
    // than that it is not there, for the caller to tell.
    QString failure;
    bool ok() const { return status == Read; }
};

// Reads the file at path for import with the task's progress window from the start: only a
// regular file, at most fw::fileReadLimit() bytes, decoded and cut into rows a piece at a time as
// it comes in, so that neither the whole file nor its whole text is held beside the table. A file
// that cannot be read is Failed, with the path and the reason in failure; Cancelled when the
// person cancelled. A text without fields is Read
// with widest 0 and no table.
ImportRead readImport(const QString &path, const ImportOptions &options, fw::LongTask &task);

// The separators of a piece's whole lines (those after a line break of the piece that end at
// another), found by a splitter of the import's options ahead of the builder: on the thread that
// decodes, while the builder stores the piece before.
struct LineCutsAhead {
    std::vector<qsizetype> starts, ends; // each line's, in the piece's text
    std::vector<size_t> from;            // where each line's separators begin in cuts
    // 1: the line is plain; 2: its escapes were rewritten; 0: neither (it holds a quote or an
    // escape, and quoted fields are read), for the builder to read the long way
    std::vector<uint8_t> plain;
    std::vector<qsizetype> cuts;         // from each line's start
    // Finds them in text, its lines' escaped commas rewritten where they stand as the builder
    // would (the same length: the bytes that were no text keep their places); only for the lines
    // that start before upTo, the builder finding those of the others itself.
    void find(QString &text, const FieldSplitter &split, int limit,
              qsizetype upTo = std::numeric_limits<qsizetype>::max());
};

// Builds the table of an import from its text, given in pieces cut anywhere: lines are cut at
// CR LF, LF or CR (a final line break adds no line, the empty text is one empty line, a leading
// U+FEFF is no text), each into fields by the options.
class ImportTableBuilder {
public:
    ImportTableBuilder(const ImportOptions &options, fw::LongTask *task = nullptr);
    ~ImportTableBuilder();
    // The next piece of the text; last: the end. Between from and to of the task's progress in
    // thousandths, the piece's lines spread over them; ahead: the separators of its lines, when
    // found ahead. False when the person cancelled.
    bool add(QStringView text, bool last, qint64 from = 0, qint64 to = 0, const LineCutsAhead *ahead = nullptr);
    // The text's pieces so far came from done of total bytes: the rows to come are foreseen
    // from the rows so far, once, and room is made for them, so that the table of a long file
    // takes its row list once instead of growing it step by step (each step holding the old
    // list beside the new one) and cutting it to size at the end. The room made resident ahead
    // of the rows is kept within what the rest of the file takes by the same count.
    void foresee(qint64 done, qint64 total);
    // Where, in the text of all pieces together (UTF-16 units from its start), the next bytes that
    // were no text became U+FFFD (TextDecoder::firstUnreadAt): told before the piece that holds
    // them is added, so that their cells are known as the lines are cut, whatever U+FFFD the text
    // itself holds.
    void unreadAt(const QList<qint64> &at);
    // The table, once the last piece is in (widest and table as ImportRead has them); unread:
    // the bytes of the places told, in their order.
    ImportRead finish(bool whole, const QList<QByteArray> &unread = {});

private:
    // One record: its row (or the headings). mayOpen: a line whose quoted field runs on past its
    // end starts a record of several lines instead (record_).
    bool line(QStringView text, qint64 at, const FieldSplitter::Cuts *cuts = nullptr, bool mayOpen = true);
    // One line of the text as cut at its line breaks: a record, or the next line of the open one.
    bool physical(QStringView text, qint64 at, const FieldSplitter::Cuts *cuts = nullptr);
    // The line break after a line: part of the open record's field.
    void lineBreak(QStringView chars);
    // The open record's quote is no quote (text follows its closing one, or none closes it):
    // its first line is read as it stands, the lines after it again.
    bool fallBack();
    void widen(int fields);
    // The room the next rows go into made resident on another thread, a few megabytes ahead.
    void warmAhead();

    ImportOptions o_;
    FieldSplitter split_;
    fw::LongTask *task_;
    model::RowStore cells_; // the rows read so far, made into a table at the end
    QStringList headings_;
    QString carry_;          // the start of a line the last piece cut
    bool skipLf_ = false;    // the last piece ended in CR: a LF that comes next ends no line
    bool started_ = false;   // some text came in
    bool anyLine_ = false;   // some line end came in
    // A record whose quoted field runs over lines (FieldSplitter::readsQuotes): its text so far
    // (the lines with their line breaks), where it starts in the text, the end of the line whose
    // quote is open and where the line after it starts. Bounded by the file, as a long line is.
    bool quoteOpen_ = false;
    QString record_;
    qint64 recordAt_ = 0;
    qsizetype openLineEnd_ = 0;
    qsizetype openLineNext_ = 0;
    bool openBreak_ = false; // the line break coming is the one after that line
    qsizetype lines_ = 0;
    int widest_ = 0;
    qint64 foreseen_ = -1;   // the rows room was made for; -1: none foreseen
    qint64 fileDone_ = 0;    // the file's bytes whose text came in so far (foresee), of
    qint64 fileTotal_ = 0;   // its size
    qint64 given_ = 0;       // the text's units handed to add so far
    qint64 carryAt_ = 0;     // where carry_ starts in the text
    // The bad bytes' places in the text (with their number among them) not reached yet, and the
    // cells of those reached.
    QList<std::pair<qint64, int>> pending_;
    int told_ = 0;
    QList<std::pair<ImportRead::Unread, int>> places_;
    // Made once the rows take a big region; gone before cells_ (declared after it).
    std::unique_ptr<fw::PageWarmer> warmer_;
    bool cannotWarm_ = false;
};

} // namespace exchange
