// --pointstest: the spoken Enter command on six sentences, the loudest input channel, the
// rule that prefers the computer's own microphone to a Bluetooth default, and the inputs
// seen now.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "audio/audio_inputs.h"
#include "audio/capture/device_recorder.h"
#include "audio/text_rules.h"
#include "platform/audio_sources.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace checks {

namespace {

using platform::AudioSource;
using platform::AudioTransport;

// One made-up set of microphones, in place of the sound server's, for the preference rule.
class Situation : public platform::AudioSources {
public:
    // The list and the default name are stored once and returned unchanged by every query,
    // including `fetch`.
    Situation(QList<AudioSource> sources, QString defaultName)
        : sources_(std::move(sources))
        , default_(std::move(defaultName))
    {
    }
    QList<AudioSource> sources() override { return sources_; }
    std::optional<QString> defaultSourceName() override { return default_; }
    // Calls `done` at once, before returning, with the same list and default that the direct
    // queries give.
    void fetch(std::function<void(platform::AudioSourceList)> done) override { done({sources_, default_}); }

private:
    QList<AudioSource> sources_;
    QString default_;
};

// Names are read as Latin-1 and descriptions as UTF-8, so accented descriptions such as "Écouteurs
// BLE" come through intact.
AudioSource source(quint32 index, const char *name, const char *description, AudioTransport transport)
{
    return {index, QString::fromLatin1(name), QString::fromUtf8(description), transport, 1, false};
}

// One situation for the rule. `expected` is the index of the source the rule should pick, or
// `nullopt` when it should leave the default alone.
struct PreferenceCase {
    QList<AudioSource> sources;
    QString defaultName;
    std::optional<quint32> expected;
    QString label;
};

// What the rule picks in each situation; the user's stored choice is set aside meanwhile,
// since the rule applies only when nothing is chosen, and put back after.
void preferenceLines()
{
    const AudioSource builtIn
        = source(1, "alsa_input.pci-0000_00_1f.3.analog-stereo", "Micro interne", AudioTransport::BuiltIn);
    const AudioSource headset
        = source(2, "bluez_input.00_1B_66_AA_BB_CC.0", "Casque Bluetooth", AudioTransport::Bluetooth);
    const AudioSource earphones
        = source(3, "bluez_input.LE-4C_87_5D_11_22_33", "Écouteurs BLE", AudioTransport::Bluetooth);
    const AudioSource usb
        = source(4, "alsa_input.usb-Blue_Yeti-00.analog-stereo", "Micro USB", AudioTransport::Usb);
    // Four cases. In two of them a Bluetooth default must give way to the built-in microphone. In
    // the other two the rule must pick nothing: a Bluetooth headset alone, or a USB default.
    const QList<PreferenceCase> cases{
        {{builtIn, headset}, headset.name, builtIn.index,
            QStringLiteral("casque Bluetooth + micro de l'ordinateur : micro de l'ordinateur")},
        {{builtIn, earphones}, earphones.name, builtIn.index,
            QStringLiteral("AirPods récents (BLE) + micro de l'ordinateur : micro de l'ordinateur")},
        {{headset}, headset.name, std::nullopt,
            QStringLiteral("casque Bluetooth sans micro intégré : on garde le casque")},
        {{builtIn, usb}, usb.name, std::nullopt, QStringLiteral("micro USB par défaut : on n'y touche pas")},
    };

    const QString micUid = QStringLiteral("micUID");
    // The stored choice is read before removal so that it can be written back after the cases.
    const std::optional<QString> stored = Prefs::d().text(micUid);
    if (stored)
        Prefs::d().remove(micUid);
    for (const PreferenceCase &c : cases) {
        // Each case replaces the sound server's list with its own made-up one before the rule is
        // asked.
        platform::AudioSources::install(std::make_unique<Situation>(c.sources, c.defaultName));
        // Compares two optionals. A `nullopt` result matches only a `nullopt` expectation, and an
        // index must be equal to count as right.
        say({verdictWord(AudioInputs::macMicInsteadOfBluetooth() == c.expected), c.label});
    }
    // The sound server's own list again.
    platform::AudioSources::install(nullptr);
    // A choice is written back only if one existed. When nothing was stored, nothing is added.
    if (stored)
        Prefs::d().setValue(micUid, *stored);
}

} // namespace

int pointsCheck()
{
    // Each sentence is paired with whether an Enter press is expected. The two sentences marked
    // false do not end on the command.
    const QList<std::pair<QString, bool>> sentences{
        {QStringLiteral("Je t'envoie ça demain, appuie sur Entrée."), true},
        {QStringLiteral("press enter"), true},
        {QStringLiteral("Merci. Press Enter"), true},
        {QStringLiteral("Appuie sur la touche entrée"), true},
        {QStringLiteral("appuie sur entrée quand tu veux"), false},
        {QStringLiteral("La touche entrée est cassée"), false},
    };
    for (const auto &[sentence, press] : sentences) {
        // `found.text` is printed next to the verdict, so that the sentence left after stripping
        // can be read.
        const TextRules::EnterCommand found = TextRules::strippingEnterCommand(sentence);
        say({verdictWord(found.press == press), QStringLiteral("« ") + sentence + QStringLiteral(" » ->"),
            truth(found.press), QStringLiteral("« ") + found.text + QStringLiteral(" »")});
    }

    // Levels {0, 3.5} should give index 1, the second channel. The line calls it "canal 2" because
    // it counts channels from 1 for the reader.
    say({verdictWord(audio::DeviceRecorder::loudest({0.0f, 3.5f}) == 1),
        QStringLiteral("voix sur le canal 2 : ce canal est pris")});

    preferenceLines();

    // By this point `install(nullptr)` has already put back the sound server's list, so these are
    // the real inputs.
    QStringList names;
    for (const AudioInputs::Input &input : AudioInputs::list())
        names.append(input.name);
    say({QStringLiteral("Entrées :"), listLiteral(names), QStringLiteral("| défaut :"),
        AudioInputs::defaultName()});
    // Always returns 0. The outcome of each point shows only in its verdict word.
    return 0;
}

int runPointsCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return pointsCheck();
}

} // namespace checks
