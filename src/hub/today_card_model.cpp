#include "hub/today_card_model.h"

#include "account/account.h"
#include "store/store.h"

#include <QLocale>

#include <algorithm>

namespace hub {

TodayCardModel::TodayCardModel(QObject *parent)
    : QObject(parent)
{
}

void TodayCardModel::setStore(Store *store)
{
    if (store_ == store)
        return;
    for (const QMetaObject::Connection &watch : std::as_const(storeWatch_))
        disconnect(watch);
    storeWatch_.clear();
    store_ = store;
    if (store) {
        storeWatch_ = {connect(store, &Store::statsChanged, this, &TodayCardModel::recount),
            connect(store, &Store::othersChanged, this, &TodayCardModel::recount),
            connect(store, &Store::itemsChanged, this, &TodayCardModel::recount)};
    }
    Q_EMIT storeChanged();
    recount();
}

void TodayCardModel::setAccount(Account *account)
{
    if (account_ == account)
        return;
    disconnect(accountWatch_);
    account_ = account;
    if (account) {
        // The words are recounted too: the card is rebuilt on any change it follows.
        accountWatch_ = connect(account, &Account::stateChanged, this, [this] {
            Q_EMIT accountStateChanged();
            recount();
        });
    }
    Q_EMIT accountChanged();
    Q_EMIT accountStateChanged();
}

void TodayCardModel::recount()
{
    const qint64 words = store_ ? store_->shown().tally(store_->now()).words : 0;
    if (words == words_)
        return;
    words_ = words;
    Q_EMIT wordsChanged();
}

QString TodayCardModel::wordsText() const
{
    return QLocale(QLocale::French, QLocale::France).toString(words_);
}

QString TodayCardModel::goalText()
{
    return QStringLiteral("Ton objectif du jour : ")
        + QLocale(QLocale::French, QLocale::France).toString(dailyGoal) + QStringLiteral(" mots");
}

QString TodayCardModel::email() const
{
    if (!account_)
        return {};
    return shownEmail(account_->status() == Account::Status::Connected, account_->email());
}

QString TodayCardModel::avatarLetter() const
{
    return avatarLetter(email());
}

QString TodayCardModel::accountTooltip() const
{
    return accountTooltip(email());
}

QString TodayCardModel::shownEmail(bool connected, const QString &address)
{
    return connected ? address : QString();
}

QString TodayCardModel::avatarLetter(const QString &email)
{
    return email.isEmpty() ? QString() : email.left(1).toUpper();
}

QString TodayCardModel::accountTooltip(const QString &email)
{
    return email.isEmpty() ? QStringLiteral("Mon compte") : email;
}

double TodayCardModel::progress(qint64 words)
{
    return std::min(double(words) / double(dailyGoal), 1.0);
}

} // namespace hub
