/*
 * Drives the sign-in screen: it holds the typed e-mail, password and confirmation code, follows an
 * Account's state, issue, code address and busy flag, and derives the screen to show, its texts
 * and which buttons are enabled. A preview map, when set, replaces the account's values in
 * everything shown. Actions reach the account only when one is set and it is not busy, with the
 * fields' own checks for sign-in and confirmation. With the local account in use, the subtitle,
 * footer, some issue texts and the two links come from local_account_help instead.
 */
#include "account/views/account_gate.h"

#include "account/confirmation_code.h"
#include "account/local_account_help.h"
#include "account/views/app_links.h"

#include "platform/url_opener.h"

#include <qcorotask.h>

#include <optional>

namespace {

const QList<std::pair<QString, LoginIssue::Kind>> &issueNames()
{
    static const QList<std::pair<QString, LoginIssue::Kind>> names{
        {QStringLiteral("other"), LoginIssue::Kind::other},
        {QStringLiteral("badEmail"), LoginIssue::Kind::badEmail},
        {QStringLiteral("emptyPassword"), LoginIssue::Kind::emptyPassword},
        {QStringLiteral("badCredentials"), LoginIssue::Kind::badCredentials},
        {QStringLiteral("tooMany"), LoginIssue::Kind::tooMany},
        {QStringLiteral("offline"), LoginIssue::Kind::offline},
        {QStringLiteral("badCode"), LoginIssue::Kind::badCode},
        {QStringLiteral("codeSent"), LoginIssue::Kind::codeSent},
    };
    return names;
}

// An unknown or missing "issue" gives no issue; "status" becomes 0 when absent.
std::optional<LoginIssue> issueNamed(const QVariantMap &preview)
{
    const QString name = preview.value(QStringLiteral("issue")).toString();
    for (const auto &[known, kind] : issueNames()) {
        if (known == name)
            return LoginIssue{kind, preview.value(QStringLiteral("status")).toInt()};
    }
    return std::nullopt;
}

// Any other name, the empty one included, shows signed out with no notice.
AccountState stateNamed(const QString &name)
{
    if (name == QStringLiteral("checking"))
        return AccountState::checking();
    if (name == QStringLiteral("sessionExpired"))
        return AccountState::signedOut(AccountNotice::sessionExpired);
    return AccountState::signedOut();
}

} // namespace

// The three values the gate shows: the preview's when there is one, else the account's.
struct AccountGate::Display {
    AccountState state;
    std::optional<QString> code;
    std::optional<LoginIssue> issue;
};

AccountGate::AccountGate(QObject *parent)
    : QObject(parent)
    , localAccount_(local_account_help::inUse())
{
    // signInEnabled and confirmEnabled read these four values, so each change also announces
    // enablingChanged.
    connect(this, &AccountGate::busyChanged, this, &AccountGate::enablingChanged);
    connect(this, &AccountGate::emailChanged, this, &AccountGate::enablingChanged);
    connect(this, &AccountGate::passwordChanged, this, &AccountGate::enablingChanged);
    connect(this, &AccountGate::codeChanged, this, &AccountGate::enablingChanged);
}

void AccountGate::setAccount(Account *account)
{
    if (account_ == account)
        return;
    // The old account's connections go first, so its signals no longer reach the gate after a
    // switch.
    for (const auto &watch : std::as_const(watches_))
        disconnect(watch);
    watches_.clear();
    account_ = account;
    if (account_) {
        watches_ = {
            connect(account_, &Account::stateChanged, this, &AccountGate::displayChanged),
            connect(account_, &Account::issueChanged, this, &AccountGate::displayChanged),
            connect(account_, &Account::codeEmailChanged, this, &AccountGate::displayChanged),
            connect(account_, &Account::busyChanged, this, &AccountGate::busyChanged),
        };
    }
    // Emitted even for a null account, since display() then falls back to checking and busy() to
    // false.
    Q_EMIT accountChanged();
    Q_EMIT displayChanged();
    Q_EMIT busyChanged();
}

void AccountGate::setPreview(const QVariant &preview)
{
    preview_ = preview;
    Q_EMIT displayChanged();
}

AccountGate::Display AccountGate::display() const
{
    // A preview that is a non-null map wins entirely, even with an account set; an empty "code" in
    // it means no pending code.
    if (preview_.canConvert<QVariantMap>() && !preview_.isNull()) {
        const QVariantMap map = preview_.toMap();
        const QString code = map.value(QStringLiteral("code")).toString();
        return {stateNamed(map.value(QStringLiteral("state")).toString()),
            code.isEmpty() ? std::nullopt : std::optional<QString>(code), issueNamed(map)};
    }
    if (!account_)
        return {AccountState::checking(), std::nullopt, std::nullopt};
    return {account_->state(), account_->codeEmail(), account_->issue()};
}

void AccountGate::setEmail(const QString &email)
{
    if (email_ == email)
        return;
    email_ = email;
    Q_EMIT emailChanged();
    // The note that the address is not valid is about the address typed then: once the
    // address reads as one the way the sign-in reads it (trimmed, in lower case), the note
    // goes, whatever the password field holds.
    const std::optional<LoginIssue> issue = account_ ? account_->issue() : std::nullopt;
    if (issue && issue->kind == LoginIssue::Kind::badEmail
        && Account::looksLikeEmail(email.trimmed().toLower()))
        account_->setIssue(std::nullopt);
}

