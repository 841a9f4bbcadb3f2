#include "account/account.h"

#include "platform/folder_taken_up.h"
#include "platform/reset_registry.h"
#include "platform/shared_slot.h"

#include "store/write_retries.h"

#include <QPointer>

namespace {
platform::SharedSlot<Account> accountSlot;
}

Account::Account(SessionStore *store, const platform::Clock *clock, QObject *parent)
    : QObject(parent)
    , ownStore_(store ? nullptr : std::make_unique<SessionStore>())
    , store_(store ? store : ownStore_.get())
    , clock_(clock ? clock : &platform::Clock::system())
    , retries_(new store::WriteRetries(
          {[this] { writeSessionIfFailing(); }, [this] { writeSessionIfFailing(); }}, this))
{
    // The data folder deleted: the session file went with it, though nothing changed it, and
    // the next start would ask to sign in again. Written into the folder held in its stead, or
    // kept failing (and retried, and named at the quit) while none is.
    platform::folders::TakenUp::followFilesOf(platform::folders::TakenUp::Root::Data, this, [this] {
        if (session_)
            keepSession();
    });
}

void Account::keepSession()
{
    const bool written = store_->save(*session_);
    // With the data folder refused for the run, nothing is written and nothing is retried.
    const QString file = SessionStore::file();
    if (!file.isEmpty())
        retries_->report(file, written, QStringLiteral("session non enregistrée, gardée en mémoire"));
}

void Account::writeSessionIfFailing()
{
    const QString file = SessionStore::file();
    if (!store::WriteRetries::failing(file))
        return;
    if (session_)
        keepSession();
    else
        store::WriteRetries::drop(file); // signed out meanwhile: nothing is left to keep
}

Account::~Account() = default;

Account &Account::shared()
{
    return accountSlot.get([] { return std::make_unique<Account>(); });
}

void Account::setDemo(bool demo)
{
    demo_ = demo;
    platform::resets::record(&demo_, [] { demo_ = false; });
}

void Account::install(std::unique_ptr<Account> account)
{
    accountSlot.install(std::move(account));
}

void Account::setState(AccountState state)
{
    if (state == state_)
        return;
    state_ = std::move(state);
    Q_EMIT stateUpdated(state_);
    Q_EMIT stateChanged();
}

void Account::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    Q_EMIT busyChanged();
}

void Account::setIssue(std::optional<LoginIssue> issue)
{
    if (issue == issue_)
        return;
    issue_ = issue;
    Q_EMIT issueChanged();
}

void Account::setCodeEmail(std::optional<QString> email)
{
    if (email == codeEmail_)
        return;
    codeEmail_ = std::move(email);
    Q_EMIT codeEmailChanged();
}

QMetaObject::Connection Account::watchState(
    QObject *receiver, std::function<void(const AccountState &)> handler)
{
    handler(state_);
    return connect(this, &Account::stateUpdated, receiver, std::move(handler));
}

void Account::start()
{
    if (started_)
        return;
    started_ = true;
    session_ = store_->load();
    if (!session_) {
        setState(AccountState::signedOut());
        return;
    }
    setState(AccountState::checking());
    check();
}

void Account::signOut(std::optional<AccountNotice> notice, bool revoke)
{
    ++generation_;
    if (revoke && session_)
        Account::revoke(*session_, now()); // runs on its own; nobody waits for it
    session_.reset();
    store_->remove();
    store::WriteRetries::drop(SessionStore::file());
    setCodeEmail(std::nullopt);
    setIssue(std::nullopt);
    setState(AccountState::signedOut(notice));
}

void Account::check()
{
    runCheck(); // runs on its own; it publishes its result
}

QCoro::Task<> Account::runCheck()
{
    const quint64 generation = generation_;
    // One check per session: a check left over from before a sign-in or sign-out must not
    // keep the new session from being checked.
    if (!session_ || checkingFor_ == generation)
        co_return;
    checkingFor_ = generation;
    QPointer<Account> self(this);

    bool usable = true;
    if (session_->expiresSoon(now()))
        usable = co_await refresh() != Refresh::invalid;
    if (!self)
        co_return;

    if (checkingFor_ == generation)
        checkingFor_.reset();
    if (generation != generation_ || !session_)
        co_return;
    if (!usable)
        signOut(AccountNotice::sessionExpired, false);
    else
        setState(AccountState::connected(session_->email, session_->firstName));
}

QCoro::Task<> Account::open(QByteArray answer, QString email)
{
    const auto body = SessionBody::decode(answer);
    if (!body) {
        setIssue(LoginIssue::other(0));
        co_return;
    }
    ++generation_;
    session_ = StoredSession::fromAnswer(*body, email, session_, now());
    keepSession();
    setCodeEmail(std::nullopt);
    setState(AccountState::checking());
    co_await runCheck();
}

bool Account::looksLikeEmail(const QString &text)
{
    const QStringList pieces = text.split(u'@');
    return pieces.size() == 2 && !pieces[0].isEmpty() && pieces[1].contains(u'.') && !text.contains(u' ');
}

bool Account::isOlder(const QString &version, const QString &than)
{
    const auto numbers = [](const QString &text) {
        QList<qint64> list;
        for (const QString &piece : text.split(u'.', Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 value = piece.toLongLong(&ok);
            list.append(ok ? value : 0);
        }
        return list;
    };
    const QList<qint64> left = numbers(version);
    const QList<qint64> right = numbers(than);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 a = i < left.size() ? left[i] : 0;
        const qint64 b = i < right.size() ? right[i] : 0;
        if (a != b)
            return a < b;
    }
    return false;
}
