#include "checks/png_writer.h"

namespace checks {

namespace {

// Pictures handed over but not yet written, beyond which write() waits.
constexpr int mostWaiting = 12;

} // namespace

PngWriter::~PngWriter()
{
    finish();
}

void PngWriter::write(const QImage &image, const QString &path)
{
    if (image.isNull())
        return;
    if (waiting_.load() >= mostWaiting)
        pool_.waitForDone();
    ++waiting_;
    pool_.start([this, image, path] {
        image.save(path, "PNG");
        --waiting_;
    });
}

void PngWriter::finish()
{
    pool_.waitForDone();
}

} // namespace checks
