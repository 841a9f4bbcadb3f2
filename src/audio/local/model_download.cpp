/*
 * Downloads a model file over HTTPS in two requests. A HEAD request that does not follow redirects
 * reads the SHA-256 and size the hub announces (announcementFrom). A GET then streams the body
 * through PartWriter into "<target>.part", resuming with a Range header when part of the file is
 * already there. The part is checked against the announced size and hash on the model threads and
 * renamed over the target. A stop_token aborts each request from the event loop. The result is the
 * byte count or a DownloadFailure whose flag is set only for cancellation.
 */
#include "audio/local/model_download.h"

#include "audio/local/model_threads.h"
#include "platform/private_file.h"
#include "platform/secure_address.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace audio::local {

namespace {

// Replies and the manager are let go with deleteLater: the code after an await runs inside
// the reply's own finished signal.
struct LaterDeleter {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};
template <typename T> using Owned = std::unique_ptr<T, LaterDeleter>;

// Applied to both requests: a transfer that stays idle this long is aborted.
constexpr int answerTimeoutMs = 30'000;
// Caps the reply's read buffer at 1 MiB, so about that much at most waits in memory.
constexpr qint64 downloadBufferBytes = qint64{1} << 20;

// A stop request comes from retry() (or from another thread): the transfer is aborted from the
// event loop, so the download's own ending never runs inside the caller of request_stop().
void abortLater(QNetworkReply *reply)
{
    QMetaObject::invokeMethod(
        reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
}

// Strips a weak "W/" prefix and surrounding quotes, then lowercases: W/"AB12" gives ab12.
QByteArray bareTag(QByteArray tag)
{
    tag = tag.trimmed();
    if (tag.startsWith("W/"))
        tag = tag.mid(2);
    if (tag.size() >= 2 && tag.startsWith('"') && tag.endsWith('"'))
        tag = tag.mid(1, tag.size() - 2);
    return tag.toLower();
}

// True only for exactly 64 lowercase hex digits, the form bareTag leaves a hash in.
bool isSha256(const QByteArray &hex)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9a-f]{64}$"));
    return digits.match(QString::fromLatin1(hex)).hasMatch();
}

// Only a positive integer counts: "0", "-5", "" and "12x" all give nullopt.
std::optional<qint64> byteCount(const QByteArray &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? std::optional(n) : std::nullopt;
}

// Empty when the file cannot be opened or read. An empty value never equals a 64-digit announced
// hash, so the download fails and the part is removed.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

DownloadFailure failed(const QString &message)
{
    return DownloadFailure{message, false};
}

DownloadFailure cancelled()
{
    return DownloadFailure{QStringLiteral("Téléchargement annulé"), true};
}

// Receives the body of the GET into the partial file: appends after `offset` when the hub
// answers the Range request (206 from that byte), starts over on a whole answer (200).
class PartWriter {
public:
    // Never more than `size` bytes in all: a hub that sends past what it announced is cut off
    // at once, before the disk fills.
    PartWriter(const QString &path, qint64 offset, qint64 size)
        : file_(path)
        , offset_(offset)
        , size_(size)
    {
    }

    // The byte the writer appends after; take() resets it to 0 when the hub answers 200.
    qint64 offset() const { return offset_; }
    const QString &failure() const { return failure_; }

    // False when the answer cannot be written (failure() says why).
    bool take(QNetworkReply &reply)
    {
        // A failure sticks: every later take() fails at once, without reading.
        if (!failure_.isEmpty())
            return false;
        // The file opens on the first data, once the status and Content-Range can be read.
        if (!file_.isOpen() && !open(reply))
            return false;
        // Reads at most one byte more than is still allowed. With a size of 100 and 98 bytes on
        // disk it asks for 3 bytes; getting all 3 proves the hub sent too much, and nothing past
        // that is read.
        const QByteArray data = reply.read(std::max<qint64>(0, size_ - file_.size()) + 1);
        if (file_.size() + data.size() > size_) {
            failure_ = QStringLiteral("Le dépôt de modèles envoie plus que la taille annoncée.");
            return false;
        }
        if (file_.write(data) != data.size()) {
            // A short write is blamed on a full disk only when the disk reports less free space
            // than the piece.
            const QStorageInfo disk(QFileInfo(file_.fileName()).absolutePath());
            failure_ = disk.isValid() && disk.bytesAvailable() < data.size()
                ? QStringLiteral("disque plein")
                : QStringLiteral("impossible d’écrire le modèle sur le disque : ") + file_.errorString();
            return false;
        }
        return true;
    }

