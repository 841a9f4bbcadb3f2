#pragma once

#include "fakes/fake_backend.h"

#include <QByteArray>
#include <QString>

// A model hub on 127.0.0.1 as the real one answers for a file kept in large-file storage: the
// file's address answers HEAD and GET with a redirect to a storage address, carrying the file's
// SHA-256 ("X-Linked-ETag") and size ("X-Linked-Size"); the storage address serves the bytes,
// with Range requests.
class FakeModelHub {
public:
    // What the hub announces and what the storage sends, per model.
    struct Model {
        Model(QByteArray file = {})
            : bytes(std::move(file))
        {
        }

        QByteArray bytes;
        QByteArray announcedSha; // the bytes' SHA-256 unless a test sets another
        qint64 announcedSize = -1; // the bytes' size unless a test sets another
        // When set, the storage announces the whole size but sends only this many bytes.
        qint64 truncateAt = -1;
    };

    // "/ggerganov/whisper.cpp/resolve/main/ggml-<name>.bin".
    static QString hubPath(const QString &name);
    static QString storagePath(const QString &name);
    // Some bytes standing for a model file.
    static QByteArray someBytes(int size, int seed = 1);

    void serve(const QString &name, Model model);

    fakes::FakeBackend &server() { return server_; }
    QUrl url() const { return server_.url(); }
    // GET requests that reached the storage, and every request of any path.
    int downloads(const QString &name) const;
    int requests() const { return int(server_.requests().size()); }

private:
    fakes::FakeBackend server_;
};
