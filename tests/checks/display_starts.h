#pragma once

#include "support/x11/private_x_server.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

// The real program started on displays of every kind: none, one named where no server
// answers, a live X server that refuses this user, platforms named that cannot be used.
namespace display_starts {

struct Finished {
    // -1 when the program was killed, crashed or did not end in time.
    int code = -1;
    QString out;
    QString err;
};

using Variables = QList<std::pair<QString, QString>>;

// PARLIO_BINARY with DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and XDG_SESSION_TYPE removed
// from the environment, then `set` applied.
Finished runWithout(const QStringList &arguments, const Variables &set = {}, int timeoutMs = 60000);

// A display name where no X server answers: a stale DISPLAY left after the desktop closed.
QString displayWithoutServer();

// A live X server that lets in only the holders of its cookie, as a display manager starts
// one ("-auth <file>"), on a display of its own; none when the cookie could not be written
// in `folder`.
std::unique_ptr<test_x11::PrivateXServer> guardedXServer(const QString &folder);

// An authority file's entry (the format libXau reads) for a cookie of no server: one that
// a guarded server refuses.
QByteArray strangersAuthority();

// Whether Qt could load a Wayland platform plugin from its own plugin folder.
bool waylandPluginInstalled();

} // namespace display_starts
