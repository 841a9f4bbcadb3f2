#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "account/account.h"

// The account section of the settings window: who is signed in (or the demonstration
// identity while `Account.demo` is set), or an invitation to open the main window, which its
// view asks of whoever shows it (`AccountSettingsPane.mainWindowRequested`). Follows the
// account's state; keeps nothing of its own.
class AccountPane : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Account *account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
public:
    explicit AccountPane(QObject *parent = nullptr);

    Account *account() const { return account_; }
    void setAccount(Account *account);

    // Connected, or the demonstration identity is shown.
    bool signedIn() const;
    // Signed in: the first name over the e-mail, or the e-mail over "Connecté".
    QString title() const;
    QString subtitle() const;

    // Signs out at once, without a notice, revoking the session at the backend.
    Q_INVOKABLE void signOut();

    // The demonstration identity.
    static QString demoFirstName();
    static QString demoEmail();

Q_SIGNALS:
    void changed();

private:
    QPointer<Account> account_;
    QMetaObject::Connection watch_;
};
