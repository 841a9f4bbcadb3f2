#pragma once

#include "meeting/meeting.h"
#include "platform/clock.h"
#include "store/dictation.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class MeetingStore;
class Store;

namespace checks {

class CommandLine;

// The contents the later screens show: the demonstration settings, a handful of recent
// dictations, about fifteen months of generated ones and the history store over them.
// Everything is computed from `now` and the shared calendar, so two runs at the same
// moment and zone build the same lists (only the UUIDs differ).
struct DemoData {
    QDateTime now;
    // Tells `now`, for the stores of the run (kept on the heap: they hold its address).
    std::unique_ptr<const platform::Clock> clock;
    // Both newest first.
    QList<Dictation> recent;
    QList<Dictation> synthetic;
    // The run's store: the recent list with statistics over both lists and no kept
    // recording; or, with `--vraies <folder>`, a store opened on copies of that folder's files.
    std::unique_ptr<Store> store;
    // The two demonstration meetings, newest first, and the preview meetings store that
    // holds them (never read from nor written to a file).
    QList<Meeting> meetings;
    std::unique_ptr<MeetingStore> meetingStore;

    DemoData();
    DemoData(DemoData &&) noexcept;
    DemoData &operator=(DemoData &&) noexcept;
    ~DemoData();
};

// The persona's first name and the other names the texts use: the user is the persona and
// nobody else is.
namespace demo_names {
QString persona();
// The client the user writes to and chats with.
QString client();
// The colleague of the meetings and of the live transcript.
QString colleague();
// The colleague who holds the figures.
QString otherColleague();
QString bookingPage();
} // namespace demo_names

// The dictations of the last hours, newest first; the one of yesterday evening only while
// `now` is less than 23 hours after it.
QList<Dictation> recentDictations(const QDateTime &now);

// 461 days of generated dictations ending today, newest first; none dated within the last
// 24 hours.
QList<Dictation> syntheticHistory(const QDateTime &now);

// The two finished meetings on Discord: the launch of the new offer half an hour before
// `now` (points, decisions, one action of the user's and one of a colleague's, three lines)
// and the weekly team meeting two days before (one point, one action, no lines).
QList<Meeting> demoMeetings(const QDateTime &now);

// Writes "displayName", the two snippets and "vocabulary" into the current settings.
void writeDemoSettings();

// A store that never touches a file and tells the time by `clock`, which must outlive it.
std::unique_ptr<Store> previewStore(QList<Dictation> items, const platform::Clock &clock);

// Statistics over `first` followed by `second`, given to `store`.
void countInto(Store &store, const QList<Dictation> &first, const QList<Dictation> &second);

// All of the above, in the order the run needs: settings, lists, store, meetings. `scratchDir` is
// the run's support folder, where `--vraies` copies its two files.
DemoData buildDemoData(const QDateTime &now, const CommandLine &args, const QString &scratchDir);

} // namespace checks
