/*
 * Serves the local backend over a loopback HTTP server in two stages. First `State::plan` looks
 * only at the headers and decides whether a request is answered at once, read with a small body
 * cap, or given the large upload cap. Then `LocalBackend::answer` routes the request by path and
 * method. Sign-ins pass through the throttle and the `LocalAccount` before `TokenBook` issues a
 * session; renewal, logout and every authenticated call go through the `TokenBook`. Statistics go
 * to `StatsRows`, and multipart relay requests go to `RelayTranscriber`. `start` must run before
 * `port` gives anything but 0.
 */
#include "localbackend/local_backend.h"

#include "audio/local/speech_engine.h"
#include "localbackend/local_account.h"
#include "localbackend/local_backend_log.h"
#include "localbackend/relay_transcriber.h"
#include "localbackend/sign_in_throttle.h"
#include "localbackend/stats_rows.h"
#include "localbackend/token_book.h"
#include "loopback_http/loopback_http_server.h"
#include "loopback_http/loopback_peer.h"
#include "platform/folders.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace localbackend {

namespace {

using loopback_http::HttpAnswer;
using loopback_http::HttpRequest;

// The error shape of the sign-in endpoints: `error_code`, `msg`, and the HTTP status repeated as
// `code`.
HttpAnswer authError(int status, const QString &code, const QString &message)
{
    return HttpAnswer::json(status,
        QJsonObject{{QStringLiteral("error_code"), code}, {QStringLiteral("msg"), message},
            {QStringLiteral("code"), status}});
}

// Relay errors carry their code under "erreur", added to any extra fields in `more`; an "erreur"
// already in `more` is overwritten.
HttpAnswer relayError(int status, const QString &code, const QJsonObject &more = {})
{
    QJsonObject body = more;
    body.insert(QStringLiteral("erreur"), code);
    return HttpAnswer::json(status, body);
}

// The largest body of a request made without a token (a sign-in, a renewal).
constexpr qulonglong smallBodyBytes = 64 * 1024;

// The body is cleared so that the 204 carries none.
HttpAnswer noContent()
{
    HttpAnswer answer;
    answer.status = 204;
    answer.body.clear();
    return answer;
}

// The session shape the client reads: both tokens as Latin-1 text, their lifetime in `expires_in`,
// and the user's id and address.
HttpAnswer sessionAnswer(const TokenBook::Tokens &tokens, const QString &userId, const QString &email)
{
    return HttpAnswer::json(200,
        QJsonObject{{QStringLiteral("access_token"), QString::fromLatin1(tokens.access)},
            {QStringLiteral("refresh_token"), QString::fromLatin1(tokens.refresh)},
            {QStringLiteral("token_type"), QStringLiteral("bearer")},
            {QStringLiteral("expires_in"), tokens.expiresIn},
            {QStringLiteral("user"),
                QJsonObject{{QStringLiteral("id"), userId}, {QStringLiteral("email"), email}}}});
}

// The largest upload of the signed-in user (a meeting's recording).
constexpr std::size_t localUploadBytes = std::size_t{64} * 1024 * 1024;

// The one path that both `plan` and `answer` let through with a method other than POST.
const QString localRelayPath = QStringLiteral("/functions/v1/nimbo-ia");

// The four paths that `plan` lets read a small body; any other POST path gets 404 from its headers
// alone.
bool isLocalAuthPath(const QString &path)
{
    return path == QStringLiteral("/auth/v1/token") || path == QStringLiteral("/auth/v1/resend")
        || path == QStringLiteral("/auth/v1/verify") || path == QStringLiteral("/auth/v1/logout");
}

// Who a sign-in attempt comes from: the local user whose process holds the other end.
QString signInSourceOf(const HttpRequest &request)
{
    // Every attempt whose peer uid cannot be found shares the single source "inconnu" in the
    // throttle.
    const std::optional<unsigned> uid = loopback_http::peerUid(request.ends);
    return uid ? QStringLiteral("uid %1").arg(*uid) : QStringLiteral("inconnu");
}

} // namespace

// Everything the backend keeps. `server` is declared last, so it is destroyed before the parts its
// handlers use.
struct LocalBackend::State {
    Options options;
    LocalAccount account;
    TokenBook tokens;
    StatsRows stats;
    RelayTranscriber transcriber;
    SignInThrottle throttle;
    std::unique_ptr<loopback_http::LoopbackHttpServer> server;

