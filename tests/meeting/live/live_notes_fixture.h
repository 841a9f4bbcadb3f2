#pragma once

#include "audio/relay/relay_fixture.h"

#include "fakes/scripted_local_whisper.h"
#include "meeting/live_notes.h"
#include "meeting/live_track.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The live microphone as the live transcript sees it: counts its starts and stops, and lets
// the test tell the state it reports.
struct MicDouble {
    std::shared_ptr<LiveTrack> track;
    std::function<void(bool)> onState;
    int starts = 0;
    int stops = 0;

    LiveMicrophone::Factory factory();
};

// A LiveNotes on the scripted relay and a scripted on-device model (not ready unless a test
// says so), with what it showed kept in order. Slices are files the test writes into the
// notes' folder and hands over as its tracks would.
class LiveNotesFixture : public RelayFixture {
protected:
    LiveNotesFixture();
    ~LiveNotesFixture() override;

    // Makes the notes (the microphone started, watched unless told otherwise).
    LiveNotes &open(bool watching = true);
    // The scripted model in place of the program's.
    LiveNotes::Setup setup();

    // A slice file of `who` ("Toi" or "Participants") in the folder of `notes`, handed over as
    // its track hands one over.
    // `written` false: the file is missing by the time it is handed over.
    LiveChunk deliver(
        LiveNotes &notes, const QString &who, double start, double seconds = 20, bool written = true);
    LiveChunk deliver(const QString &who, double start, double seconds = 20, bool written = true)
    {
        return deliver(*notes, who, start, seconds, written);
    }
    // Lets the event loop run until `done` holds; false after `seconds`.
    static bool until(const std::function<bool()> &done, double seconds = 5);
    // Lets queued work run for a moment.
    static void settle(int milliseconds = 100);

    static void setLocalTranscription(bool on);
    static QJsonObject segment(double start, double end, const QString &text);
    static fakes::ScriptedAnswer timed(const QJsonArray &segments);

    // What the notes showed, in order.
    QList<QList<MeetingLine>> shown;
    QList<std::optional<QString>> issues;
    std::optional<QString> lastIssue() const { return issues.isEmpty() ? std::nullopt : issues.last(); }

    fakes::ScriptedLocalWhisper model{LocalWhisper::State::Waiting};
    MicDouble mic;
    std::unique_ptr<LiveNotes> notes;
    int made = 0;
};
