#include "checks/card_backdrop.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace checks {

namespace {

constexpr double zoom = 1.6;
constexpr double sigmaPixels = 40;
// The blur is computed at a quarter of the size, where its kernel is a sixteenth as costly;
// a blur this wide has no detail that the smaller picture would lose.
constexpr int blurStep = 4;

std::vector<float> kernel(double sigma)
{
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> weights(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        weights[size_t(i + radius)] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        sum += weights[size_t(i + radius)];
    }
    for (float &w : weights)
        w = float(w / sum);
    return weights;
}

// One pass along rows (horizontal) or columns, edges clamped.
QImage blurPass(const QImage &in, const std::vector<float> &weights, bool horizontal)
{
    const int radius = int(weights.size() / 2);
    const int w = in.width();
    const int h = in.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                const QRgb p = reinterpret_cast<const QRgb *>(in.constScanLine(sy))[sx];
                const float weight = weights[size_t(k + radius)];
                acc[0] += weight * float(qAlpha(p));
                acc[1] += weight * float(qRed(p));
                acc[2] += weight * float(qGreen(p));
                acc[3] += weight * float(qBlue(p));
            }
            dst[x] = qRgba(int(acc[1] + 0.5f), int(acc[2] + 0.5f), int(acc[3] + 0.5f), int(acc[0] + 0.5f));
        }
    }
    return out;
}

} // namespace

QImage gaussianBlur(const QImage &image, double sigma)
{
    if (image.isNull())
        return {};
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> weights = kernel(sigma);
    return blurPass(blurPass(source, weights, true), weights, false);
}

CardBackdrop cardBackdrop(const QString &picture, QSize size)
{
    QImageReader reader(picture);
    // Qt's reader refuses pictures that would take more than its allocation limit (256 MiB by
    // default); a picture that claims to be larger is no backdrop.
    QImage image;
    if (!reader.read(&image) || image.isNull() || size.isEmpty())
        return {};
    const double scale
        = std::max(double(size.width()) / image.width(), double(size.height()) / image.height()) * zoom;
    const QSize scaled(int(std::ceil(image.width() * scale)), int(std::ceil(image.height() * scale)));
    const QImage big = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The lower-left corner of the scaled picture.
    const QRect crop(0, big.height() - size.height(), size.width(), size.height());

    // The blur reads 3 sigma beyond the crop, where the scaled picture has pixels.
    const int reach = int(std::ceil(3 * sigmaPixels));
    const QRect around = crop.adjusted(-reach, -reach, reach, reach).intersected(big.rect());
    const QImage small
        = big.copy(around).scaled(around.size() / blurStep, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blurredSmall = gaussianBlur(small, sigmaPixels / blurStep);
    const QImage blurredAround
        = blurredSmall.scaled(around.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {big.copy(crop), blurredAround.copy(crop.translated(-around.topLeft()))};
}

} // namespace checks
