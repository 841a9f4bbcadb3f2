#pragma once

#include "account/account.h"

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The core `Account` as the QML singleton `Account` of Parlio.Account: every engine sees
// the one shared account (Account::shared()), which stays owned by C++.
struct AccountForeign {
    Q_GADGET
    QML_FOREIGN(Account)
    QML_NAMED_ELEMENT(Account)
    QML_SINGLETON
public:
    static Account *create(QQmlEngine *, QJSEngine *)
    {
        Account *account = &Account::shared();
        QQmlEngine::setObjectOwnership(account, QQmlEngine::CppOwnership);
        return account;
    }
};
