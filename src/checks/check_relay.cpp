// --relaytest: what Parlio sends to the backend and how it reads the answers, without a
// signed-in account. Observations only; the exit code is 0 whatever the backend says.
// The check changes no account: its sign-in uses an address of the reserved ".invalid"
// domain, which no backend, the local one included, makes an account for; and a token in
// an answer is printed only as its length and a short hash.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/relay_words.h"

#include "account/account.h"
#include "account/backend.h"
#include "account/device.h"
#include "audio/relay/relay.h"
#include "platform/bounded_reply.h"
#include "platform/clock.h"
#include "store/dictation.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace checks {

namespace {

// Refused by every backend; sent, never printed.
const QString invalidToken = QStringLiteral("jeton-invalide-du-relais");
// The timeout given to both relay requests built in `relayCheck`.
constexpr std::chrono::seconds timeout{20};

// The body as UTF-8 text; empty when it is not UTF-8.
QString utf8OrEmpty(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // `hasError` reports an invalid sequence anywhere in the input. So a body with a single bad
    // byte gives an empty string, not a partial text.
    return decoder.hasError() ? QString() : text;
}

// A token as its length and the first eight hexadecimal digits of its SHA-256: enough to
// tell two tokens apart, never enough to use one.
QString tokenTrace(const QString &token)
{
    // The eight hexadecimal digits are the first four bytes of the digest. A token of n characters
    // prints as "<jeton : n caractères, " followed by those digits and ">".
    return QStringLiteral("<jeton : ") + QString::number(token.size()) + QString::fromUtf8(" caractères, ")
        + QString::fromLatin1(
            QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().left(8))
        + u'>';
}

// "access_token", "refresh_token", "token", "provider_token"…; not "token_type".
bool namesAToken(const QString &key)
{
    // Three tests: exactly "token" in any case, "_token" at the end in any case, or "Token" at the
    // end with its case kept. So "accessToken" matches, but "token_type" and "tokens" do not.
    return key.compare(QStringLiteral("token"), Qt::CaseInsensitive) == 0
        || key.endsWith(QStringLiteral("_token"), Qt::CaseInsensitive)
        || key.endsWith(QStringLiteral("Token"));
}

// Every string under a key that names a token, at any depth, replaced by its trace.
QJsonValue withoutTokens(const QJsonValue &value)
{
    // Each item of an array is cleaned in turn, so objects nested inside arrays have their tokens
    // traced too.
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(withoutTokens(item));
        return array;
    }
    // Any other scalar, including a string under an ordinary key, is kept as it is.
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto field = object.begin(); field != object.end(); ++field) {
        // A token key whose value is not a string, such as an object, is recursed into rather than
        // traced. Tokens nested below it are still caught.
        if (namesAToken(field.key()) && field.value().isString())
            field.value() = tokenTrace(field.value().toString());
        else
            field.value() = withoutTokens(field.value());
    }
    return object;
}