    // Relies on declaration order: `options` is initialised first, so each later member can read
    // the moved-in values. Without a given loader, the real `SpeechEngineLoader` is made.
    explicit State(Options given)
        : options(std::move(given))
        , account(options.dataDir + QStringLiteral("/compte.json"))
        , tokens(options.dataDir + QStringLiteral("/jetons.json"), *options.clock)
        , stats(options.dataDir + QStringLiteral("/stats.json"), *options.clock)
        , transcriber(options.modelFile,
              options.loader ? options.loader : std::make_shared<audio::local::SpeechEngineLoader>(),
              options.findModel)
        , throttle(options.wrongPasswordPause)
    {
    }

    // Decides from its headers what becomes of a request, before any byte of its body is read
    // or set aside: any local process can reach this server, and only the user's own client
    // holds a token. Without a valid one a request gets no share of the upload allowance:
    // the relay's warm-up and every refusal are answered from the headers, and the sign-in
    // endpoints take a few words of JSON of their own. Called on the server's reading
    // thread: a token is checked in memory.
    loopback_http::RequestPlan plan(const HttpRequest &request) const
    {
        using loopback_http::RequestPlan;
        const QString &path = request.path;
        // The preflight needs no token, so it is answered before the token is checked.
        if (path == localRelayPath && request.method == "OPTIONS")
            return RequestPlan::answerNow(noContent());
        // The token is checked once here. The relay and RPC paths are the only ones that may read
        // a large body, and only with a valid token.
        const bool proven = user(request).has_value();
        if (path == localRelayPath || path.startsWith(QStringLiteral("/rest/v1/rpc/"))) {
            if (proven)
                return RequestPlan::upload(localUploadBytes, true);
            // RPC paths without a token get the same "JWT expired" shape the statistics handler
            // uses; the relay gets its own "non_connecte".
            if (path.startsWith(QStringLiteral("/rest/")))
                return RequestPlan::answerNow(HttpAnswer::json(
                    401, QJsonObject{{QStringLiteral("message"), QStringLiteral("JWT expired")}}));
            return RequestPlan::answerNow(relayError(401, QStringLiteral("non_connecte")));
        }
        // Past this point only the sign-in endpoints remain, and all of them are POST.
        if (request.method != "POST")
            return RequestPlan::answerNow(HttpAnswer::json(
                405, QJsonObject{{QStringLiteral("error"), QStringLiteral("method not allowed")}}));
        if (!isLocalAuthPath(path))
            return RequestPlan::answerNow(
                HttpAnswer::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}}));
        // A chunked body has no length to check in advance, so it is refused with 411 rather than
        // read.
        if (request.hasHeader("transfer-encoding"))
            return RequestPlan::answerNow(HttpAnswer::json(
                411, QJsonObject{{QStringLiteral("error"), QStringLiteral("length required")}}));
        // A missing or non-numeric length converts to 0 and passes this check. A declared 70 000
        // bytes is over 65 536, so it gets 413 here.
        if (request.header("content-length").toULongLong() > smallBodyBytes)
            return RequestPlan::answerNow(HttpAnswer::json(
                413, QJsonObject{{QStringLiteral("error"), QStringLiteral("body too large")}}));
        return RequestPlan::smallBody(smallBodyBytes, proven);
    }

    HttpAnswer signIn(const HttpRequest &request)
    {
        const QJsonObject body = request.json();
        // Trimmed and lower-cased here, the form `LocalAccount` compares. The password is taken
        // exactly as sent.
        const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
        const QString password = body.value(QStringLiteral("password")).toString();
        if (email.isEmpty() || password.isEmpty())
            return authError(
                400, QStringLiteral("validation_failed"), QStringLiteral("email and password required"));
        // When `options.signInSource` is set, it replaces the peer-uid source.
        const QString source = options.signInSource ? options.signInSource(request) : signInSourceOf(request);
        // With no turn, the answer is 429, before the account file is read or any hash derived.
        std::optional<SignInThrottle::Turn> turn = throttle.enter(source);
        if (!turn)
            return authError(
                429, QStringLiteral("over_request_rate_limit"), QStringLiteral("too many attempts"));
        // The reserved ".invalid" domain names no mailbox, so no account is ever made for it:
        // a check that signs in with such an address never becomes this computer's account.
        if (email.endsWith(QStringLiteral(".invalid"))) {
            // Reported as wrong to the throttle, so these attempts are paced like a wrong
            // password.
            turn->wrong();
            return authError(
                400, QStringLiteral("invalid_credentials"), QStringLiteral("invalid login credentials"));
        }
        // This may create the account: when no account file exists, any address and password that
        // reach this call become the account.
        const LocalAccount::SignIn outcome = account.signIn(email, password);
        switch (outcome.verdict) {
        case LocalAccount::Verdict::Created:
        case LocalAccount::Verdict::Accepted:
            break;
        case LocalAccount::Verdict::WrongPassword:
        case LocalAccount::Verdict::OtherAccount:
            turn->wrong();
            // Alike, so that an attempt does not tell which address this computer's account has.
            return authError(
                400, QStringLiteral("invalid_credentials"), QStringLiteral("invalid login credentials"));
        // A failing account file is not reported to the throttle as a wrong attempt.
        case LocalAccount::Verdict::Unavailable:
            return authError(
                500, QStringLiteral("unexpected_failure"), QStringLiteral("account file unavailable"));
        }
        // Tokens are issued only for `Created` or `Accepted`. A failure to keep them answers 500,
        // even if the account was just created by this call.
        const auto issued = tokens.issue(outcome.userId);
        if (!issued)
            return authError(500, QStringLiteral("unexpected_failure"), QStringLiteral("session not kept"));
        return sessionAnswer(*issued, outcome.userId, outcome.email);
    }

    HttpAnswer renew(const HttpRequest &request)
    {
        // A missing field gives an empty token, which is handed to `renew` like any other.
        const QByteArray refresh
            = request.json().value(QStringLiteral("refresh_token")).toString().toLatin1();
        const auto renewed = tokens.renew(refresh);
        if (!renewed)
            return authError(
                400, QStringLiteral("refresh_token_not_found"), QStringLiteral("invalid refresh token"));
        // The address comes from the account file, not from the token; an unreadable file puts an
        // empty email in the answer.
        const QString email = account.email();
        return sessionAnswer(renewed->second, renewed->first, email);
    }

    HttpAnswer token(const HttpRequest &request)
    {
        // The grant type comes from the query string, not the body: `?grant_type=password` signs
        // in and `?grant_type=refresh_token` renews.
        const QString grant = request.queryValue(QStringLiteral("grant_type"));
        if (grant == QStringLiteral("password"))
            return signIn(request);
        if (grant == QStringLiteral("refresh_token"))
            return renew(request);
        return authError(
            400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported grant type"));
    }

    // The user of the request's access token.
    std::optional<QString> user(const HttpRequest &request) const
    {
        // A missing or unknown bearer token gives no user. This is called from `plan` on the
        // reading thread and again from the handlers.
        return tokens.owner(request.bearerToken());
    }

    HttpAnswer statistics(const HttpRequest &request, bool upload)
    {
        // Checked again after `plan`: the token may have been revoked by a logout in between, and
        // `answer` can also be called directly.
        if (!user(request))
            return HttpAnswer::json(
                401, QJsonObject{{QStringLiteral("message"), QStringLiteral("JWT expired")}});
        // `put` stores the posted row for `poser_stats_jour`, and `others` reads for
        // `lire_stats_autres`; each returns the JSON that is answered.
        if (upload)
            return HttpAnswer::json(200, this->stats.put(request.json()));
        return HttpAnswer::json(200, this->stats.others(request.json()));
    }

    HttpAnswer relay(const HttpRequest &request)
    {
        // `plan` already answers OPTIONS from the headers; this covers a direct call to `answer`.
        if (request.method == "OPTIONS")
            return noContent();
        if (!user(request))
            return relayError(401, QStringLiteral("non_connecte"));
        if (!request.header("content-type").startsWith("multipart/")) {
            // Clean-up, translation, voice commands and the learner need the hosted language
            // model: refused, with the text as it came, so each caller falls back on it.
            return relayError(501, QStringLiteral("service_heberge"),
                QJsonObject{
                    {QStringLiteral("texte"), request.json().value(QStringLiteral("texte")).toString()}});
        }
        // A missing form field reads as an empty array, so an absent field and an empty value look
        // alike.
        const auto field = [&request](const char *name) {
            const auto found = request.formFields.find(QLatin1String(name));
            return found == request.formFields.end() ? QByteArray() : found->second;
        };
        RelayTranscriber::Request job;
        job.audio = field("fichier");
        if (job.audio.isEmpty())
            return relayError(400, QStringLiteral("fichier_absent"));
        // Only a non-blank language is set; otherwise the job keeps its default.
        if (const QString language = QString::fromUtf8(field("langue")).trimmed(); !language.isEmpty())
            job.language = language;
        job.vocabulary = QString::fromUtf8(field("vocabulaire")).trimmed();
        // Segments are asked for only when "horodatage" is exactly "1"; "true" or "yes" leave them
        // off.
        job.timestamps = field("horodatage") == "1";
        // `request.stop` is handed to the transcriber, whose `Stopped` failure is answered below
        // as "client_parti".
        auto outcome = transcriber.transcribe(job, request.stop);
        if (!outcome) {
            const RelayTranscriber::Failure &failure = outcome.failure();
            qCWarning(localBackendLog).noquote()
                << QStringLiteral("Parlio : transcription locale impossible : ") + failure.message;
            const QJsonObject message{{QStringLiteral("message"), failure.message}};
            // Each cause has its own code, so that Parlio can say what to do about it.
            switch (failure.kind) {
            case RelayTranscriber::Failure::Kind::AudioUnreadable:
                return relayError(422, QStringLiteral("audio_illisible"), message);
            case RelayTranscriber::Failure::Kind::NoModel:
                return relayError(503, QStringLiteral("modele_absent"), message);
            case RelayTranscriber::Failure::Kind::ModelLoading:
                return relayError(503, QStringLiteral("modele_en_chargement"), message);
            case RelayTranscriber::Failure::Kind::ModelUnreadable:
                return relayError(503, QStringLiteral("modele_illisible"), message);
            case RelayTranscriber::Failure::Kind::Busy:
                return relayError(503, QStringLiteral("occupe"), message);
            case RelayTranscriber::Failure::Kind::Engine:
                return relayError(500, QStringLiteral("moteur"), message);
            case RelayTranscriber::Failure::Kind::Stopped:
                return relayError(499, QStringLiteral("client_parti"), message);
            }
        }
        QJsonObject body{{QStringLiteral("texte"), outcome->text}};
        if (job.timestamps) {
            QJsonArray segments;
            for (const audio::local::EngineSegment &segment : outcome->segments) {
                // The segment times are converted to doubles as they are, and each segment's text
                // is trimmed.
                segments.append(QJsonObject{{QStringLiteral("debut"), double(segment.start)},
                    {QStringLiteral("fin"), double(segment.end)},
                    {QStringLiteral("texte"), segment.text.trimmed()}});
            }
            body.insert(QStringLiteral("segments"), segments);
        }
        return HttpAnswer::json(200, body);
    }
};

