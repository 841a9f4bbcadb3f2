/*
 * Implements Paster's static functions over shared platform services. paste() hands the text to
 * the shared PasteRestore, with pressPaste as the step that sends the keys once the item is on the
 * clipboard; snapshot() and restore() forward to clipboard_snapshot on the shared ClipboardWatch.
 * focus() reads and classifies the focused object of the front application, and reads Parlio's own
 * process in-process. focusedWindow(), title() and stillOn() compare the desktop's active window
 * with the application's pid and a remembered window id.
 */
#include "app/paste/paster.h"

#include "app/app_log.h"
#include "app/paste/app_lists.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/focus_kind.h"
#include "app/paste/paste_restore.h"
#include "platform/accessibility.h"
#include "platform/desktop_windows.h"
#include "platform/key_sender.h"

#include <QCoreApplication>

namespace {

// Only the three key codes map to a key; any other code yields nothing, and sendKey() then sends
// nothing.
std::optional<platform::SentKey> sentKeyOf(quint16 virtualKey)
{
    switch (virtualKey) {
    case Paster::keyV:
        return platform::SentKey::V;
    case Paster::keyC:
        return platform::SentKey::C;
    case Paster::keyReturn:
        return platform::SentKey::Return;
    default:
        return std::nullopt;
    }
}

// Terminals take Ctrl+Shift+V: their Ctrl+V is a key of the program running inside.
void pressPaste()
{
    const std::optional<platform::RunningApp> front = platform::frontApplication();
    const bool terminal = front && app_lists::isTerminal(*front);
    // A failed send is only logged, and the restore that paste() schedules still runs its checks.
    if (!platform::KeySender::shared().send({platform::SentKey::V, true, terminal}))
        qCWarning(appLog).noquote() << QStringLiteral(
            "Parlio : touches de collage non envoyées (pas d'écran X11)");
}

} // namespace

void Paster::paste(const QString &text)
{
    PasteRestore::shared().paste(text, pressPaste);
}

ClipboardSnapshot Paster::snapshot()
{
    return clipboard_snapshot::take(ClipboardWatch::shared());
}

void Paster::restore(const ClipboardSnapshot &snapshot, bool wasUserCopy)
{
    clipboard_snapshot::restore(ClipboardWatch::shared(), snapshot, wasUserCopy);
}

void Paster::sendKey(quint16 virtualKey, bool command)
{
    const std::optional<platform::SentKey> key = sentKeyOf(virtualKey);
    if (!key)
        return;
    // The last field is always false here, so the terminal variant that pressPaste() uses never
    // applies.
    platform::KeySender::shared().send({*key, command, false});
}

namespace {

// The role of the focused object in the application with that process id; empty when
// none can be read.
QString focusedRoleOf(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return focus_kind::ownFocusedRole();
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    const std::optional<platform::AccessibleRef> object = accessibility.focusedElement(pid);
    const std::optional<platform::AccessibleFacts> facts
        = object ? accessibility.facts(*object) : std::nullopt;
    return facts ? facts->role : QString();
}

} // namespace

Paster::Focus Paster::focus()
{
    const std::optional<platform::RunningApp> front = platform::frontApplication();
    if (!front)
        return Focus::unknown;
    // In the file manager and in Parlio itself only a real text field counts: their other
    // objects answer to typing with actions, not text.
    if (front->pid == QCoreApplication::applicationPid() || app_lists::isFileManager(*front))
        return focus_kind::isTextRole(focusedRoleOf(front->pid)) ? Focus::text : Focus::none;
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    const std::optional<platform::AccessibleRef> object = accessibility.focusedElement(front->pid);
    // An object or facts that cannot be read give unknown, not none.
    if (!object)
        return Focus::unknown;
    const std::optional<platform::AccessibleFacts> facts = accessibility.facts(*object);
    if (!facts)
        return Focus::unknown;
    return focus_kind::classify(*facts);
}

std::optional<quint64> Paster::focusedWindow(const std::optional<platform::RunningApp> &app)
{
    if (!app)
        return std::nullopt;
    const std::optional<platform::WindowFacts> active = platform::DesktopWindows::shared().active();
    // The active window counts only when its pid is the application's. For example, an active
    // window of pid 42 with an application pid of 17 gives nothing.
    if (!active || active->pid != app->pid)
        return std::nullopt;
    return active->id;
}

std::optional<QString> Paster::title(std::optional<quint64> window)
{
    if (!window)
        return std::nullopt;
    return platform::DesktopWindows::shared().title(*window);
}

bool Paster::stillOn(const std::optional<platform::RunningApp> &app, std::optional<quint64> window)
{
    // Without an application there is nothing to have left, so the answer is true.
    if (!app)
        return true;
    const std::optional<platform::WindowFacts> active = platform::DesktopWindows::shared().active();
    if (!active || active->pid != app->pid)
        return false;
    // With no remembered window, only the pid must match; with one, the active window id must also
    // equal it.
    return !window || active->id == *window;
}
