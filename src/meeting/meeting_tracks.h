#pragma once

#include "meeting/live_record.h"

#include "audio/transcriber_failure.h"
#include "audio/transcript_segment.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One recording of a meeting turned into timed text in meeting time: the whole recording
// through the transcription chain, or the live transcript's lines plus its gaps.
namespace meeting_tracks {

struct TrackResult {
    TranscriptSegments segments; // meeting time; ordered by start
    bool localFailed = false; // the on-device model failed with nothing sent online
    std::optional<ChainFailure> failure; // the last failure other than "nothing heard"
    double end = 0; // where the recording ends in meeting time; 0 when nothing was recorded
};

struct TrackJob {
    QString file;
    double offset = 0; // where the recording starts in meeting time
    std::optional<LiveTrackRecord> live;
    std::optional<QString> language;
    QString label; // "micro" or "son", for the log
    QString scratch; // a private folder for gap extracts; empty when none could be had
};

// Never fails as a whole: what could not be transcribed is missing, and said in the result.
QCoro::Task<TrackResult> transcribe(TrackJob job);

// The recording's length as its container says it, else as its packets count it; 0 when it
// cannot be read or holds no audio. Reads the file, a fragmented one through: any thread but
// the main one.
double recordingSeconds(const QString &file);

} // namespace meeting_tracks
