#include "account/views/account_pane.h"

#include "platform/reset_registry.h"
#include "store/prefs.h"

#include <utility>

namespace {

std::function<void()> &mainWindowOpener()
{
    static std::function<void()> open;
    return open;
}

} // namespace

AccountPane::AccountPane(QObject *parent)
    : QObject(parent)
{
}

void AccountPane::setAccount(Account *account)
{
    if (account_ == account)
        return;
    disconnect(watch_);
    account_ = account;
    if (account_)
        watch_ = connect(account_, &Account::stateChanged, this, &AccountPane::changed);
    Q_EMIT changed();
}

bool AccountPane::signedIn() const
{
    return Account::isDemo() || (account_ && account_->signedIn());
}

QString AccountPane::title() const
{
    if (Account::isDemo())
        return demoFirstName();
    if (!account_ || !account_->signedIn())
        return {};
    const auto &firstName = account_->state().firstName;
    return firstName ? *firstName : account_->email();
}

QString AccountPane::subtitle() const
{
    if (Account::isDemo())
        return demoEmail();
    if (!account_ || !account_->signedIn())
        return {};
    return account_->state().firstName ? account_->email() : QStringLiteral("Connecté");
}

void AccountPane::signOut()
{
    if (account_)
        account_->signOut(std::nullopt, true);
}

void AccountPane::openMainWindow()
{
    if (mainWindowOpener())
        mainWindowOpener()();
}

void AccountPane::setMainWindowOpener(std::function<void()> open)
{
    mainWindowOpener() = std::move(open);
    // Handed in by whoever owns the main window; it may not outlive them.
    platform::resets::record(&mainWindowOpener(), [] { mainWindowOpener() = nullptr; });
}

QString AccountPane::demoFirstName()
{
    return Prefs::demoFirstName();
}

QString AccountPane::demoEmail()
{
    return QStringLiteral("camille.martin@exemple.fr");
}