LocalBackend::LocalBackend(Options options)
    : state_(std::make_unique<State>(std::move(options)))
{
}

LocalBackend::~LocalBackend()
{
    // Stops serving before `State`, and the server inside it, are destroyed.
    stop();
}

bool LocalBackend::start()
{
    // The private folder is made before the server, so no request reaches a backend without a
    // place for its files.
    if (!platform::folders::ensurePrivateDir(state_->options.dataDir)) {
        qCWarning(localBackendLog).noquote()
            << QStringLiteral("Parlio : dossier du backend local impossible : ")
                + platform::folders::knownPath(state_->options.dataDir);
        return false;
    }
    // Both callbacks capture `this`; the destructor stops the server before `state_` goes.
    state_->server = std::make_unique<loopback_http::LoopbackHttpServer>(
        [this](const HttpRequest &request) { return answer(request); },
        loopback_http::LoopbackHttpServer::Options{.port = state_->options.port,
            .plan = [this](const HttpRequest &request) { return state_->plan(request); }});
    // False when the server cannot start, for example when the asked port cannot be bound.
    return state_->server->start();
}

void LocalBackend::stop()
{
    if (state_->server)
        state_->server->stop();
}

void LocalBackend::waitUntilStopped()
{
    if (state_->server)
        state_->server->waitUntilStopped();
}