void AccountGate::setPassword(const QString &password)
{
    if (password_ == password)
        return;
    password_ = password;
    Q_EMIT passwordChanged();
}

void AccountGate::setCode(const QString &code)
{
    const QString kept = confirmation_code::fieldText(code);
    if (code_ == kept) {
        // The field may show more than it keeps (a letter typed): it follows code_ again.
        if (code != kept)
            Q_EMIT codeChanged();
        return;
    }
    code_ = kept;
    Q_EMIT codeChanged();
}

AccountGate::Screen AccountGate::screen() const
{
    const Display shown = display();
    // Checked in this order: while checking, the waiting screen shows even if a code address is
    // set.
    if (shown.state.kind == AccountState::Kind::checking)
        return Screen::Waiting;
    if (shown.code)
        return Screen::Code;
    return Screen::SignIn;
}

QString AccountGate::pendingEmail() const
{
    return display().code.value_or(QString());
}

bool AccountGate::sessionExpired() const
{
    const Display shown = display();
    return shown.state.kind == AccountState::Kind::signedOut
        && shown.state.notice == AccountNotice::sessionExpired;
}

QString AccountGate::issueText() const
{
    const auto issue = display().issue;
    if (!issue)
        return {};
    // This computer's backend keeps one account and answers another address exactly as a
    // wrong password, so that no local program learns the account's address: the user is told
    // both possibilities and how to start over, since retrying another address never helps.
    // (An older backend refused another address with 403.)
    if (localAccount_ && issue->kind == LoginIssue::Kind::other && issue->status == 403)
        return local_account_help::otherAddress();
    // With the local account, a wrong address or password keeps the issue's own text and adds the
    // local help after one space.
    if (localAccount_ && issue->kind == LoginIssue::Kind::badCredentials)
        return issue->text() + u' ' + local_account_help::wrongAddressOrPassword();
    return issue->text();
}

bool AccountGate::issueGood() const
{
    const auto issue = display().issue;
    return issue && issue->isGoodNews();
}

QString AccountGate::mood() const
{
    const auto issue = display().issue;
    // No issue at all counts as good news for the mood.
    return !issue || issue->isGoodNews() ? QStringLiteral("content") : QStringLiteral("inquiet");
}

bool AccountGate::busy() const
{
    return account_ && account_->busy();
}

bool AccountGate::signInEnabled() const
{
    // The e-mail is not trimmed here; only emptiness is checked.
    return !busy() && !email_.isEmpty() && !password_.isEmpty();
}

bool AccountGate::confirmEnabled() const
{
    // The code needs exactly confirmation_code::length characters, counted after setCode's
    // filtering.
    return !busy() && code_.size() == confirmation_code::length;
}

QUrl AccountGate::signupUrl() const
{
    return AppLinks::signup();
}

QUrl AccountGate::forgotPasswordUrl() const
{
    return AppLinks::forgotPassword();
}

void AccountGate::signIn()
{
    if (!account_ || !signInEnabled())
        return;
    // Held weakly: if the account is deleted before the login task ends, the password is left
    // alone. It is cleared only when sign-in succeeded or a code is awaited, so a failed try keeps
    // it for the next.
    QPointer<Account> account = account_;
    QCoro::connect(account_->login(email_, password_), this, [this, account] {
        if (account && (account->signedIn() || account->awaitingCode()))
            setPassword({});
    });
}

void AccountGate::confirm()
{
    if (!account_ || !confirmEnabled())
        return;
    account_->confirmCode(code_);
}

void AccountGate::resendCode()
{
    // Resending needs no typed code, only an account that is not busy.
    if (!account_ || busy())
        return;
    account_->requestNewCode();
}

void AccountGate::goBack()
{
    // The typed code is cleared even without an account; clearing the account's code address then
    // brings screen() back to the sign-in form unless the state is checking.
    setCode({});
    if (!account_)
        return;
    account_->setCodeEmail(std::nullopt);
    account_->setIssue(std::nullopt);
}

void AccountGate::openPage(const QUrl &url)
{
    platform::UrlOpener::shared().open(url);
}

QString AccountGate::subtitle() const
{
    if (localAccount_)
        return local_account_help::signInSubtitle();
    return QStringLiteral("Connecte-toi à ton compte Nimbo pour dicter avec Parlio.");
}

QString AccountGate::footer() const
{
    if (localAccount_)
        return local_account_help::signInFooter();
    return QStringLiteral("Parlio est gratuit pour l'instant. Ton compte est le même que pour Lustrin.");
}

void AccountGate::follow(Link link)
{
    // Without the local account the links open web pages; with it they set a note instead,
    // announced only when it differs from the current one.
    if (!localAccount_) {
        openPage(link == Link::SignUp ? signupUrl() : forgotPasswordUrl());
        return;
    }
    const QString note
        = link == Link::SignUp ? local_account_help::signUp() : local_account_help::forgottenPassword();
    if (note == linkNote_)
        return;
    linkNote_ = note;
    Q_EMIT linkNoteChanged();
}
