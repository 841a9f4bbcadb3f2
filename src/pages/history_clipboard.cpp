/*
 * Puts text on the system clipboard as new MIME data holding plain text only; without a clipboard,
 * nothing happens.
 */
#include "pages/history_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace history_clipboard {

void putText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto *data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the MIME data.
    clipboard->setMimeData(data);
}

} // namespace history_clipboard
