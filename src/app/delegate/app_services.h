#pragma once

#include "meeting/meeting_parts.h"

#include <memory>

class Account;
class MeetingController;
class QObject;
class Onboarding;
class Store;
class Updater;

namespace hub {
class HubWindow;
class QuitOffer;
class SettingsWindow;
class WindowPresence;
} // namespace hub
namespace platform {
class Clock;
class DesktopColorScheme;
} // namespace platform
namespace tour {
class SidebarTour;
}

// The composition root of one run: makes the application's services once, connects the
// modules that do not link each other (the tutorial and the sidebar tour, the settings and
// the windows, the account pane and the main window, the settings and the update manager
// and microphones), hands the two windows their links, the one presence they share and the
// quit offer that Ctrl+Q in either asks, and
// hands the services to the delegate, which reaches them only through here. It makes the
// meeting controller with the desktop's parts, lets the settings' live-text switch reach it,
// and holds the interface sounds back while a meeting records.
// Everything it connects is disconnected, and the windows released (the update manager with
// its pop-up among them), when it goes, so a test can make one, use it and leave nothing
// behind. Main thread; made after the application
// object and destroyed before it.
class AppServices {
public:
    // `clock` dates the history entries and times the takes; tests pass their own.
    explicit AppServices(const platform::Clock &clock);
    AppServices();
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    hub::HubWindow &hub() const;
    hub::SettingsWindow &settingsWindow() const;
    Updater &updater() const;
    Account &account() const;
    Store &store() const;
    Onboarding &onboarding() const;
    tour::SidebarTour &tour() const;
    // The desktop's light/dark preference the tray icon follows.
    platform::DesktopColorScheme &colorScheme() const;
    const platform::Clock &clock() const { return clock_; }
    MeetingController &meetings() const;
    // Whether the application shows a titled window of its own; both windows tell it.
    hub::WindowPresence &presence() const;
    // Quitting from the windows (Ctrl+Q, the hub's "Quitter Parlio"): asking quits the
    // application's event loop. Whoever has the tray icon says when the hub offers it.
    hub::QuitOffer &quitOffer() const;

    // The meeting parts that live beside the controller and join once they exist: the other
    // participants' recording, the live transcript and the end-of-meeting work. Until they
    // are plugged in, the capture fails with its note, there is no live text, and the work
    // ends "failed" with a note that says it is missing.
    void setParticipantsAudio(MeetingParts::Participants participants);
    void setLiveTranscript(LiveTranscript::Factory live);
    void setMeetingProcessor(MeetingParts::Processor processor);

private:
    class LiveSwitch;

    void connectMeetings();

    const platform::Clock &clock_;
    std::unique_ptr<LiveSwitch> liveSwitch_;
    // Owns the connections to the meeting controller, which outlives this object.
    std::unique_ptr<QObject> meetingLinks_;
    std::unique_ptr<hub::WindowPresence> presence_;
    std::unique_ptr<hub::QuitOffer> quitOffer_;
};
