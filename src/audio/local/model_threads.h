#pragma once

#include <QThreadPool>

namespace audio::local {

// The threads that load, hash and run the on-device model, kept apart from Qt's global pool so
// a long transcription never holds up other work there.
QThreadPool &modelThreads();

} // namespace audio::local
