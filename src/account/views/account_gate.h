#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "account/account.h"

// The sign-in gate's model: the three view-local fields, which screen to show, what the
// issue note and the mascot say, when the buttons may act, and the actions themselves.
// The gate only collects input and shows what the account publishes; checking the input,
// the requests and the session are the account's.
//
// `preview` ({state: "signedOut" | "sessionExpired" | "checking", code: e-mail, issue:
// issue name}) is shown in place of the account's state, pending e-mail and issue; the busy
// flag and every action still go to the account. Main thread only.
class AccountGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Account *account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QVariant preview READ preview WRITE setPreview NOTIFY displayChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(Screen screen READ screen NOTIFY displayChanged)
    Q_PROPERTY(QString pendingEmail READ pendingEmail NOTIFY displayChanged)
    Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY displayChanged)
    Q_PROPERTY(QString issueText READ issueText NOTIFY displayChanged)
    Q_PROPERTY(bool issueGood READ issueGood NOTIFY displayChanged)
    Q_PROPERTY(QString mood READ mood NOTIFY displayChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool signInEnabled READ signInEnabled NOTIFY enablingChanged)
    Q_PROPERTY(bool confirmEnabled READ confirmEnabled NOTIFY enablingChanged)
    Q_PROPERTY(QUrl signupUrl READ signupUrl CONSTANT)
    Q_PROPERTY(QUrl forgotPasswordUrl READ forgotPasswordUrl CONSTANT)
    // With this computer's local backend, what applies in place of the hosted pages: the
    // note shown after "Créer un compte" or "Mot de passe oublié ?"; empty otherwise.
    Q_PROPERTY(bool localAccount READ localAccount CONSTANT)
    Q_PROPERTY(QString linkNote READ linkNote NOTIFY linkNoteChanged)
    // The sign-in form's line under the wordmark and its footer: with the local backend,
    // what signing in does on this computer.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY displayChanged)
    Q_PROPERTY(QString footer READ footer NOTIFY displayChanged)
public:
    enum class Screen { Waiting, SignIn, Code };
    Q_ENUM(Screen)
    enum class Link { SignUp, ForgotPassword };
    Q_ENUM(Link)

    explicit AccountGate(QObject *parent = nullptr);

    Account *account() const { return account_; }
    void setAccount(Account *account);
    QVariant preview() const { return preview_; }
    void setPreview(const QVariant &preview);

    QString email() const { return email_; }
    void setEmail(const QString &email);
    QString password() const { return password_; }
    void setPassword(const QString &password);
    QString code() const { return code_; }
    // Keeps the numeric characters only (any script, as ASCII digits), the first six.
    void setCode(const QString &code);

    Screen screen() const;
    QString pendingEmail() const;
    bool sessionExpired() const;
    QString issueText() const;
    bool issueGood() const;
    QString mood() const;
    bool busy() const;
    bool signInEnabled() const;
    bool confirmEnabled() const;
    QUrl signupUrl() const;
    QUrl forgotPasswordUrl() const;

    // Sign in with both fields exactly as typed, unless busy or a field is empty; the
    // password is cleared afterwards when the account is connected or waits for its code.
    Q_INVOKABLE void signIn();
    // Confirm the pending e-mail with the six digits, unless busy or short of six.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void resendCode();
    // Empties the code field and drops the account's pending e-mail and issue.
    Q_INVOKABLE void goBack();
    // Opens a page in the default browser; a failure shows nothing.
    Q_INVOKABLE void openPage(const QUrl &url);
    // The sign-in form's links: the hosted page, or with the local backend the note saying
    // what applies instead (there is no page that could help a local account).
    Q_INVOKABLE void follow(Link link);
    bool localAccount() const { return localAccount_; }
    // For tests and the screen generator: the gate behaves as with the local backend.
    void setLocalAccount(bool local)
    {
        localAccount_ = local;
        Q_EMIT displayChanged();
    }
    QString linkNote() const { return linkNote_; }
    QString subtitle() const;
    QString footer() const;

Q_SIGNALS:
    void accountChanged();
    void displayChanged();
    void busyChanged();
    void enablingChanged();
    void emailChanged();
    void passwordChanged();
    void codeChanged();
    void linkNoteChanged();

private:
    struct Display;
    Display display() const;

    QPointer<Account> account_;
    QVariant preview_;
    QString email_;
    QString password_;
    QString code_;
    QList<QMetaObject::Connection> watches_;
    bool localAccount_ = false;
    QString linkNote_;
};
