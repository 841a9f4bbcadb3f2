#include "account/views/hub_root_choice.h"

#include <QMetaMethod>
#include <QMetaProperty>

HubRootChoice::HubRootChoice(QObject *parent)
    : QObject(parent)
{
}

HubRootChoice::Screen HubRootChoice::choose(bool signedIn, bool tutorialActive)
{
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

void HubRootChoice::setOnboarding(QObject *onboarding)
{
    if (onboarding_ == onboarding)
        return;
    disconnect(onboardingWatch_);
    onboarding_ = onboarding;
    if (onboarding_) {
        const QMetaObject *meta = onboarding_->metaObject();
        const QMetaProperty active = meta->property(meta->indexOfProperty("active"));
        if (active.hasNotifySignal()) {
            const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("update()"));
            onboardingWatch_ = connect(onboarding_, active.notifySignal(), this, slot);
        }
    }
    Q_EMIT onboardingChanged();
    update();
}

bool HubRootChoice::tutorialActive() const
{
    return onboarding_ && onboarding_->property("active").toBool();
}

void HubRootChoice::update()
{
    const Screen next = choose(account_ && account_->signedIn(), tutorialActive());
    if (next == screen_)
        return;
    screen_ = next;
    Q_EMIT screenChanged();
}
