#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// A strict reader of JSON text (UTF-8), value by value, for files too large for a document
// tree to be built first: the meetings file holds hours of transcript per meeting. Every
// call leaves the reader after what it read; after a call that fails the reader stands
// somewhere in that value and the caller gives up on it (the enclosing record or the whole
// text). A string holding bytes that are not UTF-8 reads with U+FFFD in their place, and the
// reader remembers it met one: the text is then not what was written.
class JsonReader {
public:
    JsonReader(const char *begin, const char *end)
        : p_(begin)
        , end_(end)
    {
    }

    // Skips blanks, then: whether the next character is `c` (and takes it).
    bool take(char c);
    // Skips blanks, then: whether the next character is `c` (left in place).
    bool next(char c);
    bool atEnd();

    std::optional<QString> string();
    std::optional<double> number();
    std::optional<bool> boolean();
    // Takes "null" when it comes next.
    bool null();
    // Steps over one value of any kind, however deep it nests, checking its structure only:
    // nothing of it is kept, so what its strings and numbers hold is not looked at.
    bool skip();

    const char *position() const { return p_; }
    void moveTo(const char *position) { p_ = position; }

    // Whether a string read so far held a byte that is not UTF-8.
    bool replacedBytes() const { return replaced_; }

private:
    QString decoded(QByteArrayView bytes);
    void blanks();
    bool word(const char *text);
    bool skipNumber();

    const char *p_;
    const char *end_;
    bool replaced_ = false;
};
