/*
 * Answers microphone questions by reading the sound server's source list afresh on each call. The
 * helpers filter sources through hasInput(), which drops monitors and channel-less sources.
 * chosen() and chosenFor() resolve the stored "micUID"/"micName" pair against the list, first by
 * server name and then by description. current() tries that choice, then the built-in microphone
 * in place of a Bluetooth default, then the default source.
 */
#include "audio/audio_inputs.h"

#include "platform/audio_sources.h"
#include "store/defaults.h"
#include "store/prefs.h"

using platform::AudioSource;
using platform::AudioSources;
using platform::AudioTransport;

namespace {

const QString micUidKey = QStringLiteral("micUID");
const QString micNameKey = QStringLiteral("micName");

bool hasInput(const AudioSource &source)
{
    // A monitor is rejected whatever its channel count, and so is a source with zero channels.
    return !source.monitor && source.channels >= 1;
}

bool isAggregate(const AudioSource &source)
{
    return source.name.startsWith(AudioInputs::aggregatePrefix());
}

QString storedText(const QString &key)
{
    // A missing setting reads as empty, which the callers treat as no choice.
    return Prefs::d().text(key).value_or(QString());
}

const AudioSource *byName(const QList<AudioSource> &sources, const QString &name)
{
    // The pointer points into `sources` and is valid only while that list lives.
    for (const AudioSource &source : sources) {
        if (source.name == name)
            return &source;
    }
    return nullptr;
}

std::optional<AudioInputs::DeviceId> defaultIn(const QList<AudioSource> &sources)
{
    const std::optional<QString> name = AudioSources::shared().defaultSourceName();
    if (!name)
        return std::nullopt;
    // A monitor can be the server's default source when no microphone is plugged in; it is
    // not an input.
    const AudioSource *source = byName(sources, *name);
    // A default name that is absent from the list gives nothing as well.
    return source && hasInput(*source) ? std::optional(source->index) : std::nullopt;
}

std::optional<AudioInputs::DeviceId> builtInIn(const QList<AudioSource> &sources)
{
    for (const AudioSource &source : sources) {
        if (source.transport == AudioTransport::BuiltIn && hasInput(source))
            return source.index;
    }
    return std::nullopt;
}

std::optional<AudioInputs::DeviceId> bluetoothReplacement(const QList<AudioSource> &sources, bool chosen)
{
    // Any stored choice rules out the swap.
    if (chosen)
        return std::nullopt;
    const std::optional<AudioInputs::DeviceId> fallback = defaultIn(sources);
    if (!fallback)
        return std::nullopt;
    const std::optional<AudioInputs::DeviceId> builtIn = builtInIn(sources);
    for (const AudioSource &source : sources) {
        // For example, a Bluetooth default at index 3 with a built-in source at index 1 gives 1.
        // With no built-in source the result is empty, and a default on any other transport gives
        // nothing.
        if (source.index == *fallback)
            return source.transport == AudioTransport::Bluetooth ? builtIn : std::nullopt;
    }
    return std::nullopt;
}

QList<AudioInputs::Input> inputsOf(const QList<AudioSource> &sources)
{
    QList<AudioInputs::Input> inputs;
    for (const AudioSource &source : sources) {
        // Sources with an empty name or description are also left out, so the list can be shorter
        // than the set of inputs.
        if (!hasInput(source) || source.name.isEmpty() || source.description.isEmpty() || isAggregate(source))
            continue;
        inputs.append({source.name, source.description});
    }
    return inputs;
}

} // namespace

QList<AudioInputs::Input> AudioInputs::list()
{
    return inputsOf(AudioSources::shared().sources());
}

void AudioInputs::listLater(std::function<void(QList<Input>)> done)
{
    AudioSources::shared().fetch(
        [done = std::move(done)](const platform::AudioSourceList &list) { done(inputsOf(list.sources)); });
}

QString AudioInputs::defaultName()
{
    const QList<AudioSource> sources = AudioSources::shared().sources();
    if (const std::optional<DeviceId> device = defaultIn(sources)) {
        for (const AudioSource &source : sources) {
            // An empty description on the default source falls through to the fixed name.
            if (source.index == *device && !source.description.isEmpty())
                return source.description;
        }
    }
    return unknownDefaultName();
}

AudioInputs::Choice AudioInputs::Choice::stored()
{
    return {storedText(micUidKey), storedText(micNameKey)};
}

std::optional<AudioInputs::DeviceId> AudioInputs::chosen()
{
    const Choice choice = Choice::stored();
    const std::optional<Found> found = chosenFor(choice);
    if (!found)
        return std::nullopt;
    // Only the identifier is rewritten, after a match by description; "micName" stays as stored.
    if (found->uid != choice.uid)
        Prefs::d().setValue(micUidKey, found->uid);
    return found->device;
}

std::optional<AudioInputs::Found> AudioInputs::chosenFor(const Choice &choice)
{
    // An empty identifier means the system default, so a stored name alone finds nothing.
    if (choice.uid.isEmpty())
        return std::nullopt;
    const QList<AudioSource> sources = AudioSources::shared().sources();
    for (const AudioSource &source : sources) {
        if (source.name == choice.uid && hasInput(source))
            return Found{source.index, source.name};
    }
    // The identifier may have changed (another port, another server): find it by name.
    if (choice.name.isEmpty())
        return std::nullopt;
    for (const AudioSource &source : sources) {
        if (source.description == choice.name && hasInput(source)) {
            // The search stops at the first input with that description, even when its server name
            // is empty.
            if (source.name.isEmpty())
                return std::nullopt;
            return Found{source.index, source.name};
        }
    }
    return std::nullopt;
}

std::optional<AudioInputs::DeviceId> AudioInputs::macMicInsteadOfBluetooth()
{
    // The choice counts as made when "micUID" is non-empty, whether or not that microphone is
    // present.
    return bluetoothReplacement(AudioSources::shared().sources(), !storedText(micUidKey).isEmpty());
}

std::optional<AudioInputs::DeviceId> AudioInputs::macMicInsteadOfBluetoothFor(const Choice &choice)
{
    return bluetoothReplacement(AudioSources::shared().sources(), !choice.uid.isEmpty());
}

std::optional<AudioInputs::DeviceId> AudioInputs::builtInMic()
{
    return builtInIn(AudioSources::shared().sources());
}

std::optional<AudioInputs::DeviceId> AudioInputs::defaultDevice()
{
    return defaultIn(AudioSources::shared().sources());
}

std::optional<AudioInputs::DeviceId> AudioInputs::otherMic(DeviceId than)
{
    for (const AudioSource &source : AudioSources::shared().sources()) {
        // Returns the first source in server order that is an input, is not aggregate and is not
        // `than`; monitors are skipped.
        if (source.index != than && hasInput(source) && !isAggregate(source))
            return source.index;
    }
    return std::nullopt;
}

std::optional<AudioInputs::DeviceId> AudioInputs::current()
{
    if (const std::optional<DeviceId> device = chosen())
        return device;
    if (const std::optional<DeviceId> device = macMicInsteadOfBluetooth())
        return device;
    return defaultDevice();
}

std::optional<QString> AudioInputs::string(DeviceId device, Property property)
{
    for (const AudioSource &source : AudioSources::shared().sources()) {
        if (source.index != device)
            continue;
        // Name reads the description and Uid the server name; the first source with that index
        // decides.
        const QString text = property == Property::Name ? source.description : source.name;
        return text.isEmpty() ? std::nullopt : std::optional(text);
    }
    return std::nullopt;
}
