#include "platform/file_reveal.h"

#include "platform/folders.h"
#include "platform/platform_log.h"
#include "platform/portal_settings.h"
#include "platform/shared_slot.h"
#include "platform/url_opener.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

namespace platform {

namespace {

SharedSlot<FileReveal> fileRevealSlot;

// A file manager that does not answer within this time is taken as absent.
constexpr int answerMs = 3000;

void openFolder(const QString &path)
{
    UrlOpener::shared().open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

FileReveal &FileReveal::shared()
{
    return fileRevealSlot.get([] { return std::make_unique<FileManagerReveal>(); });
}

void FileReveal::install(std::unique_ptr<FileReveal> reveal)
{
    fileRevealSlot.install(std::move(reveal));
}

void FileManagerReveal::reveal(const QString &file)
{
    // The file manager is another program: the path the user knows, not this process's name
    // of a held folder.
    const QString path = folders::knownPath(file);
    const std::optional<QDBusConnection> bus = portal::sessionBus();
    if (!bus) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())} << QString();
    // The answer is awaited on the event loop, never by blocking the main thread.
    auto *watcher = new QDBusPendingCallWatcher(bus->asyncCall(call, answerMs));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            const QDBusPendingReply<> reply = *done;
            if (!reply.isError())
                return;
            qCInfo(platformLog) << "no file manager showed the file:" << reply.error().message();
            openFolder(path);
        });
}

} // namespace platform