quint16 LocalBackend::port() const
{
    // Answers 0 before `start` has made the server.
    return state_->server ? state_->server->port() : 0;
}

HttpAnswer LocalBackend::answer(const HttpRequest &request)
{
    const QString &path = request.path;
    // The same method rule as in `plan`, checked again because `answer` is public and can be
    // called directly.
    if (request.method != "POST" && path != localRelayPath)
        return HttpAnswer::json(
            405, QJsonObject{{QStringLiteral("error"), QStringLiteral("method not allowed")}});
    if (path == QStringLiteral("/auth/v1/token"))
        return state_->token(request);
    if (path == QStringLiteral("/auth/v1/resend"))
        // No e-mail leaves this machine: the local account is confirmed from its creation, so
        // there is never a code to send.
        return authError(
            400, QStringLiteral("email_provider_disabled"), QStringLiteral("no e-mail on a local backend"));
    // Always refused, since this backend never sends a code.
    if (path == QStringLiteral("/auth/v1/verify"))
        return authError(403, QStringLiteral("otp_expired"), QStringLiteral("no code was sent"));
    if (path == QStringLiteral("/auth/v1/logout")) {
        // Answers 204 whatever the token, including a missing or unknown one.
        state_->tokens.revoke(request.bearerToken());
        return noContent();
    }
    if (path == QStringLiteral("/rest/v1/rpc/poser_stats_jour"))
        return state_->statistics(request, true);
    if (path == QStringLiteral("/rest/v1/rpc/lire_stats_autres"))
        return state_->statistics(request, false);
    if (path == localRelayPath)
        return state_->relay(request);
    return HttpAnswer::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}});
}

} // namespace localbackend
