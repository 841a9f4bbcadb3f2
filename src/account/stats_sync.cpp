#include "account/stats_sync.h"

#include "account/account.h"
#include "account/backend.h"
#include "account/device.h"
#include "account/stats_sync_files.h"
#include "account/stats_sync_log.h"
#include "account/synced_statistics.h"

#include "platform/clock.h"
#include "platform/folder_taken_up.h"
#include "platform/shared_slot.h"

#include "store/report_calendar.h"
#include "store/stats.h"
#include "store/write_retries.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

platform::SharedSlot<StatsSync> statsSyncSlot;

} // namespace

// The shared instance over the shared store lives in stats_sync_shared.cpp, which knows
// the store adapter.
std::unique_ptr<StatsSync> makeSharedStatsSync();

StatsSync::StatsSync(
    SyncedStatistics &statistics, Account &account, const platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , statistics_(statistics)
    , account_(account)
    , clock_(clock)
    , retries_(new store::WriteRetries({[this] { writeIfFailing(); }, [this] { writeIfFailing(); }}, this))
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(3s);
    readTimer_.setInterval(600s);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { QCoro::connect(flush(), this, [] {}); });
    connect(&readTimer_, &QTimer::timeout, this, [this] { QCoro::connect(tick(), this, [] {}); });
}

StatsSync::~StatsSync() = default;

StatsSync &StatsSync::shared()
{
    return statsSyncSlot.get(makeSharedStatsSync);
}

void StatsSync::install(std::unique_ptr<StatsSync> sync)
{
    statsSyncSlot.install(std::move(sync));
}

void StatsSync::setDelaysForTesting(std::chrono::milliseconds flush, std::chrono::milliseconds tick)
{
    flushTimer_.setInterval(flush);
    readTimer_.setInterval(tick);
}

void StatsSync::start()
{
    if (started_)
        return;
    started_ = true;

    if (const auto saved = stats_sync_files::readPending(stats_sync_files::pendingPath())) {
        for (const QString &key : saved->days) {
            if (Stats::keyFormat().parse(key))
                pending_.insert(key);
        }
        backfilled_ = saved->backfilled;
    }
    if (const auto rows = stats_sync_files::readOthers(stats_sync_files::othersPath())) {
        others_ = *rows;
        statistics_.setOthers(*rows);
    }

    // Today and yesterday are queued at every launch: changes made before the sync
    // started in an earlier run would otherwise never be sent.
    const Stats stats = statistics_.current();
    const QDate today = Report::cal().day(clock_.now());
    for (const QDate day : {today, today.addDays(-1)}) {
        const auto found = stats.days.constFind(day);
        if (found != stats.days.cend() && found->total.count >= 1)
            pending_.insert(Stats::keyFormat().text(day));
    }
    savePending();

    connect(&statistics_, &SyncedStatistics::daysChanged, this, &StatsSync::changed);
    // The data folder deleted: both files went with it, and are written again, into the folder
    // held in its stead or, while none is, into none (they wait for their retries).
    platform::folders::TakenUp::followFilesOf(platform::folders::TakenUp::Root::Data, this, [this] {
        savePending();
        if (!others_.isEmpty())
            saveOthers();
    });
    account_.watchState(this, [this](const AccountState &state) {
        // Handled from the event loop, like every later change of the account.
        QMetaObject::invokeMethod(
            this, [this, state] { accountChanged(state); }, Qt::QueuedConnection);
    });
    readTimer_.start();
}

void StatsSync::changed(const QSet<QString> &dayKeys)
{
    if (!started_)
        return;
    for (const QString &key : dayKeys) {
        ++version_[key];
        pending_.insert(key);
    }
    savePending();
    scheduleFlush();
}

