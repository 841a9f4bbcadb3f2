#include "audio/local/model_threads.h"

namespace audio::local {

QThreadPool &modelThreads()
{
    static QThreadPool pool;
    // One transcription at a time, plus a load or a hash that a retry left running.
    static const bool sized = [] {
        pool.setMaxThreadCount(3);
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace audio::local
