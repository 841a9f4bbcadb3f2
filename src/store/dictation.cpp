#include "store/dictation.h"

qsizetype countWords(const QString &text)
{
    qsizetype count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++count;
        inWord = !space;
    }
    return count;
}

qsizetype Dictation::words() const
{
    return succeeded() ? countWords(text) : 0;
}
