// What the account's views read and the actions they start.
#include "account/account.h"

#include "account/confirmation_code.h"

Account::Status Account::status() const
{
    switch (state_.kind) {
    case AccountState::Kind::signedOut:
        return Status::SignedOut;
    case AccountState::Kind::connected:
        return Status::Connected;
    case AccountState::Kind::checking:
        break;
    }
    return Status::Checking;
}

QString Account::noticeText() const
{
    return state_.notice ? ::noticeText(*state_.notice) : QString();
}

void Account::setCodeEmailText(const QString &email)
{
    setCodeEmail(email.isEmpty() ? std::nullopt : std::optional<QString>(email));
}

void Account::signIn(const QString &email, const QString &password)
{
    QCoro::connect(login(email, password), this, [this] { Q_EMIT signInFinished(); });
}

void Account::confirmCode(const QString &code)
{
    QCoro::connect(confirm(code), this, [this] { Q_EMIT confirmFinished(); });
}

void Account::requestNewCode()
{
    resendCode();
}

void Account::signOutNow()
{
    signOut(std::nullopt, true);
}

void Account::leaveCodeEntry()
{
    setCodeEmail(std::nullopt);
    setIssue(std::nullopt);
}

QString Account::codeFieldText(const QString &typed)
{
    return confirmation_code::fieldText(typed);
}
