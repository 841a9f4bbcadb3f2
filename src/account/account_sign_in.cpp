// Sign-in with e-mail and password, and the code that confirms a new account.
#include "account/account.h"

#include "account/backend.h"
#include "account/backend_bodies.h"
#include "account/confirmation_code.h"

#include <QPointer>

namespace {

using Kind = LoginIssue::Kind;

bool isOverLimit(const std::optional<QString> &code)
{
    return code && code->startsWith(u"over_");
}

} // namespace

QCoro::Task<> Account::login(QString email, QString password)
{
    const QString address = email.trimmed().toLower();
    if (!looksLikeEmail(address)) {
        setIssue(LoginIssue::of(Kind::badEmail));
        co_return;
    }
    if (password.isEmpty()) {
        setIssue(LoginIssue::of(Kind::emptyPassword));
        co_return;
    }
    setBusy(true);
    setIssue(std::nullopt);
    QPointer<Account> self(this);
    const BackendAnswer answer = co_await Backend::send(Backend::login(address, password));
    if (!self)
        co_return;

    if (!answer.reached) {
        setIssue(LoginIssue::of(Kind::offline));
    } else if (answer.success()) {
        co_await open(answer.body, address);
    } else {
        const auto code = ErrorBody::code(answer.body);
        if (code == u"email_not_confirmed") {
            co_await sendCode(address);
            if (!self)
                co_return;
            if (issue_ != LoginIssue::of(Kind::offline))
                setCodeEmail(address);
        } else if (answer.status == 429 || isOverLimit(code)) {
            setIssue(LoginIssue::of(Kind::tooMany));
        } else if (code == u"invalid_credentials" || answer.status == 400) {
            setIssue(LoginIssue::of(Kind::badCredentials));
        } else {
            setIssue(LoginIssue::other(answer.status));
        }
    }
    if (!self)
        co_return;
    setBusy(false);
}

QCoro::Task<> Account::sendCode(QString email)
{
    QPointer<Account> self(this);
    const BackendAnswer answer = co_await Backend::send(Backend::resend(email));
    if (!self)
        co_return;
    if (!answer.reached)
        setIssue(LoginIssue::of(Kind::offline));
    else if (answer.success())
        setIssue(LoginIssue::of(Kind::codeSent));
    else if (answer.status == 429 || isOverLimit(ErrorBody::code(answer.body)))
        setIssue(LoginIssue::of(Kind::tooMany));
    else
        setIssue(LoginIssue::other(answer.status));
}

QCoro::Task<> Account::resendCode()
{
    if (!codeEmail_)
        co_return;
    setBusy(true);
    QPointer<Account> self(this);
    co_await sendCode(*codeEmail_);
    if (self)
        setBusy(false);
}

QCoro::Task<> Account::confirm(QString code)
{
    if (!codeEmail_)
        co_return;
    const QString digits = confirmation_code::digits(code);
    if (digits.size() != confirmation_code::length) {
        setIssue(LoginIssue::of(Kind::badCode));
        co_return;
    }
    const QString email = *codeEmail_;
    setBusy(true);
    setIssue(std::nullopt);
    QPointer<Account> self(this);
    const BackendAnswer answer = co_await Backend::send(Backend::verify(email, digits));
    if (!self)
        co_return;

    if (!answer.reached) {
        setIssue(LoginIssue::of(Kind::offline));
    } else if (answer.success()) {
        co_await open(answer.body, email);
    } else if (answer.status == 429 || isOverLimit(ErrorBody::code(answer.body))) {
        setIssue(LoginIssue::of(Kind::tooMany));
    } else if (answer.status == 400 || answer.status == 401 || answer.status == 403) {
        setIssue(LoginIssue::of(Kind::badCode));
    } else {
        setIssue(LoginIssue::other(answer.status));
    }
    if (self)
        setBusy(false);
}
