#pragma once
// Counted texts of the document file: Shift-JIS on disk, Unicode in memory.
//
// A document holds a million cells, so this works on one open converter and exact-size strings
// instead of a converter call with its own buffers per cell. It uses the same table as
// fw::TextEncoding's Shift-JIS (ICU "ibm-943_P15A-2003", the Windows-compatible one), so a text
// reads and writes here exactly as everywhere else in the program.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>

namespace docfile {

class ShiftJisCodec {
public:
    ShiftJisCodec();
    ~ShiftJisCodec();
    ShiftJisCodec(const ShiftJisCodec &) = delete;
    ShiftJisCodec &operator=(const ShiftJisCodec &) = delete;

    // Bytes of a stored text to text. Stored texts are Shift-JIS; a text that another program
    // stored as UTF-16 (with its byte-order mark) or as UTF-8 is recognised and read as such. A
    // text that is valid in both UTF-8 and Shift-JIS reads as Shift-JIS, the encoding this program
    // writes, so that no text it saved ever comes back changed.
    QString decode(const char *data, qsizetype len);
    // The same text written into out (room for len units), for a caller that keeps it in its own
    // storage: how many units, or -1 when the bytes need decode's longer road (broken bytes, a
    // text stored in a Unicode form).
    qsizetype decodeInto(const char *data, qsizetype len, char16_t *out);

    // Appends the Shift-JIS form of text to out and returns the number of bytes appended (the JIS
    // forms that input methods type go to the bytes of their Windows forms, as fw::TextEncoding
    // writes them). A character without a Shift-JIS form, U+FFFD included, is written as "?"; the first such character is put in
    // *firstBad (when given, and only when it is still empty) and the result's bad flag is set.
    struct Encoded {
        qsizetype bytes = 0;
        bool bad = false;
    };
    Encoded encodeAppend(QStringView text, QByteArray &out, QString *firstBad = nullptr);
    // The same bytes written into out (room for two bytes a unit of text): how many, or -1 where
    // the text needs encodeAppend's longer road (a character outside the lookup), out then
    // holding nothing of worth. For a writer that keeps its bytes in its own buffer.
    static qsizetype encodeInto(QStringView text, char *out);
    // The same for n characters of a text kept in the kana's page, given by their bytes there.
    static qsizetype encodeKanaInto(const char *bytes, qsizetype n, char *out);

    // Whether a byte or a UTF-16 unit stands for itself: all of ASCII.
    static bool plainByte(unsigned char b) { return b < 0x80; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A check-box cell's stored text: "true", in any case, is a mark.
bool equalsTrue(QStringView t);

} // namespace docfile
