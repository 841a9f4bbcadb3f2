#pragma once

#include "app/delegate/dictation_rules.h"
#include "app/delegate/status_menu.h"
#include "app/model/overlay_model.h"
#include "app/names/screen_names.h"
#include "app/overlay/overlay_panel.h"
#include "app/selection/selection.h"
#include "audio/capture/recorder.h"
#include "audio/streamer.h"
#include "platform/running_app.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>

#include <memory>
#include <optional>

class AppServices;
class ChainFailure;
class MeetingPanel;
class QMenu;
class QSystemTrayIcon;
class SelectionCommand;
class TrayIcon;
class TraylessQuit;
class TransformPanel;

// The application's delegate and the single coordinator of dictation. It is made once by
// the launch, over the run's services, and lives as long as the run: it owns the tray icon
// and its menu (and, where no tray icon can be seen, what stands in for it: the hub's
// "Quitter Parlio" and the pill's word when the last window closes), the pill's model and
// the tap-retry timer, and holds the main window. Its
// launch() starts everything the application runs in the background, in a fixed order.
//
// The meeting notes join through the run's meeting controller: a recording meeting counts
// as busy, keeps the sound output on during a dictation, and the menu's meeting item starts
// or ends it.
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

    // The meeting card's preview, in place of the launch (PARLIO_ESSAI_CARTE): a status menu
    // of four entries and the offer card shown 1.0 s later.
    void launchCardTrial();
    QMenu *cardTrialMenu() const { return trialMenu_.get(); }
    void trialShowCard();
    void trialShowDone();

    // The application came to the front.
    void becameActive();
    // Parlio was started again (or its tray icon clicked): the main window comes forward.
    void reopen();

    // Whether the update manager must wait: the pill shows anything but its rest, or meeting
    // notes record.
    bool isBusy() const;
    // The update manager found (or cleared) a version to install.
    void pendingUpdate(const std::optional<QString> &version);

    // Builds the status menu (or the pill's context menu) for the current state.
    void fillMenu(QMenu &menu);
    // Carries out one item of the status menu.
    void perform(MenuAction action, const QString &code);

    // --- the dictation road (dictation_start.cpp, dictation_finish.cpp) ---
    // The dictation key's press (`translate`: the translate hotkey's) and release. A key that
    // is a modifier (`held`) is also the first key of the user's own shortcuts and, for right
    // Alt, the AltGr of most European layouts: such a press does nothing anyone can notice
    // until the key has been held alone for `dictation::holdAlone`; the microphone may open at
    // once, so that the first syllable is kept.
    void keyDown(bool translate, dictation::HeldKey held = dictation::HeldKey::notModifier);
    void keyUp();
    // Starts a take after the checks (sign-in, mandatory update, accessibility, microphone).
    void begin(bool handsFree, bool translate);
    // The held key was combined with another key or button, or the key listener was
    // interrupted: a modifier press not yet acted on ends silently, a held take ends without
    // transcription; a hands-free one goes on.
    void interrupted();
    // Ends a take without transcription, keeping it as dismissed when something was said.
    void abort();
    // The pill's cancel: the take is discarded.
    void cancelByUser();
    // Stops the take and turns it into text at the cursor; the text work goes on in a task.
    void finish();
    // The pill's click and the hands-free hotkey: starts a hands-free take, or ends the take.
    void toggleHandsFree();

    bool busy() const { return busy_; }
    // A take is running: started, and its end not yet decided. The pill shows it a few turns
    // later, and leaves listening a few turns after the end.
    bool listening() const { return stage_ == TakeStage::listening; }
    // A modifier press is waiting to be held alone long enough.
    bool waitingForHold() const { return held_.has_value(); }
    // A pasted dictation waits for the field to read its text before it is recorded.
    bool recordingAfterPaste() const { return recordAfterPaste_ != nullptr; }
    bool handsFree() const { return handsFree_; }
    audio::Recorder &recorder() { return recorder_; }

    OverlayModel &overlayModel();
    OverlayPanel &overlay() { return *overlay_; }
    TrayIcon *tray() const { return tray_.get(); }
    TraylessQuit *traylessQuit() const { return trayless_.get(); }
    bool tapRetryArmed() const { return tapRetry_.isActive(); }

    // The pill's rest phase for the current settings: idle when it is shown, else hidden.
    static OverlayPhase restPhase();
    // The pending-update notice's text for the given version and pill setting.
    static QString updateNotice(const QString &version, bool pillShown);

