#pragma once

#include "onboarding/tutorial_system.h"
#include "onboarding/tutorial_timer.h"

#include "hub/types/tutorial_status.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The first-run tutorial that the main window shows instead of the hub while `active`:
// step 0 asks for the microphone and Accessibility, step 1 is a real practice dictation
// into a field of the page, step 2 presents hands-free dictation, step 3 a spoken command.
// It owns the step, the polled permissions, the practice dictation's state and text and
// the moment the mascot last celebrated; the dictation coordinator reports each take of
// the practice through the hooks below. Main thread only.
//
// QML: the singleton `Onboarding` is Onboarding::shared(); the page takes the model it
// draws as a property, so the screen generator can hand it a preview instance. The enums
// read as Onboarding.Waiting, Onboarding.Authorised, … . The main window's root view and the
// hub follow it as a `hub::TutorialStatus` (its `active` flag).
class Onboarding : public hub::TutorialStatus {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool forward READ forward NOTIFY stepChanged)
    Q_PROPERTY(Mic mic READ mic NOTIFY accessChanged)
    Q_PROPERTY(bool trusted READ trusted NOTIFY accessChanged)
    Q_PROPERTY(bool micDenied READ micDenied NOTIFY accessChanged)
    Q_PROPERTY(bool accessReady READ accessReady NOTIFY accessChanged)
    Q_PROPERTY(bool openedTrust READ openedTrust NOTIFY openedTrustChanged)
    // The tutorial's own button turned the desktop's accessibility on: the page says so
    // rather than moving on without a word.
    Q_PROPERTY(bool accessTurnedOn READ accessTurnedOn NOTIFY accessChanged)
    Q_PROPERTY(bool pillShown READ pillShown NOTIFY pillShownChanged)
    Q_PROPERTY(Practice practice READ practice NOTIFY practiceStateChanged)
    // The message of a failed practice dictation; empty in the other states.
    Q_PROPERTY(QString practiceFailure READ practiceFailure NOTIFY practiceStateChanged)
    Q_PROPERTY(QString practiceText READ practiceText WRITE setPracticeText NOTIFY practiceTextChanged)
    // The moment of the last celebration on the moving pictures' clock, or null.
    Q_PROPERTY(QVariant jumpAt READ jumpAtValue NOTIFY jumpAtChanged)
    Q_PROPERTY(bool preview READ preview CONSTANT)
    // Empty when there is no first name to greet.
    Q_PROPERTY(QString firstName READ firstNameText NOTIFY firstNameChanged)

