/*
 * Scripts a fake backend to answer like a hub that keeps model files in large-file storage.
 * serve() puts a redirect at the hub path and the bytes at the storage path, both built from the
 * model name. downloads() counts the GETs recorded at the storage path. Tests call serve() again
 * for the same name to set both answers anew between attempts.
 */
#include "fake_model_hub.h"

#include <QCryptographicHash>

QString FakeModelHub::hubPath(const QString &name)
{
    return QStringLiteral("/ggerganov/whisper.cpp/resolve/main/ggml-") + name + QStringLiteral(".bin");
}

QString FakeModelHub::storagePath(const QString &name)
{
    return QStringLiteral("/storage/ggml-") + name + QStringLiteral(".bin");
}

QByteArray FakeModelHub::someBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The bytes depend only on size and seed, so a test can rebuild them. Seed 0 leaves x at 0,
    // the shifts keep it at 0, and every byte comes out zero.
    quint32 x = 2463534242U * quint32(seed);
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low byte of each state is written.
        bytes[i] = char(x & 0xff);
    }
    return bytes;
}

void FakeModelHub::serve(const QString &name, Model model)
{
    // An empty announcedSha means the real SHA-256 as lowercase hex, so the download's hash check
    // passes unless a test sets another value.
    const QByteArray sha = model.announcedSha.isEmpty()
        ? QCryptographicHash::hash(model.bytes, QCryptographicHash::Sha256).toHex()
        : model.announcedSha;
    // A negative announcedSize (default -1) means the true length. Zero counts as an announcement.
    const qint64 size = model.announcedSize >= 0 ? model.announcedSize : model.bytes.size();
    fakes::ScriptedAnswer redirect;
    redirect.status = 302;
    redirect.body = "Found. Redirecting to " + storagePath(name).toUtf8();
    redirect.contentType = "text/plain; charset=utf-8";
    redirect.headers = {{"Location", storagePath(name).toUtf8()}, {"X-Linked-ETag", '"' + sha + '"'},
        {"X-Linked-Size", QByteArray::number(size)}, {"ETag", "\"0123abcd\""}};
    server_.setAnswer(hubPath(name), redirect);

    fakes::ScriptedAnswer file;
    file.contentType = "application/octet-stream";
    // A truncated answer announces the full length, sends fewer bytes and offers no Range support.
    // For example, 300000 bytes with truncateAt 100000 announce 300000 and send 100000.
    if (model.truncateAt >= 0) {
        file.body = model.bytes.left(model.truncateAt);
        file.announcedLength = model.bytes.size();
    } else {
        file.body = model.bytes;
        file.servesRanges = true;
    }
    server_.setAnswer(storagePath(name), file);
}

int FakeModelHub::downloads(const QString &name) const
{
    int n = 0;
    // HEAD and any other method at the storage path are not counted.
    for (const fakes::RecordedRequest &request : server_.requests(storagePath(name)))
        n += request.method == "GET" ? 1 : 0;
    return n;
}
