/*
 * Sets up the relay on a FakeBackend. The constructor points Backend at the fake server, installs
 * a new shared Account and signs it in synchronously against a one-shot token answer. It then
 * installs a handler that numbers each later token. Static builders produce the relay's JSON
 * answers, and the readers filter recorded relay requests by method. form and field parse
 * multipart bodies, and normalisedBody masks the random boundary. The destructor uninstalls the
 * account.
 */
#include "fakes/fake_relay.h"

#include "account/account.h"
#include "account/backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QThread>

#include <qcorotask.h>

namespace fakes {

const QString FakeRelay::path = QStringLiteral("functions/v1/nimbo-ia");
const QString FakeRelay::tokenPath = QStringLiteral("auth/v1/token");

namespace {

ScriptedAnswer tokens(const QString &access, const QString &refresh)
{
    return ScriptedAnswer::json(200,
        QJsonObject{{QStringLiteral("access_token"), access}, {QStringLiteral("refresh_token"), refresh},
            {QStringLiteral("expires_in"), 3600}});
}

// Takes everything after "boundary=" to the end of the header, for example "multipart/form-data;
// boundary=abc" gives "abc"; it returns empty when absent.
QByteArray boundaryOf(const RecordedRequest &request)
{
    const QByteArray type = request.header("Content-Type");
    const QByteArray marker = "boundary=";
    const qsizetype at = type.indexOf(marker);
    return at < 0 ? QByteArray() : type.mid(at + marker.size());
}

} // namespace

FakeRelay::FakeRelay()
{
    Backend::configure({server.url(), QByteArrayLiteral("publishable-test-key")});
    auto account = std::make_unique<Account>(&store_, &clock_);
    Account *signingIn = account.get();
    Account::install(std::move(account));
    // Queued rather than standing, so that only the login's token request consumes it; later token
    // requests reach the handler installed below.
    server.queueAnswer(tokenPath, tokens(QStringLiteral("A1"), QStringLiteral("R1")));
    // Blocks until the login finishes, so the account is signed in when the constructor returns.
    QCoro::waitFor(signingIn->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
    // Every renewal hands out the next token.
    server.setHandler(tokenPath, [this](const RecordedRequest &) {
        ++renewals_;
        // Runs on the server's thread. The first renewal makes renewals_ 1 and hands out
        // "A2"/"R2"; the second hands out "A3"/"R3".
        return tokens(u'A' + QString::number(renewals_ + 1), u'R' + QString::number(renewals_ + 1));
    });
    // Drops the login's requests so tests see only their own.
    server.clearRequests();
}

FakeRelay::~FakeRelay()
{
    Account::install(nullptr);
}

ScriptedAnswer FakeRelay::text(const QString &texte, std::chrono::milliseconds delay)
{
    return ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("texte"), texte}}, delay);
}

ScriptedAnswer FakeRelay::timed(const QString &texte, const QJsonArray &segments)
{
    return ScriptedAnswer::json(
        200, QJsonObject{{QStringLiteral("texte"), texte}, {QStringLiteral("segments"), segments}});
}

// "erreur" is omitted when empty and "statut" only appears when given, so failure(502) answers
// status 502 with an empty object.
ScriptedAnswer FakeRelay::failure(int status, const QString &erreur, std::optional<int> statut)
{
    QJsonObject body;
    if (!erreur.isEmpty())
        body.insert(QStringLiteral("erreur"), erreur);
    if (statut)
        body.insert(QStringLiteral("statut"), *statut);
    return ScriptedAnswer::json(status, body);
}

QList<RecordedRequest> FakeRelay::posts() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests(path)) {
        if (request.method == "POST")
            found.append(request);
    }
    return found;
}

int FakeRelay::warmUps() const
{
    int n = 0;
    for (const RecordedRequest &request : server.requests(path))
        n += request.method == "OPTIONS";
    return n;
}

bool FakeRelay::waitForPosts(int n, std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    while (posts().size() < n) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void FakeRelay::signOut()
{
    Account::shared().signOut(std::nullopt, false);
}

QList<std::pair<QString, QByteArray>> FakeRelay::form(const RecordedRequest &request)
{
    QList<std::pair<QString, QByteArray>> fields;
    const QByteArray boundary = boundaryOf(request);
    if (boundary.isEmpty())
        return fields;
    const QByteArray separator = "--" + boundary + "\r\n";
    const QByteArray body = request.body;
    qsizetype at = body.indexOf(separator);
    while (at >= 0) {
        const qsizetype headStart = at + separator.size();
        const qsizetype headEnd = body.indexOf("\r\n\r\n", headStart);
        if (headEnd < 0)
            break;
        const QByteArray head = body.mid(headStart, headEnd - headStart);
        const qsizetype valueStart = headEnd + 4;
        // A value ends at the CRLF that precedes the next boundary line, and that CRLF is not part
        // of the value.
        const qsizetype next = body.indexOf(QByteArray("\r\n--" + boundary), valueStart);
        if (next < 0)
            break;
        const qsizetype nameAt = head.indexOf("name=\"") + 6;
        const QByteArray name = head.mid(nameAt, head.indexOf('"', nameAt) - nameAt);
        fields.append({QString::fromUtf8(name), body.mid(valueStart, next - valueStart)});
        // Skipping the CRLF finds the next "--boundary\r\n". The closing "--boundary--" does not
        // match the separator, which ends the loop. For "--b\r\n…name=\"x\"\r\n\r\nv\r\n--b--",
        // this gives one field ("x", "v").
        at = body.indexOf(separator, next + 2);
    }
    return fields;
}

QByteArray FakeRelay::field(const RecordedRequest &request, const QString &name)
{
    // Returns the first field with that name, or empty bytes when none matches.
    for (const auto &[key, value] : form(request)) {
        if (key == name)
            return value;
    }
    return {};
}

QByteArray FakeRelay::normalisedBody(const RecordedRequest &request)
{
    QByteArray body = request.body;
    const QByteArray boundary = boundaryOf(request);
    // Every occurrence in the body is replaced; the Content-Type header is left as it is.
    if (!boundary.isEmpty())
        body.replace(boundary, QByteArrayLiteral("nimbo-BOUNDARY"));
    return body;
}

} // namespace fakes
