#pragma once

#include <QString>

#include <optional>

// Why a user was signed out without asking for it.
enum class AccountNotice {
    sessionExpired, // the session could no longer be renewed
};

QString noticeText(AccountNotice notice);

// Whether someone is signed in: signed out (with an optional notice), connected (e-mail and
// first name) or, at launch, checking the stored session.
struct AccountState {
    enum class Kind { signedOut, connected, checking };

    Kind kind = Kind::checking;
    std::optional<AccountNotice> notice; // signed out only
    QString email; // connected only
    std::optional<QString> firstName; // connected only

    static AccountState signedOut(std::optional<AccountNotice> notice = std::nullopt)
    {
        return {Kind::signedOut, notice, {}, std::nullopt};
    }
    static AccountState connected(QString email, std::optional<QString> firstName)
    {
        return {Kind::connected, std::nullopt, std::move(email), std::move(firstName)};
    }
    static AccountState checking() { return {}; }

    bool isConnected() const { return kind == Kind::connected; }

    friend bool operator==(const AccountState &, const AccountState &) = default;
};

// A problem of the sign-in, or the good news that a code was sent, as the gate shows it.
struct LoginIssue {
    enum class Kind { other, badEmail, emptyPassword, badCredentials, tooMany, offline, badCode, codeSent };

    Kind kind = Kind::other;
    int status = 0; // `other` only: the HTTP status, 0 when there was none

    static LoginIssue of(Kind kind) { return {kind, 0}; }
    static LoginIssue other(int status) { return {Kind::other, status}; }

    // The French message shown to the user.
    QString text() const;
    bool isGoodNews() const { return kind == Kind::codeSent; }

    friend bool operator==(const LoginIssue &, const LoginIssue &) = default;
};
