#pragma once

#include <QObject>
#include <QString>

#include <functional>

class StatusArea;
namespace hub {
class QuitOffer;
class WindowPresence;
} // namespace hub

// What the tray icon's menu gives, where no tray icon can be seen: a way out and a way back.
// While the status area shows no icon, the windows offer "Quitter Parlio" (the quit offer is
// shown). The first time in a run that the last window closes while no icon shows, the user
// is told that Parlio still runs, how to bring its window back (start it again: the running
// one shows its window) and how to quit; `tell` says it, and answers false when it could not
// (the pill busy with a dictation), so the next close tries again. Main thread.
class TraylessQuit : public QObject {
    Q_OBJECT
public:
    using Tell = std::function<bool(const QString &)>;

    // All three must outlive this object.
    TraylessQuit(StatusArea &area, hub::QuitOffer &offer, hub::WindowPresence &presence, Tell tell,
        QObject *parent = nullptr);

    static QString stillRunningNotice();

private:
    void followStatusArea();
    void lastWindowClosed();

    StatusArea &area_;
    hub::QuitOffer &offer_;
    hub::WindowPresence &presence_;
    Tell tell_;
    bool told_ = false;
};
