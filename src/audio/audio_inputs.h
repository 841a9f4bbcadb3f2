#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Which microphones exist, which one the user chose, which one the system uses by default and
// which one a recording should open now. Nothing is kept: every call asks the sound server
// afresh (platform::AudioSources), and the only state is the user's choice in the settings:
// "micUID" (the device's persistent identifier, empty for the system default) and "micName"
// (its name, used to find it again when the identifier changed).
//
// A device id is the sound server's number for a source; it can change between runs, which
// is why the settings keep the persistent identifier instead. Monitors of outputs are not
// microphones and count as devices without input channels.
class AudioInputs {
public:
    AudioInputs() = delete;

    using DeviceId = quint32;

    struct Input {
        QString id; // persistent identifier
        QString name; // shown to people
        friend bool operator==(const Input &, const Input &) = default;
    };

    enum class Property { Name, Uid };

    // The user's choice as the settings hold it. Only the main thread touches the settings:
    // it reads the choice, and a recording that opens elsewhere asks the *For answers below
    // with it.
    struct Choice {
        QString uid; // "micUID", empty for the system default
        QString name; // "micName"
        static Choice stored();
    };
    // A chosen microphone found on the server, with the identifier it has there now.
    struct Found {
        DeviceId device = 0;
        QString uid;
    };

    // Every device with input channels, the aggregate device excluded, in the server's order.
    static QList<Input> list();
    // The same list without blocking: `done` runs later on the main thread.
    static void listLater(std::function<void(QList<Input>)> done);
    // The default input's name, or "le micro de l'ordinateur" when it cannot be read.
    static QString defaultName();
    static QString unknownDefaultName() { return QStringLiteral("le micro de l'ordinateur"); }
    // The user's chosen microphone when it is present and has input channels; found again by
    // name (and "micUID" rewritten) when its identifier changed.
    static std::optional<DeviceId> chosen();
    // The same, for a choice read earlier; any thread, never writes the settings (the caller
    // keeps `uid` on the main thread when it differs from the choice's).
    static std::optional<Found> chosenFor(const Choice &choice);
    // The machine's own microphone, only when none is chosen and the default input is a
    // Bluetooth headset, so that the headset keeps its playback quality.
    static std::optional<DeviceId> macMicInsteadOfBluetooth();
    static std::optional<DeviceId> macMicInsteadOfBluetoothFor(const Choice &choice);
    static std::optional<DeviceId> builtInMic();
    static std::optional<DeviceId> defaultDevice();
    static std::optional<DeviceId> otherMic(DeviceId than);
    // What a recording should open now: the chosen one, else the built-in one in place of a
    // Bluetooth default, else the default.
    static std::optional<DeviceId> current();
    // A text property of a device; none when there is no such device or the text is empty.
    static std::optional<QString> string(DeviceId device, Property property);

    // The identifier prefix of the system's aggregate device, never offered as a microphone.
    static QString aggregatePrefix() { return QStringLiteral("CADefaultDeviceAggregate"); }
};