    bool close()
    {
        if (!file_.isOpen())
            return true;
        const bool flushed = file_.flush();
        file_.close();
        return flushed;
    }

private:
    bool open(QNetworkReply &reply)
    {
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray range = reply.rawHeader("Content-Range");
        // A resume is accepted only as a 206 whose range starts at exactly offset_: with offset
        // 500 it must start with "bytes 500-". A 206 from any other byte falls through to the
        // status failure below.
        if (status == 206 && offset_ > 0
            && range.startsWith(QByteArray("bytes " + QByteArray::number(offset_) + '-'))) {
            if (!openPrivately(true)) {
                failure_
                    = QStringLiteral("Impossible d’écrire le modèle sur le disque : ") + file_.errorString();
                return false;
            }
            return true;
        }
        // A 200 carries the whole file, so truncating drops the old part and writing starts from
        // byte 0.
        if (status == 200) {
            offset_ = 0;
            if (!openPrivately(false)) {
                failure_
                    = QStringLiteral("Impossible d’écrire le modèle sur le disque : ") + file_.errorString();
                return false;
            }
            return true;
        }
        // Any other status fails, including a 206 when nothing was asked for (offset 0).
        failure_ = QStringLiteral("Le dépôt de modèles a répondu ") + QString::number(status) + u'.';
        return false;
    }

    // Every file in the support folder is 0600 from its creation, whatever the umask.
    bool openPrivately(bool append)
    {
        // QFile takes the descriptor with AutoCloseHandle; it is closed by hand only when QFile
        // refuses it.
        const int fd = platform::openPrivateForWriting(file_.fileName(), append);
        if (fd < 0)
            return false;
        if (file_.open(fd, QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate),
                QFileDevice::AutoCloseHandle))
            return true;
        ::close(fd);
        return false;
    }

    QFile file_;
    qint64 offset_ = 0;
    qint64 size_ = 0;
    QString failure_;
};

} // namespace

// The linked hash and size come first, then the plain ETag and Content-Length. Content-Length is
// used only when there is no linked ETag at all. A linked ETag without a readable linked size
// gives nullopt, whatever the Content-Length says. A hash in neither header that is not 64-digit
// SHA-256 also gives nullopt.
std::optional<HubAnnouncement> announcementFrom(const QByteArray &linkedEtag, const QByteArray &linkedSize,
    const QByteArray &etag, const QByteArray &contentLength)
{
    QByteArray sha = bareTag(linkedEtag);
    if (!isSha256(sha))
        sha = bareTag(etag);
    if (!isSha256(sha))
        return std::nullopt;
    std::optional<qint64> size = byteCount(linkedSize);
    if (!size && linkedEtag.isEmpty())
        size = byteCount(contentLength);
    if (!size)
        return std::nullopt;
    return HubAnnouncement{sha, *size};
}

