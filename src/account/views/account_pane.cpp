/*
 * Mirrors the account for the settings pane. setAccount keeps one stateChanged watch and re-emits
 * changed, and every getter reads the account, or the demonstration identity, afresh, so nothing
 * is cached here.
 */
#include "account/views/account_pane.h"

#include "store/prefs.h"

AccountPane::AccountPane(QObject *parent)
    : QObject(parent)
{
}

void AccountPane::setAccount(Account *account)
{
    if (account_ == account)
        return;
    // The old watch is dropped first, so a replaced account can no longer emit changed through
    // this pane.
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
    // This pairs with title: with a first name the e-mail moves down here, and without one the
    // title already shows the e-mail, so a fixed label takes its place.
    return account_->state().firstName ? account_->email() : QStringLiteral("Connecté");
}

void AccountPane::signOut()
{
    if (account_)
        account_->signOut(std::nullopt, true);
}

QString AccountPane::demoFirstName()
{
    return Prefs::demoFirstName();
}

QString AccountPane::demoEmail()
{
    return QStringLiteral("camille.martin@exemple.fr");
}
