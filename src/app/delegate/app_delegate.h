#pragma once

#include "app/delegate/status_menu.h"
#include "app/model/overlay_model.h"
#include "app/overlay/overlay_panel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class AppServices;
class QMenu;
class TrayIcon;

// The application's delegate and the single coordinator of dictation. It is made once by
// the launch, over the run's services, and lives as long as the run: it owns the tray icon
// and its menu, the pill's model and the tap-retry timer, and holds the main window. Its
// launch() starts everything the application runs in the background, in a fixed order.
//
// Parts of the program that have not joined yet are reached through hooks that do nothing
// for now: the global hotkey tap, the on-device model's start and the meeting notes (see
// the comments at each hook).
//
// Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // `pill` is the floating pill's panel; none makes the real one.
    explicit AppDelegate(
        AppServices &services, std::unique_ptr<OverlayPanel> pill = nullptr, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Everything done once the application object runs: tray icon and menu, hotkeys and
    // their retry timer, the pill, the observers, the account, the update manager's hooks,
    // the login item, background services, the main window, and the first-run requests.
    void launch();

    // The application came to the front.
    void becameActive();
    // Parlio was started again (or its tray icon clicked): the main window comes forward.
    void reopen();

    // Whether the update manager must wait: the pill shows anything but its rest.
    bool isBusy() const;
    // The update manager found (or cleared) a version to install.
    void pendingUpdate(const std::optional<QString> &version);

    // Builds the status menu (or the pill's context menu) for the current state.
    void fillMenu(QMenu &menu);
    // Carries out one item of the status menu.
    void perform(MenuAction action, const QString &code);

    // The dictation road. Its steps (press and release of the dictation key, the start of a
    // take, its end, interruption and cancel) are the coordinator's next piece of work;
    // until it joins they do nothing, and the pill stays at rest.
    void keyDown(bool translate);
    void keyUp();
    void begin(bool handsFree, bool translate);
    void abort();
    void cancelByUser();
    void finish();

    OverlayModel &overlayModel();
    OverlayPanel &overlay() { return *overlay_; }
    TrayIcon *tray() const { return tray_.get(); }
    bool tapRetryArmed() const { return tapRetry_.isActive(); }

    // The pill's rest phase for the current settings: idle when it is shown, else hidden.
    static OverlayPhase restPhase();
    // The pending-update notice's text for the given version and pill setting.
    static QString updateNotice(const QString &version, bool pillShown);

private:
    void launchServices();
    void showRest();
    void toggleHandsFree();
    void editVocabulary();
    void connectObservers();
    void firstRunRequests();

    AppServices &services_;
    std::unique_ptr<OverlayPanel> overlay_;
    std::unique_ptr<TrayIcon> tray_;
    QTimer tapRetry_;
    QPointer<QObject> vocabularyDialog_;

    // Dictation state read by the road's steps.
    bool busy_ = false;
    bool handsFree_ = false;
    bool ignoreRelease_ = false;
};
