#pragma once

#include "audio/local_whisper.h"
#include "hub/types/update_status.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace hub {

// One microphone the dictation section can offer: the device's persistent identifier
// (kept under "micUID") and the name shown to the user.
struct InputDevice {
    QString id;
    QString name;
    friend bool operator==(const InputDevice &, const InputDevice &) = default;
};

// What the settings page asks of the system rather than of the settings: the permissions
// it shows, the input devices, and the shared services some sections observe. Asked when
// the page is made and again at every refresh. Main thread.
class SettingsSources {
public:
    virtual ~SettingsSources() = default;

    // Whether Parlio may read and paste into other applications.
    virtual bool trusted() const = 0;
    virtual bool microphoneAllowed() const = 0;
    virtual bool screenAllowed() const = 0;
    virtual QList<InputDevice> inputs() const = 0;
    // The same list without blocking the page: `done` runs later on the main thread (at
    // once for sources that answer from memory).
    virtual void fetchInputs(std::function<void(QList<InputDevice>)> done) const { done(inputs()); }
    // The update manager and the on-device speech model; null while the program has none,
    // and the sections that show them hide what they cannot show.
    virtual UpdateStatus *updater() const = 0;
    virtual LocalWhisper *localWhisper() const = 0;

    static SettingsSources &shared();
    // Replaces the shared sources (tests, screen generator); nullptr goes back to the desktop's.
    static void install(std::unique_ptr<SettingsSources> sources);
};

// The desktop's answers. Trust is the accessibility bus being enabled; a Linux desktop
// asks no permission for the microphone or the screen, so both are always granted. The
// input devices and the update manager belong to other parts of the program, which the
// application hands in when it makes these sources; without them there are none. The
// speech model is the shared on-device model unless another one is handed in.
class DesktopSettingsSources final : public SettingsSources {
public:
    using InputLister = std::function<QList<InputDevice>()>;
    using InputFetcher = std::function<void(std::function<void(QList<InputDevice>)>)>;
    // What the rest of the program hands in; any may be missing. A service that goes is
    // forgotten (the page then hides what it showed).
    struct Links {
        InputLister listInputs;
        // Without one, fetching asks the lister.
        InputFetcher fetchInputs;
        QPointer<UpdateStatus> updater;
        QPointer<LocalWhisper> localWhisper;
    };

    explicit DesktopSettingsSources(Links links = {});

    bool trusted() const override;
    bool microphoneAllowed() const override { return true; }
    bool screenAllowed() const override { return true; }
    QList<InputDevice> inputs() const override;
    void fetchInputs(std::function<void(QList<InputDevice>)> done) const override;
    UpdateStatus *updater() const override;
    LocalWhisper *localWhisper() const override;

private:
    Links links_;
};

} // namespace hub