public:
    enum class Mic { NotDetermined, Restricted, Denied, Authorised };
    Q_ENUM(Mic)
    enum class Practice { Failed, Waiting, Listening, Writing, Done };
    Q_ENUM(Practice)

    // The steps run from 0 to lastStep.
    static constexpr int lastStep = 3;

    // A normal instance: active unless "onboardingDone" holds true on the standard store,
    // permissions read from `system` at creation.
    Onboarding(std::shared_ptr<onboarding::TutorialSystem> system,
        std::shared_ptr<onboarding::TutorialTimer> timer, QObject *parent = nullptr);

    // A preview instance for the screen generator: active, holding exactly these values,
    // and never polling, prompting, opening panes or announcing.
    struct PreviewState {
        int step = 0;
        Mic mic = Mic::NotDetermined;
        bool trusted = false;
        bool openedTrust = false;
        bool pill = true;
        Practice practice = Practice::Waiting;
        QString failure;
        QString text;
        std::optional<double> jumpAt;
        std::optional<QString> name;
    };
    static std::unique_ptr<Onboarding> makePreview(const PreviewState &state, QObject *parent = nullptr);

    ~Onboarding() override;

    // The run's tutorial, made on first use with the desktop's surroundings and the wall
    // clock; a test or the screen generator may install its own first.
    static Onboarding &shared();
    static void install(std::unique_ptr<Onboarding> onboarding);
    // The desktop surroundings the shared instance was made with, for the owners of the
    // main window, the key listener, the tour and the pill to plug themselves in.
    static onboarding::DesktopTutorialSystem &desktop();
    static Onboarding *create(QQmlEngine *, QJSEngine *);

    // Settles "onboardingDone" once at launch, before the shared instance is first used:
    // every first launch shows the tutorial. The desktop's accessibility switch says nothing
    // about whether this user ever used Parlio (another program may have turned it on), so it
    // does not count. A stored value is left alone.
    static void settle();

    // --- published state ---
    bool active() const override { return active_; }
    int step() const { return step_; }
    bool forward() const { return forward_; }
    Mic mic() const { return mic_; }
    bool trusted() const { return trusted_; }
    bool openedTrust() const { return openedTrust_; }
    bool accessTurnedOn() const { return openedTrust_ && trusted_; }
    bool pillShown() const { return pillShown_; }
    Practice practice() const { return practice_; }
    QString practiceFailure() const { return practiceFailure_; }
    QString practiceText() const { return practiceText_; }
    void setPracticeText(const QString &text);
    std::optional<double> jumpAt() const { return jumpAt_; }
    QVariant jumpAtValue() const { return jumpAt_ ? QVariant(*jumpAt_) : QVariant(); }
    bool preview() const { return preview_; }

    bool micDenied() const { return mic_ == Mic::Denied || mic_ == Mic::Restricted; }
    bool accessReady() const { return mic_ == Mic::Authorised && trusted_; }
    // The signed-in user's first name without surrounding spaces and tabs; none when blank.
    std::optional<QString> firstName() const;
    QString firstNameText() const { return firstName().value_or(QString()); }
    // Whether a take that stops now belongs to the practice field: the tutorial is on
    // step 1 and the main window has the focus of the active application.
    bool capturesDictation() const;
    // Whether the permission poll runs.
    bool polling() const { return poll_.isActive(); }
    // Whether an automatic move to the next step is waiting.
    bool advancePending() const { return pendingId_ != 0; }

    // --- lifecycle and navigation ---
    Q_INVOKABLE void restart();
    // Starts the permission poll (the page's appearance).
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void next();
    Q_INVOKABLE void go(int target);
    Q_INVOKABLE void close(bool thenTour);
    // The primary action of step 0 while a permission is missing.
    Q_INVOKABLE void askNextAccess();
    // The page calls this at each change of the practice text.
    Q_INVOKABLE void practiceChanged();
    // The page's button that shows the mascot pill.
    Q_INVOKABLE void showPill();

    // --- hooks of the dictation coordinator ---
    void dictationStarted();
    void dictationWriting();
    void dictationCancelled();
    void dictationFailed(const QString &message);
    void received(const QString &text);

Q_SIGNALS:
    void stepChanged();
    void accessChanged();
    void openedTrustChanged();
    void pillShownChanged();
    void practiceStateChanged();
    void practiceTextChanged();
    void jumpAtChanged();
    void firstNameChanged();

private:
    struct PreviewTag { };
    Onboarding(PreviewTag, QObject *parent);

    void setPractice(Practice practice, const QString &failure = {});
    void setJumpNow();
    void advance(int from, double after);
    void cancelAdvance() { pendingId_ = 0; }
    void askMissingAccess();
    void celebrateGrant();

    std::shared_ptr<onboarding::TutorialSystem> system_;
    std::shared_ptr<onboarding::TutorialTimer> timer_;

    bool active_ = false;
    int step_ = 0;
    bool forward_ = true;
    Mic mic_ = Mic::NotDetermined;
    bool trusted_ = false;
    bool openedTrust_ = false;
    bool pillShown_ = true;
    Practice practice_ = Practice::Waiting;
    QString practiceFailure_;
    QString practiceText_;
    std::optional<double> jumpAt_;

    bool preview_ = false;
    std::optional<QString> previewName_;
    QTimer poll_;
    // The automatic advance waiting to run: its ticket, 0 when none.
    quint64 pendingId_ = 0;
    quint64 lastTicket_ = 0;
};
