#pragma once

#include <QByteArray>
#include <QString>

namespace test_audio {

// Writes a 16-bit mono WAV file of `frames` silent frames at `rate` and returns its path.
QString writeWav(const QString &name, qsizetype frames, int rate = 16000);
// Writes an AAC .m4a file of `frames` frames of a quiet tone at `rate`, as the recorder does,
// and returns its path.
QString writeM4a(const QString &name, qsizetype frames, int rate = 16000);
// Writes `bytes` to a file of the temporary home and returns its path.
QString writeFile(const QString &name, const QByteArray &bytes);
// The bytes of a golden file of tests/audio/golden.
QByteArray golden(const QString &name);

} // namespace test_audio