void StatsSync::scheduleFlush()
{
    // A burst of changes gives one upload, 3 s after its first change.
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void StatsSync::accountChanged(const AccountState &state)
{
    switch (state.kind) {
    case AccountState::Kind::signedOut:
        connected_ = false;
        others_.clear();
        statistics_.setOthers({});
        QFile::remove(stats_sync_files::othersPath());
        store::WriteRetries::drop(stats_sync_files::othersPath());
        return;
    case AccountState::Kind::checking:
        connected_ = false;
        return;
    case AccountState::Kind::connected:
        if (connected_)
            return;
        connected_ = true;
        if (!backfilled_)
            backfill();
        QCoro::connect(tick(), this, [] {});
        return;
    }
}

void StatsSync::backfill()
{
    const QDate lowerBound = Report::cal().day(clock_.now()).addDays(-399);
    const Stats stats = statistics_.current();
    for (auto it = stats.days.lowerBound(lowerBound); it != stats.days.cend(); ++it)
        pending_.insert(Stats::keyFormat().text(it.key()));
    backfilled_ = true;
    savePending();
}

void StatsSync::savePending()
{
    const QString path = stats_sync_files::pendingPath();
    keep(path, stats_sync_files::writePending(path, {pending_, backfilled_}));
}

void StatsSync::saveOthers()
{
    const QString path = stats_sync_files::othersPath();
    keep(path, stats_sync_files::writeOthers(path, others_));
}

void StatsSync::keep(const QString &path, bool written)
{
    // With the data folder refused for the run, nothing is written and nothing is retried.
    if (!path.isEmpty())
        retries_->report(
            path, written, QStringLiteral("statistiques partagées non enregistrées, gardées en mémoire"));
}

void StatsSync::writeIfFailing()
{
    if (store::WriteRetries::failing(stats_sync_files::pendingPath()))
        savePending();
    if (store::WriteRetries::failing(stats_sync_files::othersPath()))
        saveOthers();
}

QCoro::Task<> StatsSync::tick()
{
    QPointer<StatsSync> self(this);
    if (!connected_)
        co_return;
    if (!pending_.isEmpty()) {
        co_await flush();
        if (!self)
            co_return;
    }
    co_await read();
}

QCoro::Task<> StatsSync::flush()
{
    QPointer<StatsSync> self(this);
    if (sending_) {
        again_ = true;
        co_return;
    }
    if (!connected_ || pending_.isEmpty())
        co_return;
    sending_ = true;

    QStringList keys(pending_.begin(), pending_.end());
    std::sort(keys.begin(), keys.end(), std::greater<>());
    bool accepted = false;
    for (const QString &key : std::as_const(keys)) {
        const auto day = Stats::keyFormat().parse(key);
        if (!day) {
            pending_.remove(key);
            continue;
        }
        const qint64 sentVersion = version_.value(key, 0);
        const Sent outcome = co_await post(key, statistics_.current().numbers(*day));
        if (!self)
            co_return;
        if (outcome == Sent::retry)
            break;
        accepted = accepted || outcome == Sent::sent;
        // A day that changed while its numbers were in flight goes again next time.
        if (version_.value(key, 0) == sentVersion)
            pending_.remove(key);
    }
    savePending();
    sending_ = false;

    if (accepted) {
        co_await read();
        if (!self)
            co_return;
    }
    if (again_) {
        again_ = false;
        scheduleFlush();
    }
    Q_EMIT flushFinished();
}

QCoro::Task<StatsSync::Sent> StatsSync::post(QString dayKey, DayNumbers numbers)
{
    QPointer<StatsSync> self(this);
    QJsonObject hours;
    for (auto it = numbers.heures.cbegin(); it != numbers.heures.cend(); ++it)
        hours.insert(it.key(), day_numbers::hourToJson(it.value()));
    const QJsonObject body{
        {QStringLiteral("p_app"), QStringLiteral("parlio")},
        {QStringLiteral("p_device_hash"), Device::hash()},
        {QStringLiteral("p_jour"), dayKey},
        {QStringLiteral("p_mots"), numbers.mots},
        {QStringLiteral("p_dictees"), numbers.dictees},
        {QStringLiteral("p_secondes"), numbers.secondes},
        {QStringLiteral("p_heures"), hours},
    };
    const QString path = QStringLiteral("rest/v1/rpc/poser_stats_jour");

    // The token, and its renewal after a 401, as every request for the user has them; no
    // token (signed out) waits for the next round without a word.
    const std::optional<BackendAnswer> sent = co_await account_.sendForUser(path, {}, body);
    if (!self || !sent)
        co_return Sent::retry;
    const BackendAnswer &answer = *sent;
    if (!answer.reached) {
        logStatsSync(QStringLiteral("serveur injoignable, ") + QString::number(pending_.size())
            + QStringLiteral(" jour(s) en attente"));
        co_return Sent::retry;
    }
    if (answer.status < 200 || answer.status > 299) {
        logStatsSync(QStringLiteral("envoi du ") + dayKey + QStringLiteral(" refusé (HTTP ")
            + QString::number(answer.status) + QStringLiteral("), réessai plus tard"));
        co_return Sent::retry;
    }
    if (answer.tooLarge) {
        logStatsSync(QStringLiteral("envoi du ") + dayKey + QStringLiteral(" : réponse trop longue"));
        co_return Sent::retry;
    }
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    const QJsonValue ok = document.object().value(QStringLiteral("ok"));
    const QJsonValue reason = document.object().value(QStringLiteral("raison"));
    if (!document.isObject() || !ok.isBool()
        || !(reason.isUndefined() || reason.isNull() || reason.isString())) {
        logStatsSync(QStringLiteral("envoi du ") + dayKey + QStringLiteral(" : réponse illisible"));
        co_return Sent::retry;
    }
    if (ok.toBool())
        co_return Sent::sent;
    const QString why = reason.isString() ? reason.toString() : QStringLiteral("?");
    logStatsSync(QStringLiteral("envoi du ") + dayKey + QStringLiteral(" refusé : ") + why);
    // These reasons mean the backend will never take this day as it is.
    if (reason.isString()
        && (why == QStringLiteral("jour") || why == QStringLiteral("quantite")
            || why == QStringLiteral("heures")))
        co_return Sent::dropped;
    co_return Sent::retry;
}

QCoro::Task<> StatsSync::read()
{
    QPointer<StatsSync> self(this);
    if (!connected_ || reading_)
        co_return;
    reading_ = true;

    const std::optional<QString> token = co_await account_.relayToken(false);
    if (!self)
        co_return;
    if (token) {
        const QJsonObject body{{QStringLiteral("p_app"), QStringLiteral("parlio")},
            {QStringLiteral("p_device_hash"), Device::hash()}};
        const BackendAnswer answer = co_await Backend::send(
            Backend::request(QStringLiteral("rest/v1/rpc/lire_stats_autres"), {}, body, token));
        if (!self)
            co_return;
        if (!answer.reached) {
            logStatsSync(QStringLiteral("lecture : serveur injoignable"));
        } else if (answer.status < 200 || answer.status > 299) {
            logStatsSync(QStringLiteral("lecture refusée (HTTP ") + QString::number(answer.status) + u')');
        } else if (answer.tooLarge) {
            logStatsSync(QStringLiteral("lecture : réponse trop longue"));
        } else if (const auto rows = RemoteDay::listFromJson(answer.body); !rows) {
            logStatsSync(QStringLiteral("lecture : réponse illisible"));
        } else if (connected_) {
            // A sign-out during the request drops the rows.
            others_ = *rows;
            statistics_.setOthers(*rows);
            saveOthers();
        }
    }
    reading_ = false;
    Q_EMIT readFinished();
}
