// --relaytest run in the test's process: it never becomes the local backend's account,
// prints a token only as its length and a short hash, and says in French why a backend
// was not reached.
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "account/backend.h"
#include "localbackend/local_backend.h"

#include "fakes/fake_backend.h"
#include "support/temp_home.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <qcorotask.h>

namespace {

// Path the fake backend answers sign-in on; the second test scripts a 200 here and then reads that
// answer back under the "connexion email inconnu" label.
const QString signInPath = QStringLiteral("auth/v1/token");

// The check's printed lines, collected for the length of a test.
class PrintedLines {
public:
    // Routes every line the check prints into `lines` for as long as this object lives; the sink
    // captures `this`, which is why copying is deleted below, since a copy would leave the sink
    // writing into the original.
    PrintedLines()
    {
        checks::setLineSink([this](const QString &line) { lines.append(line); });
    }
    // Clearing the sink on destruction keeps a later check's printing from reaching a destroyed
    // object.
    ~PrintedLines() { checks::setLineSink(nullptr); }
    PrintedLines(const PrintedLines &) = delete;
    PrintedLines &operator=(const PrintedLines &) = delete;

    // Returns what follows the first line starting "RÉPONSE <label> : ", e.g. "RÉPONSE connexion
    // email inconnu : HTTP 400 · …" gives "HTTP 400 · …"; an empty string when no line matches, so
    // a missing label fails the startsWith or equality checks instead of crashing.
    QString answerTo(const QString &label) const
    {
        const QString start = QStringLiteral("RÉPONSE ") + label + QStringLiteral(" : ");
        for (const QString &line : lines) {
            if (line.startsWith(start))
                return line.mid(start.size());
        }
        return {};
    }

    QStringList lines;
};

// A real local backend in a temporary folder: the check's sign-in probe must be refused with HTTP
// 400 and create no account file, while a real login afterwards still succeeds and writes it.
TEST(RelayCheckInProcess, LeavesAFreshLocalBackendWithoutAnAccount)
{
    const QString folder = test_support::tempHome() + QStringLiteral("/backend-local");
    localbackend::LocalBackend::Options options;
    options.dataDir = folder;
    localbackend::LocalBackend backend(options);
    ASSERT_TRUE(backend.start());
    // The backend only has a port once start() has succeeded, so the URL is built after it.
    const QUrl url(QStringLiteral("http://127.0.0.1:") + QString::number(backend.port()));
    Backend::configure({url, QByteArrayLiteral("local")});

    PrintedLines out;
    EXPECT_EQ(QCoro::waitFor(checks::relayCheck()), 0);
    EXPECT_TRUE(
        out.answerTo(QStringLiteral("connexion email inconnu")).startsWith(QStringLiteral("HTTP 400 · ")))
        << out.lines.join(u'\n').toStdString();
    // compte.json only appears once an account exists, so its absence shows the check's probe did
    // not make one.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/compte.json")));

    // The computer's own account is still the user's to make.
    const BackendAnswer mine = QCoro::waitFor(
        Backend::send(Backend::login(QStringLiteral("moi@exemple.fr"), QStringLiteral("mon-mot-de-passe"))));
    EXPECT_EQ(mine.status, 200);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/compte.json")));
}

// Tokens must never appear whole in the output, only as their length and the first 8 hex digits of
// their SHA-256.
TEST(RelayCheckInProcess, ShowsATokenOnlyAsItsLengthAndAShortHash)
{
    const QString access = QStringLiteral("acces-9f3c2b7e1d0a4f6b8c5e2d1a0b9c8d7e");
    const QString refresh = QStringLiteral("renouveau-4a5b6c7d8e9f");
    fakes::FakeBackend backend;
    backend.setAnswer(signInPath,
        loopback_http::HttpAnswer::json(200,
            QJsonObject{{QStringLiteral("access_token"), access}, {QStringLiteral("refresh_token"), refresh},
                {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u-1")}}}}));
    Backend::configure({backend.url(), QByteArrayLiteral("cle-publique-de-test")});

    PrintedLines out;
    EXPECT_EQ(QCoro::waitFor(checks::relayCheck()), 0);
    const QString joined = out.lines.join(u'\n');
    EXPECT_FALSE(joined.contains(access)) << joined.toStdString();
    EXPECT_FALSE(joined.contains(refresh)) << joined.toStdString();
    // Rebuilds the masked form the check is expected to print; for the refresh token
    // "renouveau-4a5b6c7d8e9f" (22 characters) it gives "<jeton : 22 caractères, " followed by 8
    // hex digits and ">".
    const auto trace = [](const QString &token) -> QString {
        return QStringLiteral("<jeton : ") + QString::number(token.size())
            + QString::fromUtf8(" caractères, ")
            + QString::fromLatin1(
                QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().left(8))
            + u'>';
    };
    const QString answer = out.answerTo(QStringLiteral("connexion email inconnu"));
    EXPECT_TRUE(answer.startsWith(QStringLiteral("HTTP 200 · "))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("\"access_token\":\"") + trace(access) + u'"'))
        << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("\"refresh_token\":\"") + trace(refresh) + u'"'))
        << answer.toStdString();
    // Fields other than tokens, such as the user id, are printed as the backend sent them.
    EXPECT_TRUE(answer.contains(QStringLiteral("\"id\":\"u-1\""))) << answer.toStdString();
}

// A backend not reached is told in French, never in the network library's English.
struct Unreached {
    // Backend address for the case; the empty one cannot be used at all.
    const char *url;
    // The French reason expected inside "injoignable (…)".
    const char *cause;
};

class RelayCheckUnreached : public ::testing::TestWithParam<Unreached> { };

TEST_P(RelayCheckUnreached, SaysWhyInFrench)
{
    // The key's value does not matter here since no request reaches a backend.
    Backend::configure({QUrl(QString::fromLatin1(GetParam().url)), QByteArrayLiteral("cle")});
    PrintedLines out;
    // The check still ends with 0 when nothing is reachable; the failure shows only in its
    // answers.
    EXPECT_EQ(QCoro::waitFor(checks::relayCheck()), 0);
    const QString expected = QStringLiteral("injoignable (") + QString::fromUtf8(GetParam().cause) + u')';
    // Every probe the check makes, text, audio and sign-in, must give the same French reason.
    for (const char *label : {"relais texte sans jeton", "relais texte jeton invalide",
             "relais audio jeton invalide", "connexion email inconnu"})
        EXPECT_EQ(out.answerTo(QString::fromUtf8(label)), expected) << label;
}

INSTANTIATE_TEST_SUITE_P(Causes, RelayCheckUnreached,
    ::testing::Values(Unreached{"", "adresse du service absente ou invalide"},
        // Nothing listens on the discard port of this machine.
        Unreached{"http://127.0.0.1:9", "connexion refusée"}));

} // namespace