private:
    struct Take;
    // A modifier press not yet acted on, and what it does once held alone or let go alone.
    struct HeldModifier {
        enum class Then { start, startHandsFree, endHandsFree };
        Then then = Then::start;
        bool translate = false;
        qint64 pressedAt = 0;
        int run = 0;
    };
    enum class TakeStage { none, waiting, listening };

    void waitForHold(HeldModifier::Then then, bool translate, dictation::HeldKey held);
    void heldAlone(int run);
    void holdReached(int run);
    void dropWaitingTake();
    bool quietChecksPass() const;
    void transcribe(double seconds, bool whisper);
    QCoro::Task<> endAfterCopy(double seconds, bool whisper);
    void readSelectionByCopy();
    QCoro::Task<> transcribeTake(Take take, QCoro::Task<platform::Outcome<QString, ChainFailure>> hearing);
    QCoro::Task<platform::Outcome<QString, ChainFailure>> hear(QString file);
    QCoro::Task<platform::Outcome<QString, ChainFailure>> hearLouder(QString recording);
    void readDestination(Take &take);
    QCoro::Task<> commandOnCopied(Take take, QString instruction, QString copied);
    void insert(const Take &take, const QString &text, const QString &raw,
        const std::optional<QString> &notice, bool pressReturn);
    void recordAfterPasteRead(std::function<void()> record);
    void tellPasteOutcome(bool sayDone);
    void recordNow(int run);
    void transcriptionFailed(const Take &take, const ChainFailure &failure);
    void learned(const QStringList &words);
    void pressReturn();
    void startMeter();
    void meterTick(int run);
    void stopMeter();
    void readSelection();
    void checkSilentMic();
    void showLevel();

    void launchServices();
    void offerQuitWithoutTray();
    void installHotkeys();
    void showRest();
    void editVocabulary();
    void connectObservers();
    void connectMeetings();
    void makeMeetingPanel();
    void followMenuState();
    void firstRunRequests();

    AppServices &services_;
    std::unique_ptr<OverlayPanel> overlay_;
    // The meeting flow's floating panel, made with the meeting callbacks (or the card's
    // preview) and kept for the run.
    std::unique_ptr<MeetingPanel> meetingPanel_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<TraylessQuit> trayless_;
    std::unique_ptr<QMenu> trialMenu_;
    std::unique_ptr<QSystemTrayIcon> trialTray_;
    QTimer tapRetry_;
    QPointer<QObject> vocabularyDialog_;

    // Dictation state read by the road's steps. Times are the timeline's milliseconds.
    bool busy_ = false;
    // Where the take is: decided here, at once, by each start and end, so that a second end
    // of the same take (a click on the pill, the hands-free key, a cancel) finds it over.
    TakeStage stage_ = TakeStage::none;
    // The number of the running take; a late answer for an earlier take finds it moved on.
    int takeRun_ = 0;
    std::optional<HeldModifier> held_;
    int heldRun_ = 0;
    // The microphone opened at a modifier's press, before the take shows.
    bool micOpenedEarly_ = false;
    // The take's key is a modifier other than Ctrl that the user still holds: a key sent
    // meanwhile would combine with it (AltGr+Ctrl+C is no copy), or need its release, which
    // would change what the user types next. The selection's copy waits for the key to be
    // let go. (Under a held Ctrl the copy key is still Ctrl+C, and it goes at once.)
    bool copyWaitsForRelease_ = false;
    bool copyOwed_ = false;
    bool handsFree_ = false;
    bool ignoreRelease_ = false;
    std::optional<qint64> lastTapEnd_;
    qint64 startedAt_ = 0;
    std::optional<platform::RunningApp> targetApp_;
    QString sessionTarget_;
    std::optional<Selection> selection_;
    bool meterWhisper_ = false; // the meter shows quiet speech louder
    // The level meter runs while meterRun_ is the number it was started with; stopping it
    // moves the number on, so a tick already scheduled finds itself stale.
    // The pasted dictation waiting to be recorded, and the number of its wait.
    std::unique_ptr<std::function<void()>> recordAfterPaste_;
    int recordRun_ = 0;
    // What the pill waits to hear of the latest paste: read, or left unread.
    QMetaObject::Connection pasteRead_;
    QMetaObject::Connection pasteUnread_;
    bool meterOn_ = false;
    int meterRun_ = 0;
    audio::Recorder recorder_;
    Streamer streamer_;
    // Reads the names in the window in front when a take starts, through AT-SPI.
    ScreenNames screenNames_;
    std::unique_ptr<TransformPanel> transformPanel_;
    std::unique_ptr<SelectionCommand> selectionCommand_;
};
