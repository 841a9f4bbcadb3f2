#pragma once

#include "account/account.h"
#include "store/store.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace hub {

// What the today card shows: the words dictated today (this computer's days merged with the
// other computers' numbers) against the daily goal, and the account row's avatar. Follows
// every change of the store and of the account; "today" is read from the store's clock at
// each change, so the count starts again after midnight at the next change.
class TodayCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(Account *account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(qint64 words READ words NOTIFY wordsChanged)
    Q_PROPERTY(bool goalReached READ goalReached NOTIFY wordsChanged)
    Q_PROPERTY(double progress READ progress NOTIFY wordsChanged)
    Q_PROPERTY(QString wordsText READ wordsText NOTIFY wordsChanged)
    Q_PROPERTY(QString goalText READ goalText CONSTANT)
    Q_PROPERTY(QString email READ email NOTIFY accountStateChanged)
    Q_PROPERTY(QString avatarLetter READ avatarLetter NOTIFY accountStateChanged)
    Q_PROPERTY(QString accountTooltip READ accountTooltip NOTIFY accountStateChanged)
public:
    // The daily goal, in words; not a setting.
    static constexpr qint64 dailyGoal = 1000;

    explicit TodayCardModel(QObject *parent = nullptr);

    Store *store() const { return store_; }
    void setStore(Store *store);
    Account *account() const { return account_; }
    void setAccount(Account *account);

    qint64 words() const { return words_; }
    bool goalReached() const { return words_ >= dailyGoal; }
    // The bar's fill: words over the goal, at most 1.
    double progress() const { return progress(words_); }
    // The count with French digit grouping.
    QString wordsText() const;
    // "Ton objectif du jour : 1 000 mots", grouped as the current locale does.
    static QString goalText();

    // The address while connected; empty in every other state.
    QString email() const;
    // The address's first character in upper case; empty without an address (the avatar
    // then shows a symbol).
    QString avatarLetter() const;
    // The address, or "Mon compte".
    QString accountTooltip() const;

    static double progress(qint64 words);
    // The rules of the account row, on the account's status and address.
    static QString shownEmail(bool connected, const QString &address);
    static QString avatarLetter(const QString &email);
    static QString accountTooltip(const QString &email);

Q_SIGNALS:
    void storeChanged();
    void accountChanged();
    void wordsChanged();
    void accountStateChanged();

private:
    void recount();

    QPointer<Store> store_;
    QPointer<Account> account_;
    QList<QMetaObject::Connection> storeWatch_;
    QMetaObject::Connection accountWatch_;
    qint64 words_ = 0;
};

} // namespace hub
