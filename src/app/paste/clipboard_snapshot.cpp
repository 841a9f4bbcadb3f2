#include "app/paste/clipboard_snapshot.h"

#include "app/paste/clipboard_watch.h"

#include <QClipboard>
#include <QMimeData>

namespace clipboard_snapshot {

namespace {

// Targets that describe the selection rather than hold its contents, and Qt's in-process
// image form, which only means something inside the process that made it.
bool isMetaFormat(const QString &format)
{
    static const QStringList meta{QStringLiteral("TARGETS"), QStringLiteral("TIMESTAMP"),
        QStringLiteral("MULTIPLE"), QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"),
        QStringLiteral("application/x-qt-image")};
    return meta.contains(format);
}

} // namespace

ClipboardSnapshot take(const ClipboardWatch &watch)
{
    ClipboardSnapshot snapshot;
    const QMimeData *data = watch.clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return snapshot;
    for (const QString &format : data->formats()) {
        if (isMetaFormat(format))
            continue;
        const QByteArray bytes = data->data(format);
        if (bytes.isEmpty() || bytes.size() > maxFormatBytes)
            continue;
        snapshot.formats.append({format, bytes});
    }
    return snapshot;
}

void restore(ClipboardWatch &watch, const ClipboardSnapshot &snapshot, bool wasUserCopy)
{
    if (snapshot.isEmpty())
        return;
    auto *data = new QMimeData;
    for (const auto &[format, bytes] : snapshot.formats)
        data->setData(format, bytes);
    const qint64 count = watch.write(data);
    watch.setCount(count);
    if (wasUserCopy)
        watch.setUserCount(count);
}

} // namespace clipboard_snapshot