// The answer's body as it may be printed: JSON with its tokens traced; any other body
// whole, unless it holds a token-like key, in which case only its length.
QString printableBody(const QByteArray &body)
{
    // `fromJson` gives a null document for text that is not JSON. Such a body therefore fails both
    // shape tests and falls through to the text path.
    const QJsonDocument json = QJsonDocument::fromJson(body);
    if (json.isObject())
        return QString::fromUtf8(
            QJsonDocument(withoutTokens(json.object()).toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(
            QJsonDocument(withoutTokens(json.array()).toArray()).toJson(QJsonDocument::Compact));
    const QString text = utf8OrEmpty(body);
    // Any mention of "token", in any case, hides the whole body. For example, a 1234-byte error
    // page that mentions a token prints as "<1234 octets>".
    if (text.contains(QStringLiteral("token"), Qt::CaseInsensitive))
        return QStringLiteral("<") + QString::number(body.size()) + QStringLiteral(" octets>");
    return text;
}

// Why a request got no answer, in the check's own language.
QString unreachedCause(QNetworkReply::NetworkError error)
{
    // Errors not listed below print their numeric value after "erreur réseau".
    switch (error) {
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return QStringLiteral("adresse du service absente ou invalide");
    case QNetworkReply::ConnectionRefusedError:
        return QString::fromUtf8("connexion refusée");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("serveur introuvable");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QString::fromUtf8("pas de réponse à temps");
    case QNetworkReply::RemoteHostClosedError:
        return QString::fromUtf8("connexion fermée par le serveur");
    case QNetworkReply::SslHandshakeFailedError:
        return QString::fromUtf8("connexion chiffrée refusée");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return QString::fromUtf8("réseau indisponible");
    default:
        return QStringLiteral("erreur réseau ") + QString::number(int(error));
    }
}

// Prints a request without its secrets. The apikey is named only when it equals the configured
// public key, and Authorization is shown only as its scheme.
void show(const QString &label, const QNetworkRequest &request)
{
    printLine(QStringLiteral("REQUÊTE ") + label + QStringLiteral(" : POST ") + request.url().toString());
    const QByteArray key = request.rawHeader("apikey");
    const QByteArray authorization = request.rawHeader("Authorization");
    // Stays "?" when an Authorization header is present but does not start with "Bearer ".
    QString bearer = QStringLiteral("?");
    if (!request.hasRawHeader("Authorization"))
        bearer = QStringLiteral("absent");
    else if (authorization.startsWith("Bearer "))
        bearer = QStringLiteral("Bearer <jeton>");
    // An empty key prints "?" even when it equals the configured key.
    printLine(QStringLiteral("  apikey=")
        + (!key.isEmpty() && key == Backend::config().key ? QStringLiteral("clé publique")
                                                          : QStringLiteral("?"))
        + QStringLiteral(" · Authorization=") + bearer + QStringLiteral(" · Content-Type=")
        + QString::fromUtf8(request.rawHeader("Content-Type")));
}

QCoro::Task<> send(QString label, BackendCall call)
{
    // The reply is released by `deleteLater` on every `co_return`, so it is deleted from the event
    // loop rather than inside this coroutine.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        Backend::net().post(call.request, call.body), [](QNetworkReply *r) { r->deleteLater(); });
    platform::BoundedReply bounded(*reply, call.maxAnswerBytes);
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked first, so that a body over the cap is never printed, even when an HTTP status came
    // back.
    if (bounded.tooLarge()) {
        printLine(QStringLiteral("RÉPONSE ") + label + QStringLiteral(" : HTTP ")
            + QString::number(status.toInt()) + QStringLiteral(" · ")
            + RelayFailure::oversizedAnswer().message());
        co_return;
    }
    // Only a reply with no HTTP status and an error counts as unreached. A 403 or 502 still has a
    // status and goes on to print its body.
    if (!status.isValid() && reply->error() != QNetworkReply::NoError) {
        printLine(QStringLiteral("RÉPONSE ") + label + QStringLiteral(" : injoignable (")
            + unreachedCause(reply->error()) + QLatin1Char(')'));
        co_return;
    }
    // 0 stands for a reply that finished with neither a status nor an error.
    const int code = status.isValid() ? status.toInt() : 0;
    const QByteArray body = bounded.takeBody();
    printLine(QStringLiteral("RÉPONSE ") + label + QStringLiteral(" : HTTP ") + QString::number(code)
        + QStringLiteral(" · ") + printableBody(body).left(200));
    // Only requests aimed at the relay's address are decoded. The sign-in request is printed but
    // not decoded.
    if (call.request.url() == Relay::address())
        printLine(QStringLiteral("  décodé : ") + decodedForm(Relay::decode(code, body)));
}

Dictation failedRecord(const QDateTime &date, const QString &reason)
{
    Dictation record;
    record.date = date;
    // Every record built here lasts 60 seconds.
    record.seconds = 60;
    record.status = QStringLiteral("failed");
    record.failure = reason;
    return record;
}

QString reasonOf(const RelayFailure &failure)
{
    // The daily limit maps to a fixed code, while any other failure keeps its message.
    // `historyLines` uses these reasons in the labels it prints.
    return failure == RelayFailure::dailyLimit() ? QStringLiteral("plafond_jour") : failure.message();
}

void decodingLines()
{
    // Five canned answers that show decoding without any network traffic. Two 403 bodies, a 413, a
    // 502 and one 200 with a text.
    const QList<std::pair<int, QByteArray>> answers{{403, R"({"erreur":"plafond_jour"})"},
        {403, R"({"erreur":"non_connecte"})"}, {413, "{}"}, {502, "{}"}, {200, R"({"texte":"Bonjour."})"}};
    for (const auto &[status, body] : answers) {
        printLine(QStringLiteral("DÉCODAGE ") + QString::number(status) + QLatin1Char(' ')
            + QString::fromUtf8(body) + QStringLiteral(" → ") + decodedForm(Relay::decode(status, body)));
    }
}

void historyLines()
{
    const auto limit = Relay::decode(403, R"({"erreur":"plafond_jour"})");
    // The limit answer should decode as a failure. If it decoded as a success, the reason would
    // stay empty.
    const QString limitReason = limit ? QString() : reasonOf(limit.failure());
    // A fixed UTC instant, so that the limit's reset time and the labels printed for it are the
    // same on every run.
    const QDateTime date = QDateTime::fromString(QStringLiteral("2026-10-19T22:35:00Z"), Qt::ISODate);
    const Dictation atLimit = failedRecord(date, limitReason);
    printLine(QStringLiteral("HISTORIQUE plafond_jour (raison ") + limitReason + QStringLiteral(", reset ")
        + Dictation::limitReset(date).toUTC().toString(Qt::ISODate) + QStringLiteral(") : avant « ")
        + atLimit.failedLabel(date) + QStringLiteral(" » · après « ")
        + atLimit.failedLabel(date.addSecs(7200)) + QStringLiteral(" »"));

    // The offline and dismissed records use the real clock, with "now" serving as both their date
    // and the moment they are labelled.
    const QDateTime now = platform::Clock::system().now();
    const QString offlineReason = reasonOf(RelayFailure::offline());
    printLine(QStringLiteral("HISTORIQUE hors ligne (raison ") + offlineReason + QStringLiteral(") : « ")
        + failedRecord(now, offlineReason).failedLabel(now) + QStringLiteral(" »"));

    // A dismissed record with no failure reason, to show its label.
    Dictation dismissed;
    dismissed.date = now;
    dismissed.seconds = 60;
    dismissed.status = QStringLiteral("dismissed");
    printLine(QStringLiteral("HISTORIQUE annulée : « ") + dismissed.failedLabel(now) + QStringLiteral(" »"));
}

} // namespace

// First builds and prints two relay requests and local decodings without the network, then sends
// four requests. Returns 0 whatever the backend answers.
QCoro::Task<int> relayCheck()
{
    // The device fingerprint appears in the text body, where it is masked before printing. Only
    // its length is shown further down.
    const QString fingerprint = Device::hash();

    RelayTextBody text;
    text.system = QStringLiteral("Réponds OK.");
    text.texte = QStringLiteral("test");
    text.modele = QStringLiteral("rapide");
    text.effort = QStringLiteral("low");
    const BackendCall textCall = Relay::textRequest(invalidToken, text, timeout);
    show(QStringLiteral("relais texte"), textCall.request);
    printLine(QStringLiteral("  corps : ")
        + QString::fromUtf8(textCall.body).replace(fingerprint, QStringLiteral("<empreinte>")));

    RelayAudio audio;
    // Four arbitrary bytes, not real audio. They are valid UTF-8, so the multipart body below
    // still decodes as text.
    audio.bytes = QByteArray("\x00\x01\x02\x03", 4);
    audio.filename = QStringLiteral("test.m4a");
    audio.seconds = 1;
    audio.language = QStringLiteral("fr");
    audio.vocabulary = QStringLiteral("Nimbo");
    const BackendCall audioCall = Relay::audioRequest(invalidToken, audio, timeout);
    show(QStringLiteral("relais audio"), audioCall.request);

    QStringList fields;
    // The multipart body is split on CRLF, and only its Content-Disposition lines are kept. Their
    // common prefix is removed, leaving just each field's own parameters.
    for (const QString &line : utf8OrEmpty(audioCall.body).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("Content-Disposition")))
            fields.append(QString(line).remove(QStringLiteral("Content-Disposition: form-data; ")));
    }
    printLine(QStringLiteral("  champs : ") + fields.join(QStringLiteral(" | ")));

    printLine(QStringLiteral("EMPREINTE : ") + QString::number(fingerprint.size())
        + QStringLiteral(" caractères hexadécimaux"));
    // 0.9.0 against 0.10.0 tells numeric order from text order. Equal versions check that the
    // comparison is strict.
    printLine(QStringLiteral("VERSIONS : 0.9.0<0.10.0 ")
        + truth(Account::isOlder(QStringLiteral("0.9.0"), QStringLiteral("0.10.0")))
        + QStringLiteral(" · 0.9.0<0.9.0 ")
        + truth(Account::isOlder(QStringLiteral("0.9.0"), QStringLiteral("0.9.0"))));

    decodingLines();
    historyLines();

    // Four requests the backend must refuse, one after the other.
    BackendCall withoutToken = textCall;
    // Sends the text request again with its Authorization value emptied, while keeping every other
    // header and the body.
    withoutToken.request.setRawHeader("Authorization", QByteArray());
    // Each send is awaited before the next starts, so the four answers print in the order sent.
    co_await send(QStringLiteral("relais texte sans jeton"), withoutToken);
    co_await send(QStringLiteral("relais texte jeton invalide"), textCall);
    co_await send(QStringLiteral("relais audio jeton invalide"), audioCall);
    // An address in the reserved ".invalid" domain with a wrong password, so that the sign-in is
    // refused.
    const BackendCall login = Backend::login(
        QStringLiteral("personne@parlio-inconnu.invalid"), QStringLiteral("mauvais-mot-de-passe"));
    co_await send(QStringLiteral("connexion email inconnu"), login);
    co_return 0;
}

int runRelayCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    // `waitFor` runs an event loop until the coroutine ends and returns its result.
    return QCoro::waitFor(relayCheck());
}

} // namespace checks
