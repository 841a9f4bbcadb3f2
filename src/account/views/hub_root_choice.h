#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "account/account.h"
#include "hub/types/tutorial_status.h"

// Which screen fills the main window: the sign-in gate while nobody is signed in (also
// while the stored session is being checked), then the tutorial while it is active,
// otherwise the hub. Re-evaluated whenever the account or the tutorial publishes a change.
//
// `onboarding` is the tutorial, followed through its `active` flag; none counts as a
// finished tutorial.
class HubRootChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Account *account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(hub::TutorialStatus *onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
public:
    enum class Screen { Gate, Tutorial, Hub };
    Q_ENUM(Screen)

    explicit HubRootChoice(QObject *parent = nullptr);

    Account *account() const { return account_; }
    void setAccount(Account *account);
    hub::TutorialStatus *onboarding() const { return onboarding_; }
    void setOnboarding(hub::TutorialStatus *onboarding);

    Screen screen() const { return screen_; }

    // The rule itself: signed in first, then the tutorial's flag.
    static Screen choose(bool signedIn, bool tutorialActive);

Q_SIGNALS:
    void accountChanged();
    void onboardingChanged();
    void screenChanged();

private:
    void update();
    bool tutorialActive() const;

    QPointer<Account> account_;
    QPointer<hub::TutorialStatus> onboarding_;
    QMetaObject::Connection accountWatch_;
    QMetaObject::Connection onboardingWatch_;
    Screen screen_ = Screen::Gate;
};
