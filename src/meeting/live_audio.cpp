#include "meeting/live_audio.h"

#include "meeting/live_chunker.h"
#include "platform/m4a_writer.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace LiveAudio {

float gainFor(float peak)
{
    if (peak > 0.0005f && peak < 0.5f)
        return std::min(0.9f / peak, 12.0f);
    return 1.0f;
}

bool write(std::vector<float> samples, const QString &path)
{
    if (samples.empty())
        return false;
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    if (const float gain = gainFor(peak); gain != 1.0f) {
        for (float &sample : samples)
            sample *= gain;
    }
    QFile::remove(path);
    std::unique_ptr<platform::M4aWriter> file
        = platform::M4aWriter::create(path, LiveChunker::rate, 1, bitRate);
    const bool written = file && file->write(samples.data(), qsizetype(samples.size())) && file->finish();
    if (!written) {
        file.reset();
        QFile::remove(path);
    }
    return written;
}

} // namespace LiveAudio
