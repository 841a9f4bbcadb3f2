// The relay's wire format: the two request bodies and the reading of its answers.
#include "audio/relay/relay.h"

#include "account/device.h"
#include "audio/relay/relay_upload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUuid>

namespace {

QNetworkRequest postTo(const QString &token, const QByteArray &contentType, std::chrono::milliseconds timeout)
{
    QNetworkRequest request(Relay::address());
    // The caller's limit bounds both the wait for data and the whole exchange.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setRawHeader("apikey", Backend::config().key);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The answers are a few hundred bytes of JSON: compressing them (brotli, offered by
    // default) costs the relay and this side more time than it saves on the wire, on the
    // path between the key's release and the text.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

void addField(QByteArray &body, const QByteArray &boundary, const char *name, const QString &value)
{
    body += "--" + boundary + "\r\n";
    body += QByteArrayLiteral("Content-Disposition: form-data; name=\"") + name + "\"\r\n";
    body += "\r\n";
    body += value.toUtf8() + "\r\n";
}

bool given(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// A quotation mark or a line break in a file name would end the header line early.
QByteArray quotedFilename(const QString &filename)
{
    QByteArray name = filename.toUtf8();
    name.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return name;
}

} // namespace

QUrl Relay::address()
{
    QUrl url = Backend::url();
    if (!url.isValid())
        return {};
    QString base = url.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + QStringLiteral("/functions/v1/nimbo-ia"));
    return url;
}

QByteArray Relay::multipartHead(const QByteArray &boundary, const RelayAudio &audio)
{
    QByteArray head;
    addField(head, boundary, "app", QStringLiteral("parlio"));
    addField(head, boundary, "device_hash", Device::hash());
    addField(head, boundary, "secondes", QString::number(audio.seconds));
    if (given(audio.language))
        addField(head, boundary, "langue", *audio.language);
    if (given(audio.vocabulary))
        addField(head, boundary, "vocabulaire", *audio.vocabulary);
    if (audio.timestamps)
        addField(head, boundary, "horodatage", QStringLiteral("1"));
    head += "--" + boundary + "\r\n";
    head += "Content-Disposition: form-data; name=\"fichier\"; filename=\"" + quotedFilename(audio.filename)
        + "\"\r\n";
    head += "Content-Type: audio/mp4\r\n";
    head += "\r\n";
    return head;
}

QByteArray Relay::multipartTail(const QByteArray &boundary)
{
    return "\r\n--" + boundary + "--";
}

QByteArray Relay::multipartBody(const QByteArray &boundary, const RelayAudio &audio)
{
    const QByteArray head = multipartHead(boundary, audio);
    const QByteArray tail = multipartTail(boundary);
    QByteArray body;
    body.reserve(head.size() + audio.bytes.size() + tail.size());
    body += head;
    body += audio.bytes;
    body += tail;
    return body;
}

namespace {

QByteArray freshBoundary()
{
    return "nimbo-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
}

} // namespace

BackendCall Relay::audioRequest(
    const QString &token, const RelayAudio &audio, std::chrono::milliseconds timeout)
{
    const QByteArray boundary = freshBoundary();
    return {postTo(token, "multipart/form-data; boundary=" + boundary, timeout),
        multipartBody(boundary, audio), timeout, nullptr};
}

BackendCall Relay::audioUploadRequest(const QString &token, const RelayAudio &audio,
    std::shared_ptr<QFile> file, qint64 fileSize, std::chrono::milliseconds timeout)
{
    const QByteArray boundary = freshBoundary();
    auto upload = std::make_shared<RelayUpload>(
        multipartHead(boundary, audio), std::move(file), fileSize, multipartTail(boundary));
    upload->open(QIODevice::ReadOnly);
    QNetworkRequest request = postTo(token, "multipart/form-data; boundary=" + boundary, timeout);
    request.setHeader(QNetworkRequest::ContentLengthHeader, upload->size());
    BackendCall call{std::move(request), {}, timeout, nullptr};
    call.upload = std::move(upload);
    return call;
}

BackendCall Relay::textRequest(
    const QString &token, const RelayTextBody &body, std::chrono::milliseconds timeout)
{
    return {postTo(token, QByteArrayLiteral("application/json"), timeout), body.encoded(), timeout, nullptr};
}

Relay::Result<QString> Relay::decode(int status, const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject object = document.object(); // empty when the answer is not an object

    if (status >= 200 && status <= 299) {
        const QJsonValue text = object.value(QStringLiteral("texte"));
        if (text.isString())
            return text.toString();
        // The service answered, but not with a text: saying it did not answer would be wrong.
        return RelayFailure::unreadableAnswer();
    }

    const QJsonValue error = object.value(QStringLiteral("erreur"));
    const QString code = error.isString() ? error.toString() : QString();
    switch (status) {
    case 413:
        return RelayFailure::tooLong();
    case 429:
        return RelayFailure::busy();
    case 503:
        // This computer's own backend names the state of its on-device model.
        if (code == u"modele_absent")
            return RelayFailure::local(RelayFailure::LocalCause::NoModel);
        if (code == u"modele_en_chargement")
            return RelayFailure::local(RelayFailure::LocalCause::ModelLoading);
        if (code == u"modele_illisible")
            return RelayFailure::local(RelayFailure::LocalCause::ModelUnreadable);
        if (code == u"occupe")
            return RelayFailure::local(RelayFailure::LocalCause::Busy);
        return RelayFailure::service(503);
    case 502: {
        // The upstream model service failed; its own status says whether it was overloaded.
        const QJsonValue upstream = object.value(QStringLiteral("statut"));
        const bool integral
            = upstream.isDouble() && upstream.toDouble() == static_cast<double>(upstream.toInteger());
        if (code == u"groq" && integral) {
            if (upstream.toInteger() == 413)
                return RelayFailure::tooLong();
            if (upstream.toInteger() == 429)
                return RelayFailure::busy();
        }
        return RelayFailure::service(502);
    }
    case 500:
        // This computer's own backend: its speech engine failed on the recording.
        if (code == u"moteur")
            return RelayFailure::local(RelayFailure::LocalCause::EngineFailed);
        return RelayFailure::service(500);
    case 501:
        // This computer's own backend has no language model for text requests.
        if (code == u"service_heberge")
            return RelayFailure::hostedOnly();
        return RelayFailure::service(501);
    case 401:
        return RelayFailure::notConnected();
    case 403:
        if (code == u"plafond_jour")
            return RelayFailure::dailyLimit();
        if (code == u"non_connecte" || code.isEmpty())
            return RelayFailure::notConnected();
        // Any other refusal is the service's own and shows its status.
        return RelayFailure::service(403);
    default:
        return RelayFailure::service(status);
    }
}

std::optional<TranscriptSegments> Relay::segments(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(QStringLiteral("segments"));
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray array = list.toArray();
    for (const QJsonValue element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    TranscriptSegments read;
    for (const QJsonValue element : array) {
        const QJsonObject segment = element.toObject();
        const QJsonValue start = segment.value(QStringLiteral("debut"));
        const QJsonValue end = segment.value(QStringLiteral("fin"));
        const QJsonValue text = segment.value(QStringLiteral("texte"));
        if (!start.isDouble() || !end.isDouble() || !text.isString())
            continue;
        read.append({start.toDouble(), end.toDouble(), text.toString()});
    }
    return read;
}
