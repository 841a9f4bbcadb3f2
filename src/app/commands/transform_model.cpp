/*
 * Holds the panel's displayed fields as properties with change signals, plus helpers that fold the
 * source text to one line, capitalise the instruction for the title and write the result to the
 * clipboard through ClipboardWatch. Each setter emits its signal only when the value really
 * changes.
 */
#include "app/commands/transform_model.h"

#include "app/paste/clipboard_watch.h"

#include <QMimeData>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

// The first `limit` grapheme clusters of `text`.
QString firstCharacters(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        // No boundary is left, so the text has at most `limit` clusters and is returned whole;
        // this also covers empty text.
        if (next < 0)
            return text;
        end = next;
        ++count;
    }
    return text.left(end);
}

} // namespace

void TransformModel::setInstruction(const QString &value)
{
    if (instruction_ == value)
        return;
    instruction_ = value;
    Q_EMIT instructionChanged();
}

void TransformModel::setResult(const QString &value)
{
    if (result_ == value)
        return;
    result_ = value;
    Q_EMIT resultChanged();
}

void TransformModel::setCopied(bool value)
{
    if (copied_ == value)
        return;
    copied_ = value;
    Q_EMIT copiedChanged();
}

void TransformModel::setTextHeight(double value)
{
    if (textHeight_ == value)
        return;
    textHeight_ = value;
    Q_EMIT textHeightChanged();
}

void TransformModel::setSource(const QString &value)
{
    if (source_ == value)
        return;
    source_ = value;
    Q_EMIT sourceChanged();
}

void TransformModel::setOrigin(const QString &value)
{
    if (origin_ == value)
        return;
    origin_ = value;
    Q_EMIT originChanged();
}

QString TransformModel::title() const
{
    if (instruction_.isEmpty())
        return QStringLiteral("Résultat");
    // The first user-perceived character in upper case, the rest as spoken.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, instruction_);
    // For a non-empty instruction this is the end of its first grapheme, so "traduis en anglais"
    // becomes "Traduis en anglais".
    const qsizetype first = finder.toNextBoundary();
    return instruction_.left(first).toUpper() + instruction_.mid(first);
}

QString TransformModel::foldSource(const QString &text)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            // A CR LF pair ends one piece and opens an empty one, which is dropped.
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    // For example, "a\r\n\r\nb" gives the pieces a and b, joined as "a b" and then cut to
    // sourceLimit clusters.
    return firstCharacters(pieces.join(u' '), sourceLimit);
}

void TransformModel::putOnClipboard(const QString &text)
{
    ClipboardWatch &watch = ClipboardWatch::shared();
    auto *data = new QMimeData;
    data->setText(text);
    // The data object goes to the watch and is not deleted here; forget is called right after the
    // write.
    watch.write(data);
    watch.forget();
}

void TransformModel::copyResult()
{
    putOnClipboard(result_);
    setCopied(true);
}
