#pragma once

#include <QString>

namespace meeting_test {

// Writes `seconds` of a tone, 16 kHz mono AAC, as a fragmented MP4 (an empty header, then a
// fragment each second) and stops as a killed recorder does: no trailer, nothing of the last
// unfinished fragment. False when FFmpeg cannot write it.
bool writeCutFragmentedRecording(const QString &path, double seconds);

} // namespace meeting_test
