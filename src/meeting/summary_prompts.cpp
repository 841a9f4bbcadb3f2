// The summary's instructions, kept word for word in resource files.
#include "meeting/meeting_processor.h"

#include <QFile>

namespace {

QString resourceText(const QString &name)
{
    QFile file(QStringLiteral(":/meeting/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString MeetingProcessor::singlePrompt()
{
    // The resource is read on the first call and kept for the whole run. A resource that does not
    // open gives an empty prompt, and it stays empty.
    static const QString text = resourceText(QStringLiteral("summary_single.txt"));
    return text;
}

QString MeetingProcessor::partPrompt(qsizetype part, qsizetype parts)
{
    // Only the tail comes from the resource. The part numbers are put in front on each call, so
    // the file's text must follow on from "Tu lis la partie N sur M".
    static const QString rest = resourceText(QStringLiteral("summary_part.txt"));
    return QStringLiteral("Tu lis la partie ") + QString::number(part) + QStringLiteral(" sur ")
        + QString::number(parts) + rest;
}

QString MeetingProcessor::mergePrompt()
{
    static const QString text = resourceText(QStringLiteral("summary_merge.txt"));
    return text;
}

QString MeetingProcessor::mergeText(const QStringList &partials)
{
    QStringList blocks;
    blocks.reserve(partials.size());
    // Numbering starts at 1, as partPrompt's does. For three partials this gives "Partie 1 sur 3
    // :\n…" and two more blocks, each separated by a blank line.
    for (qsizetype i = 0; i < partials.size(); ++i)
        blocks.append(QStringLiteral("Partie ") + QString::number(i + 1) + QStringLiteral(" sur ")
            + QString::number(partials.size()) + QStringLiteral(" :\n") + partials[i]);
    return blocks.join(QStringLiteral("\n\n"));
}