// largestSize caps the announced size; the file is written only to "<target>.part" until its hash
// matches.
QCoro::Task<platform::Outcome<qint64, DownloadFailure>> downloadModel(QUrl url, QString target,
    std::function<void(double, qint64)> progress, std::stop_token stop, qint64 largestSize)
{
    if (!url.isValid() || !platform::isSecureAddress(url))
        co_return failed(QStringLiteral("L’adresse du dépôt de modèles doit être en HTTPS."));
    if (stop.stop_requested())
        co_return cancelled();
    Owned<QNetworkAccessManager> network(new QNetworkAccessManager);

    // What the hub promises: asked without following the redirect to the storage server,
    // because the hub's own answer carries the file's hash and size.
    QNetworkRequest ask(url);
    ask.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ask.setTransferTimeout(answerTimeoutMs);
    Owned<QNetworkReply> head(network->head(ask));
    {
        // The callback lives only while the HEAD is awaited. If stop was already requested, it
        // runs at once and the abort is queued. Once the scope ends, a later stop no longer
        // touches the reply.
        std::stop_callback abort(stop, [reply = head.get()] { abortLater(reply); });
        co_await head.get();
    }
    if (stop.stop_requested())
        co_return cancelled();
    const int headStatus = head->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer came: the connection failed or was aborted.
    if (headStatus == 0)
        co_return failed(
            QStringLiteral("pas de connexion au dépôt de modèles, vérifie ta connexion à internet"));
    // Redirect statuses pass, since the hub's redirect is not followed and is expected here.
    if (headStatus < 200 || headStatus >= 400)
        co_return failed(
            QStringLiteral("le dépôt de modèles a refusé (erreur ") + QString::number(headStatus) + u')');
    const std::optional<HubAnnouncement> announced
        = announcementFrom(head->rawHeader("X-Linked-ETag"), head->rawHeader("X-Linked-Size"),
            head->rawHeader("ETag"), headStatus == 200 ? head->rawHeader("Content-Length") : QByteArray());
    if (!announced)
        co_return failed(
            QStringLiteral("Le dépôt de modèles n’annonce pas la taille et l’empreinte du modèle."));
    if (announced->size > largestSize)
        co_return failed(QStringLiteral("Le dépôt de modèles annonce un fichier trop grand pour ce modèle."));

    const QString part = target + QStringLiteral(".part");
    // An existing part larger than announced cannot belong to this file, so it is deleted and the
    // download starts over.
    qint64 have = QFileInfo(part).isFile() ? QFileInfo(part).size() : 0;
    if (have > announced->size) {
        QFile::remove(part);
        have = 0;
    }

    if (have < announced->size) {
        // Checked first, so that a full disk is said as such and not as a broken transfer.
        const qint64 needed = announced->size - have;
        const QStorageInfo disk(QFileInfo(part).absolutePath());
        // A disk that cannot report its free space is not held against the download. The megabytes
        // are rounded up: needing 1,500,001 bytes asks for 2 Mo.
        if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
            co_return failed(QStringLiteral("disque plein, il faut %1 Mo de libre")
                                 .arg(QString::number((needed + 999'999) / 1'000'000)));
        // Reports the resumed share at once: 400 of 1000 bytes already there shows 0.4.
        if (progress)
            progress(double(have) / double(announced->size), announced->size);
        QNetworkRequest get(url);
        // Unlike the HEAD, this request follows redirects, except to a less secure address.
        get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        get.setTransferTimeout(answerTimeoutMs);
        if (have > 0)
            get.setRawHeader("Range", QByteArray("bytes=" + QByteArray::number(have) + '-'));
        PartWriter writer(part, have, announced->size);
        Owned<QNetworkReply> reply(network->get(get));
        QNetworkReply *raw = reply.get();
        // The network layer reads on a thread of its own and, unbounded, queues what it
        // receives faster than this thread writes it to the disk: the file would pass through
        // memory. It waits instead for each piece to be taken.
        raw->setReadBufferSize(downloadBufferBytes);
        // When the writer refuses a piece, the abort ends the await below, and its reason is kept
        // in failure().
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, &writer] {
            if (!writer.take(*raw))
                raw->abort();
        });
        const qint64 expected = announced->size;
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
            [&writer, &progress, expected](qint64 received, qint64 total) {
                if (!progress)
                    return;
                // total is the length of this reply's body, so the resumed offset is added. With
                // offset 400, 100 received and a total of 600, progress is 500/1000 = 0.5. An
                // unknown total falls back to the announced size.
                const qint64 whole = total > 0 ? writer.offset() + total : expected;
                progress(std::clamp(double(writer.offset() + received) / double(whole), 0.0, 1.0), expected);
            });
        {
            std::stop_callback abort(stop, [raw] { abortLater(raw); });
            co_await raw;
        }
        // Data still buffered when the reply finishes is taken one last time.
        if (raw->error() == QNetworkReply::NoError && raw->bytesAvailable() > 0)
            writer.take(*raw);
        // The handlers point at writer and progress, which die with this scope, while the reply
        // lives on until deleteLater; disconnecting keeps them from running after that.
        QObject::disconnect(raw, nullptr, nullptr, nullptr);
        const bool closed = writer.close();
        // Cancellation is checked first, so an abort caused by stop reports as cancelled, not as a
        // network error.
        if (stop.stop_requested())
            co_return cancelled();
        // The writer's own reason comes before the abort error it caused.
        if (!writer.failure().isEmpty())
            co_return failed(writer.failure());
        // An error with no HTTP status means the connection dropped mid-transfer.
        if (raw->error() != QNetworkReply::NoError
            && raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 0)
            co_return failed(QStringLiteral("connexion perdue, vérifie ta connexion à internet"));
        if (raw->error() != QNetworkReply::NoError)
            co_return failed(QStringLiteral("le téléchargement a été interrompu : ") + raw->errorString());
        if (!closed)
            co_return failed(QStringLiteral("Impossible d’écrire le modèle sur le disque."));
        // The size is read again from disk after closing; the check below judges it.
        have = QFileInfo(part).size();
    }

    // A short part is kept so a later call resumes it; only an oversized part is removed.
    if (have != announced->size) {
        if (have > announced->size)
            QFile::remove(part);
        co_return failed(QStringLiteral("Le modèle téléchargé est incomplet (%1 octets sur %2).")
                             .arg(QString::number(have), QString::number(announced->size)));
    }
    // Hashing a large file runs on the model threads, not on this coroutine's thread.
    const QFuture<QByteArray> hashing = QtConcurrent::run(&modelThreads(), sha256Of, part);
    const QByteArray sha = co_await hashing;
    if (stop.stop_requested())
        co_return cancelled();
    // A mismatched part is deleted, so the next attempt downloads it whole.
    if (sha != announced->sha256) {
        QFile::remove(part);
        co_return failed(
            QStringLiteral("le fichier reçu ne correspond pas à l’empreinte annoncée par le dépôt"));
    }
    // The old target is removed first, because QFile::rename fails when the destination already
    // exists.
    QFile::remove(target);
    if (!QFile::rename(part, target))
        co_return failed(QStringLiteral("Impossible de mettre le modèle à sa place."));
    // The announced size, which equals the bytes now at target.
    co_return announced->size;
}

} // namespace audio::local
