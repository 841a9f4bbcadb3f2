/*
 * Implements a QMimeData that offers only text/plain. Each data request, whatever MIME type it
 * asks for, counts a read and calls the read callback before answering.
 */
#include "app/paste/paste_provider.h"

namespace {

const QString plainText = QStringLiteral("text/plain");

} // namespace

PasteProvider::PasteProvider(QString text)
    : text_(std::move(text))
{
}

QStringList PasteProvider::formats() const
{
    return {plainText};
}

bool PasteProvider::hasFormat(const QString &mimeType) const
{
    return mimeType == plainText;
}

// Whatever form was asked for, the answer is the text.
QVariant PasteProvider::retrieveData(const QString &, QMetaType type) const
{
    ++reads_;
    if (onRead_)
        onRead_();
    // A byte array request gets UTF-8; any other type gets the QString.
    if (type.id() == QMetaType::QByteArray)
        return text_.toUtf8();
    return text_;
}
