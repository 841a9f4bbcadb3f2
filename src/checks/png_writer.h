#pragma once

#include <QImage>
#include <QString>
#include <QThreadPool>

#include <atomic>

namespace checks {

// Encodes pictures as PNG files on worker threads, so the next picture is drawn while the
// last ones are written. At most a few pictures wait at a time, so a long film does not
// hold all its frames in memory. A picture that cannot be encoded or written leaves no file.
class PngWriter {
public:
    PngWriter() = default;
    ~PngWriter();
    PngWriter(const PngWriter &) = delete;
    PngWriter &operator=(const PngWriter &) = delete;

    void write(const QImage &image, const QString &path);
    // Blocks until every picture handed over so far is written or skipped.
    void finish();

private:
    QThreadPool pool_;
    std::atomic<int> waiting_{0};
};

} // namespace checks
