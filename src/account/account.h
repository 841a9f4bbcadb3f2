#pragma once

#include "account/account_state.h"
#include "account/backend.h"
#include "account/session_store.h"
#include "account/shared_outcome.h"
#include "account/stored_session.h"

#include "platform/clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace store {
class WriteRetries;
}

// The one account of the application: whether a user is signed in, the sign-in with
// e-mail and password (and the six-digit code that confirms a new account), the stored
// session and its renewal, and the access token every backend caller needs.
// Lives on the main thread.
//
// C++ callers use the coroutines (login, confirm, resendCode, relayToken); views use the
// properties and the invokables, which start those coroutines and report through the
// properties and the *Finished signals.
class Account : public QObject {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)
    Q_PROPERTY(QString firstName READ firstName NOTIFY stateChanged)
    Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasIssue READ hasIssue NOTIFY issueChanged)
    Q_PROPERTY(QString issueText READ issueText NOTIFY issueChanged)
    Q_PROPERTY(bool issueIsGoodNews READ issueIsGoodNews NOTIFY issueChanged)
    Q_PROPERTY(QString codeEmail READ codeEmailText WRITE setCodeEmailText NOTIFY codeEmailChanged)
    Q_PROPERTY(bool awaitingCode READ awaitingCode NOTIFY codeEmailChanged)
    Q_PROPERTY(bool demo READ isDemo CONSTANT)

public:
    enum class Status { SignedOut, Connected, Checking };
    Q_ENUM(Status)

    // The result of one renewal of the session.
    enum class Refresh {
        ok, // renewed and saved
        invalid, // nothing to renew, refused by the backend, or signed in/out meanwhile
        unreachable, // no answer or an unexpected one; the session stays as it was
    };

    // `store` and `clock` default to the real ones; both must outlive the account.
    explicit Account(
        SessionStore *store = nullptr, const platform::Clock *clock = nullptr, QObject *parent = nullptr);
    ~Account() override;

    static Account &shared();
    // Installs the instance `shared()` returns (tests, the screen generator).
    static void install(std::unique_ptr<Account> account);

    // Set by the screen generator: the account pane then shows a sample account.
    static void setDemo(bool demo);

    // --- published state ---
    const AccountState &state() const { return state_; }
    bool busy() const { return busy_; }
    const std::optional<LoginIssue> &issue() const { return issue_; }
    void setIssue(std::optional<LoginIssue> issue);
    const std::optional<QString> &codeEmail() const { return codeEmail_; }
    void setCodeEmail(std::optional<QString> email);
    const std::optional<StoredSession> &session() const { return session_; }

    // Calls `handler` with the current state now, then at every change, while `receiver`
    // lives (a plain signal would not tell a late subscriber where things stand).
    QMetaObject::Connection watchState(QObject *receiver, std::function<void(const AccountState &)> handler);

    // --- sign-in ---
    // Examines the stored session, once per run.
    void start();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> resendCode();
    QCoro::Task<> confirm(QString code);
    // Signs out now; with `revoke` the backend is told, in the background.
    void signOut(std::optional<AccountNotice> notice, bool revoke);
    // Starts the session check when a session is held.
    void check();

    // --- access token ---
    // A token good for at least 60 s (renewed first when needed, or whatever its expiry
    // when `renew`), or nothing when signed out or when the renewal failed.
    QCoro::Task<std::optional<QString>> relayToken(bool renew);
    // Runs the renewal, or joins the one already running.
    QCoro::Task<Refresh> refresh();
    // Sends an authorised request for the user: with the current token, and once more with
    // a renewed token when the backend answers 401 (the token was no longer accepted).
    // Nothing, and no request, when no token can be had (signed out, renewal failed).
    QCoro::Task<std::optional<BackendAnswer>> sendForUser(QString path, QueryItems query, QJsonObject body);
    // The same rule for any exchange: `call` builds it for a token, and `refused` tells an
    // answer that means the token was not accepted. When the renewal fails, the refused
    // answer is returned.
    using CallForToken = std::function<BackendCall(const QString &token)>;
    using RefusedAnswer = std::function<bool(const BackendAnswer &)>;
    QCoro::Task<std::optional<BackendAnswer>> sendForUser(CallForToken call, RefusedAnswer refused);
    // Ends `session` at the backend; `now` decides whether its token must be renewed first.
    static QCoro::Task<> revoke(StoredSession session, QDateTime now);

    static bool looksLikeEmail(const QString &text);
    static bool isOlder(const QString &version, const QString &than);

    // --- for views ---
    Status status() const;
    bool signedIn() const { return state_.isConnected(); }
    QString email() const { return state_.email; }
    QString firstName() const { return state_.firstName.value_or(QString()); }
    bool sessionExpired() const { return state_.notice == AccountNotice::sessionExpired; }
    QString noticeText() const;
    bool hasIssue() const { return issue_.has_value(); }
    QString issueText() const { return issue_ ? issue_->text() : QString(); }
    bool issueIsGoodNews() const { return issue_ && issue_->isGoodNews(); }
    QString codeEmailText() const { return codeEmail_.value_or(QString()); }
    void setCodeEmailText(const QString &email);
    bool awaitingCode() const { return codeEmail_.has_value(); }
    static bool isDemo() { return demo_; }

    Q_INVOKABLE void signIn(const QString &email, const QString &password);
    Q_INVOKABLE void confirmCode(const QString &code);
    Q_INVOKABLE void requestNewCode();
    // The account pane's button: no notice, and the backend is told.
    Q_INVOKABLE void signOutNow();
    // The gate's back link: forget the pending code e-mail and the issue.
    Q_INVOKABLE void leaveCodeEntry();
    // What the code field keeps of a typed text: its digits as ASCII, at most six.
    Q_INVOKABLE static QString codeFieldText(const QString &typed);

Q_SIGNALS:
    void stateChanged();
    void stateUpdated(const AccountState &state);
    void busyChanged();
    void issueChanged();
    void codeEmailChanged();
    // A sign-in or code confirmation started from a view has finished, whatever its outcome.
    void signInFinished();
    void confirmFinished();

private:
    static inline bool demo_ = false;
    QDateTime now() const { return clock_->now(); }
    void setState(AccountState state);
    void setBusy(bool busy);
    QCoro::Task<> runCheck();
    QCoro::Task<> open(QByteArray answer, QString email);
    QCoro::Task<> sendCode(QString email);
    QCoro::Task<Refresh> renew();
    std::optional<QString> heldToken() const;
    // Writes the session held to its file (and the keyring): a failure keeps it in memory, and
    // the file is written again a little later and at the quit, until it is.
    void keepSession();
    // The retry and the quit's last try: the session written again when its last write failed.
    void writeSessionIfFailing();

    std::unique_ptr<SessionStore> ownStore_;
    SessionStore *store_;
    const platform::Clock *clock_;
    // Owned by the account (its parent).
    store::WriteRetries *retries_;

    AccountState state_ = AccountState::checking();
    bool busy_ = false;
    std::optional<LoginIssue> issue_;
    std::optional<QString> codeEmail_;
    std::optional<StoredSession> session_;
    bool started_ = false;
    // The generation whose session check is running, if any.
    std::optional<quint64> checkingFor_;
    quint64 generation_ = 0;
    std::shared_ptr<SharedOutcome<Refresh>> refreshing_;
};
