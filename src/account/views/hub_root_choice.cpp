/*
 * Keeps screen in step with its two sources. Each setter swaps its single connection, announces
 * the new source and calls update, which recomputes choose and emits screenChanged only when the
 * answer differs.
 */
#include "account/views/hub_root_choice.h"

HubRootChoice::HubRootChoice(QObject *parent)
    : QObject(parent)
{
}

HubRootChoice::Screen HubRootChoice::choose(bool signedIn, bool tutorialActive)
{
    // Being signed out outranks the tutorial, so choose(false, true) gives Gate.
    if (!signedIn)
        return Screen::Gate;
    return tutorialActive ? Screen::Tutorial : Screen::Hub;
}

void HubRootChoice::setAccount(Account *account)
{
    if (account_ == account)
        return;
    disconnect(accountWatch_);
    account_ = account;
    if (account_)
        accountWatch_ = connect(account_, &Account::stateChanged, this, &HubRootChoice::update);
    Q_EMIT accountChanged();
    update();
}

void HubRootChoice::setOnboarding(hub::TutorialStatus *onboarding)
{
    if (onboarding_ == onboarding)
        return;
    disconnect(onboardingWatch_);
    onboarding_ = onboarding;
    if (onboarding_)
        onboardingWatch_
            = connect(onboarding_, &hub::TutorialStatus::activeChanged, this, &HubRootChoice::update);
    Q_EMIT onboardingChanged();
    update();
}

bool HubRootChoice::tutorialActive() const
{
    return onboarding_ && onboarding_->active();
}

void HubRootChoice::update()
{
    // A missing account counts as signed out, and a missing tutorial counts as inactive.
    const Screen next = choose(account_ && account_->signedIn(), tutorialActive());
    if (next == screen_)
        return;
    screen_ = next;
    Q_EMIT screenChanged();
}
