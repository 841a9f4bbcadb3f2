/*
 * Holds the dictation section's texts and pickers as plain functions of their inputs, with no Qt
 * object around them. The microphone helpers compare the chosen id with the current inputs to tell
 * an unplugged choice, which the help and the picker then report. muteHelp and localRow each turn
 * a state into one help line, and localRow also sets the row's flags. Most values come in as
 * arguments, though the microphone texts and translateOptions read Prefs and AudioInputs
 * themselves.
 */
#include "settings/settings_dictation_rules.h"

#include "audio/local/model_status.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <algorithm>
#include <cmath>

namespace settings_dictation {

QList<Option> languageOptions()
{
    return {{QString(), QStringLiteral("Auto")}, {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("en"), QStringLiteral("English")}};
}

QList<Option> translateOptions()
{
    QList<Option> options;
    // Every translate option is kept, the empty code included; TranslateHotkeyEditor::targets is
    // the one that drops it.
    for (const auto &[code, label] : Prefs::translateOptions())
        options.append({code, label});
    return options;
}

QList<Option> cleanupOptions()
{
    return {{QStringLiteral("none"), QStringLiteral("Aucun")},
        {QStringLiteral("light"), QStringLiteral("Léger")},
        {QStringLiteral("medium"), QStringLiteral("Moyen")}};
}

QString cleanupExampleInput()
{
    return QStringLiteral("euh je te rappelle demain non pardon lundi matin");
}

QString cleanupExampleOutput(const QString &level)
{
    if (level == QLatin1String("none"))
        return cleanupExampleInput();
    if (level == QLatin1String("light"))
        return QStringLiteral("Je te rappelle demain, non pardon, lundi matin.");
    // Any level other than none and light, unknown ones included, gets the medium example.
    return QStringLiteral("Je te rappelle lundi matin.");
}

bool micUnplugged(const QString &micUID, const QList<AudioInputs::Input> &inputs)
{
    // An empty id is the system default, which is never reported unplugged.
    if (micUID.isEmpty())
        return false;
    for (const AudioInputs::Input &input : inputs) {
        if (input.id == micUID)
            return false;
    }
    return true;
}

QString micHelp(const QString &micUID, const QList<AudioInputs::Input> &inputs)
{
    if (micUnplugged(micUID, inputs))
        return QStringLiteral("Débranché : Nimbo écoute ") + AudioInputs::defaultName()
            + QStringLiteral(" en attendant");
    const std::optional<AudioInputs::DeviceId> standIn = AudioInputs::macMicInsteadOfBluetooth();
    QString name;
    // The name comes from the stored micName when a mic is chosen, else from the device
    // macMicInsteadOfBluetooth gives, else the system default; the Bluetooth wording below depends
    // on that device alone, so it also shows beside a chosen mic's name.
    if (AudioInputs::chosen())
        name = Prefs::d().text(QStringLiteral("micName")).value_or(QString());
    else if (standIn)
        name
            = AudioInputs::string(*standIn, AudioInputs::Property::Name).value_or(QStringLiteral("le micro"));
    else
        name = AudioInputs::defaultName();
    if (standIn)
        return QStringLiteral("Casque Bluetooth : Nimbo écoute ") + name
            + QStringLiteral(", ton casque garde sa qualité");
    return QStringLiteral("Nimbo écoute ") + name;
}

QList<Option> micEntries(const QString &micUID, const QList<AudioInputs::Input> &inputs)
{
    // The default entry always comes first; an unplugged choice follows it so the picker can still
    // show the stored id, then the live inputs in their order.
    QList<Option> entries{{QString(), QStringLiteral("Par défaut du système")}};
    if (micUnplugged(micUID, inputs)) {
        QString name = Prefs::d().text(QStringLiteral("micName")).value_or(QString());
        // An empty or missing micName falls back to a generic label.
        if (name.isEmpty())
            name = QStringLiteral("Micro choisi");
        entries.append({micUID, name + QStringLiteral(" (débranché)")});
    }
    for (const AudioInputs::Input &input : inputs)
        entries.append({input.id, input.name});
    return entries;
}

QString micNameFor(const QString &uid, const QList<AudioInputs::Input> &inputs)
{
    for (const AudioInputs::Input &input : inputs) {
        if (input.id == uid)
            return input.name;
    }
    return {};
}

QString statisticsHelp(bool backendIsThisComputer)
{
    if (backendIsThisComputer)
        return QStringLiteral("Mots, dictées et temps parlé restent sur cet ordinateur : son service local "
                              "les garde, rien ne part en ligne.");
    return QStringLiteral(
        "Mots, dictées et temps parlé s'additionnent entre tes appareils connectés au même "
        "compte. Seuls ces nombres partent, jamais le texte de tes dictées ni le nom des apps.");
}

QString muteHelp(SystemAudio::WayBack wayBack, const QString &stateFolder, const QString &refusal)
{
    using WayBack = SystemAudio::WayBack;
    // Muted only with a note of how to give the sound back, kept where a crash does not take it.
    const QString noted = QStringLiteral(
        "Impossible pour l'instant : le son n'est coupé que si Parlio peut noter comment le rendre "
        "après un arrêt brutal, ");
    switch (wayBack) {
    case WayBack::ready:
        // ready leaves the switch and falls through to the text on what muting does.
        break;
    case WayBack::noStateFolder:
        // The parentheses are added only for a non-empty refusal.
        return noted + QStringLiteral("et son dossier « %1 » est refusé").arg(stateFolder)
            + (refusal.isEmpty() ? QString() : QStringLiteral(" (") + refusal + u')') + u'.';
    case WayBack::noMarker:
        return noted + QStringLiteral("et il ne peut pas écrire dans « %1 ».").arg(stateFolder);
    case WayBack::noWatchdog:
        return QStringLiteral("Impossible pour l'instant : le son n'est coupé que si un veilleur peut le "
                              "rendre après un arrêt brutal, et ce veilleur (/bin/sh) n'a pas pu être "
                              "lancé.");
    }
    return QStringLiteral("Nimbo écoute, l'ordinateur se tait. Le son revient tout seul. Jamais pendant "
                          "une réunion");
}

int downloadPercent(double fraction)
{
    // NaN or infinity gives 0; otherwise the fraction is clamped to [0, 1] and floored, so 0.999
    // gives 99, 1.5 gives 100 and -0.2 gives 0.
    if (!std::isfinite(fraction))
        return 0;
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
}

namespace {

// Megabytes as the French write them, e.g. "273 Mo".
QString megabytes(qint64 bytes)
{
    // Integer division truncates: 273 900 000 bytes give 273 Mo.
    return QString::number(bytes / 1'000'000) + QStringLiteral(" Mo");
}

// Where to put a model file so that nothing is downloaded, and what to press then.
QString placeHint(const LocalDownload &download, const QString &then)
{
    // With no known place there is no hint at all, not even its leading separator.
    if (download.place.isEmpty())
        return {};
    return QStringLiteral(". Sans téléchargement : mets le fichier du modèle à ") + download.place
        + QStringLiteral(", puis ") + then;
}

// What dictations do until the model is ready.
QString meanwhile(const LocalDownload &download, LocalWhisper::State state)
{
    // The checks run in order: an online service elsewhere wins over an installed model, which in
    // turn wins over a failure.
    if (!download.onlineIsThisComputer)
        return QStringLiteral(" : en ligne en attendant");
    if (download.installed)
        return QStringLiteral(" : le service de cet ordinateur transcrit en attendant");
    if (state == LocalWhisper::State::Failed)
        return QStringLiteral(" : pas de dictée sans modèle");
    return QStringLiteral(" : pas de dictée avant la fin, cet ordinateur n'a pas d'autre modèle");
}

// The switch is off: where the voice goes.
QString offHelp(const LocalDownload &download)
{
    if (!download.onlineIsThisComputer)
        return QStringLiteral("Coupé : ta voix part en ligne, c'est plus rapide et mieux écrit");
    if (download.installed)
        return QStringLiteral("Coupé : le service de cet ordinateur transcrit avec le modèle installé, rien "
                              "ne sort de l'ordinateur");
    return QStringLiteral("Coupé : aucun modèle installé, donc pas de dictée. Allume-le pour télécharger le "
                          "modèle (650 Mo)")
        + placeHint(download, QStringLiteral("allume-le"));
}

} // namespace

LocalRow localRow(
    bool localMode, std::optional<LocalWhisper::State> state, double fraction, const LocalDownload &download)
{
    using State = LocalWhisper::State;
    // No state, as for a null model, counts as Unsupported: no switch and only the unavailable
    // text.
    const State s = state.value_or(State::Unsupported);
    LocalRow row;
    row.toggle = s != State::Unsupported;
    if (s == State::Unsupported) {
        row.help = QStringLiteral("Indisponible sur cet ordinateur");
        return row;
    }
    // With the switch off, only Unsupported matters among the states; offHelp says where the voice
    // goes.
    if (!localMode) {
        row.help = offHelp(download);
        return row;
    }
    switch (s) {
    case State::Downloading:
        row.progress = true;
        // The bar gets the clamped fraction, 0 when not finite, and the megabytes use that same
        // value: 0.5 of 650 000 000 bytes gives 50 % (325 Mo sur 650 Mo), while with no size known
        // (bytes 0) the fixed 650 Mo is shown.
        row.fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
        // Once the hub has said the file's size, the megabytes received out of it.
        row.help = QStringLiteral("Téléchargement ") + QString::number(downloadPercent(fraction))
            + (download.bytes > 0
                    ? QStringLiteral(" % (") + megabytes(std::llround(row.fraction * double(download.bytes)))
                        + QStringLiteral(" sur ") + megabytes(download.bytes) + u')'
                    : QStringLiteral(" % (650 Mo)"))
            + meanwhile(download, s);
        break;
    case State::Failed: {
        // A file that is there and does not load was not downloaded wrong: it is the load
        // that failed, and no download would mend it.
        const QString clause = audio::local::failureClause(download.failure);
        // fileInPlace also drops the place hint at the end, and an empty failure clause leaves
        // just this wording.
        const QString what = download.fileInPlace ? QStringLiteral("Chargement raté")
                                                  : QStringLiteral("Téléchargement raté");
        row.help = (clause.isEmpty() ? what : what + QStringLiteral(", ") + clause) + meanwhile(download, s)
            + (download.fileInPlace ? QString() : placeHint(download, QStringLiteral("« Réessayer »")));
        // Retry is offered for every failure, whether of the load or of the download.
        row.retry = true;
        break;
    }
    case State::Waiting:
        row.help = QStringLiteral("Pas encore prêt") + meanwhile(download, s);
        break;
    case State::Loading:
        row.help = QStringLiteral("Préparation, quelques minutes la première fois") + meanwhile(download, s);
        break;
    case State::Ready:
        // Ready is the only state that sets good; its text depends on whether the online service
        // is this computer.
        row.help = download.onlineIsThisComputer
            ? QStringLiteral("Allumé : ta voix et ton texte restent sur cet ordinateur")
            : QStringLiteral("Allumé : ta voix reste sur cet ordinateur. Seul le texte part en ligne, "
                             "pour le nettoyer ou le traduire");
        row.good = true;
        break;
    // Reached only in name, after the early return above; listed so that the switch covers every
    // state.
    case State::Unsupported:
        break;
    }
    return row;
}

} // namespace settings_dictation
