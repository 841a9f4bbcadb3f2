/*
 * Keeps the XDG autostart entry behind LoginItem::shared(), made on first use for the installed
 * executable unless another item is installed. inspect() sorts the file at the entry's path into
 * absent, someone else's or ours by the marker key, and status, registerItem and unregisterItem
 * each act on that answer. A file that exists but cannot be read counts as someone else's.
 */
#include "platform/xdg_autostart.h"

#include "platform/desktop_entry.h"
#include "platform/install_location.h"
#include "platform/shared_slot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

SharedSlot<LoginItem> loginItemSlot;

enum class Found { none, foreign, ours };

Found inspect(const QString &path, bool *switchedOff = nullptr)
{
    QFile file(path);
    if (!file.exists())
        return Found::none;
    if (!file.open(QIODevice::ReadOnly))
        return Found::foreign;
    const auto keys = desktop_entry::mainGroup(file.readAll());
    if (!keys || !desktop_entry::isTrue(keys->value(XdgAutostart::markerKey())))
        return Found::foreign;
    // switchedOff is only written for a file of ours: Hidden read as true, or
    // X-GNOME-Autostart-enabled equal to exactly "false", switches it off.
    if (switchedOff)
        *switchedOff = desktop_entry::isTrue(keys->value(QStringLiteral("Hidden")))
            || keys->value(QStringLiteral("X-GNOME-Autostart-enabled")) == u"false";
    return Found::ours;
}

} // namespace

LoginItem &LoginItem::shared()
{
    return loginItemSlot.get(
        [] { return std::make_unique<XdgAutostart>(InstallLocation::shared().executablePath()); });
}

void LoginItem::install(std::unique_ptr<LoginItem> item)
{
    loginItemSlot.install(std::move(item));
}

XdgAutostart::XdgAutostart(QString executable)
    : executable_(std::move(executable))
{
}

QString XdgAutostart::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + fileName();
}

LoginItem::Status XdgAutostart::status() const
{
    bool switchedOff = false;
    switch (inspect(filePath(), &switchedOff)) {
    case Found::none:
        return Status::notRegistered;
    case Found::foreign:
        return Status::notFound;
    case Found::ours:
        break;
    }
    return switchedOff ? Status::requiresApproval : Status::enabled;
}

bool XdgAutostart::registerItem()
{
    const QString path = filePath();
    const auto exec = desktop_entry::execArgument(executable_);
    // An entry of ours is written over in full, which also clears a Hidden or disabled state. A
    // file that is not ours is left alone and the call fails, as it does when execArgument gives
    // nothing for the path.
    if (executable_.isEmpty() || !exec || inspect(path) == Found::foreign)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Parlio\n"
                                        "Exec=")
        + *exec
        + QStringLiteral("\n"
                         "Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n")
        + markerKey() + QStringLiteral("=true\n");
    // QSaveFile replaces the entry only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool XdgAutostart::unregisterItem()
{
    const QString path = filePath();
    switch (inspect(path)) {
    case Found::none:
        // No file means nothing to remove, which counts as success.
        return true;
    case Found::foreign:
        return false;
    case Found::ours:
        return QFile::remove(path);
    }
    return false;
}

} // namespace platform
