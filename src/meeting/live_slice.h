#pragma once

#include "audio/transcriber_failure.h"
#include "audio/transcript_segment.h"
#include "platform/outcome.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

class BackendAbort;
class LocalWhisper;

// Lets the live transcript give up one slice's transcription: the relay's request in flight
// ends at once, a turn waiting for the on-device model ends without transcribing.
class SliceCancel {
public:
    SliceCancel();
    void cancel();
    bool cancelled() const;

    std::shared_ptr<BackendAbort> abort() const { return abort_; }
    std::stop_token token() const { return stop_.get_token(); }

private:
    std::shared_ptr<BackendAbort> abort_;
    std::stop_source stop_;
};

// One live slice turned into timed segments, relative to the slice: on this computer when the
// model is ready and the user asked for local transcription, else through the relay with
// timestamps, falling back to this computer when the relay fails and the model is ready.
// Segments without words or with only invented phrases are left out, the others trimmed and
// kept inside the slice. Main thread.
namespace live_slice {

using Result = platform::Outcome<TranscriptSegments, ChainFailure>;

// `seconds`: the slice's length, which a plain answer's one segment spans. `model` null: none.
QCoro::Task<Result> transcribe(QString file, double seconds, std::optional<QString> language,
    QPointer<LocalWhisper> model, std::shared_ptr<SliceCancel> cancel);

// The heard segments of an answer, trimmed and brought inside [0, seconds].
TranscriptSegments heard(const TranscriptSegments &segments, double seconds);

} // namespace live_slice
