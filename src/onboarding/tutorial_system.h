#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace onboarding {

// The microphone permission, with the four values of the capture-permission status in
// their fixed order.
enum class MicStatus { NotDetermined, Restricted, Denied, Authorised };

// What the tutorial asks of the application and the desktop around it: the two
// permissions, the main window and the services of other subsystems it nudges. The model
// talks only to this, so tests hand it a double that records the requests. Main thread.
class TutorialSystem {
public:
    virtual ~TutorialSystem() = default;

    virtual MicStatus microphone() const = 0;
    // Asks for the microphone when that was never decided; `answered` runs on the main
    // thread once the status is known (at once when it already was).
    virtual void askMicrophone(std::function<void()> answered) = 0;

    // Whether Parlio may read and write in other applications.
    virtual bool trusted() const = 0;
    // The trust test with the desktop's prompt, which offers to give the access.
    virtual void promptTrust() = 0;
    // Opens the desktop's privacy settings at `anchor` ("Privacy_Microphone",
    // "Privacy_Accessibility").
    virtual void openPrivacy(const QString &anchor) = 0;

    // Whether Parlio is the application the user works in.
    virtual bool applicationActive() const = 0;
    virtual void activateApplication() = 0;
    // Whether the main window exists and has the keyboard focus.
    virtual bool hubWindowIsKey() const = 0;
    virtual void showHubWindow() = 0;

    // Makes sure the global dictation key listener runs (once Accessibility is given).
    virtual void ensureHotkeyTap() = 0;
    // Asks the sidebar tour to begin `after` seconds from now.
    virtual void startSidebarTour(double after) = 0;
    // Tells the dictation coordinator that the pill setting changed.
    virtual void announcePillChanged() = 0;
};

// The real surroundings on this desktop. The microphone is always granted here; trust is
// the accessibility bus, and its prompt is the request to enable it. The privacy settings
// have no page to open on this desktop: the prompt itself turns the access on.
//
// The main window is the hub's. The key listener, the sidebar tour and the coordinator's
// pill belong to subsystems that plug themselves in: until they do, those requests do
// nothing.
class DesktopTutorialSystem final : public TutorialSystem {
public:
    MicStatus microphone() const override;
    void askMicrophone(std::function<void()> answered) override;
    bool trusted() const override;
    void promptTrust() override;
    void openPrivacy(const QString &anchor) override;
    bool applicationActive() const override;
    void activateApplication() override;
    bool hubWindowIsKey() const override;
    void showHubWindow() override;
    void ensureHotkeyTap() override;
    void startSidebarTour(double after) override;
    void announcePillChanged() override;

    // Installed by their owners; empty until then (without `hotkeyTap`, the shared global
    // hotkeys are started).
    std::function<void()> hotkeyTap;
    std::function<void(double)> sidebarTour;
    std::function<void()> pillChanged;
};

} // namespace onboarding
