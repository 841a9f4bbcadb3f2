/*
 * Adapts the dictation rules of settings_dictation to QML: inputs come in as lists of {id, name}
 * maps and become AudioInputs::Input, and Option lists or row structs go back out as {value,
 * label} maps or one map. muteHelp looks the way back for the sound and the state folder up on
 * each read, and the constructor relays MuteWayBackNotice changes so the view reads it again. The
 * model calls accept a null LocalWhisper.
 */
#include "settings/settings_dictation.h"

#include "account/local_account_help.h"
#include "audio/local/model_status.h"
#include "audio/system_audio.h"
#include "platform/folders.h"
#include "settings/settings_dictation_rules.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace {

QVariantList toVariants(const QList<settings_dictation::Option> &options)
{
    QVariantList list;
    for (const settings_dictation::Option &option : options)
        list.append(
            QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    return list;
}

QList<AudioInputs::Input> toInputs(const QVariantList &list)
{
    QList<AudioInputs::Input> inputs;
    for (const QVariant &item : list) {
        // A missing id or name reads as an empty string, since an absent map value converts to an
        // empty QString.
        const QVariantMap map = item.toMap();
        inputs.append(
            {map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString()});
    }
    return inputs;
}

} // namespace

SettingsDictation::SettingsDictation(QObject *parent)
    : QObject(parent)
{
    // Forwards the notice's change as the notify signal of muteHelp, so QML reads the text again.
    connect(
        &MuteWayBackNotice::shared(), &MuteWayBackNotice::changed, this, &SettingsDictation::muteHelpChanged);
}

QString SettingsDictation::muteHelp() const
{
    const SystemAudio::WayBack wayBack = SystemAudio::wayBack();
    const QString place = platform::folders::statePath();
    // A refused state folder is named by the folder's own name along with the words for its
    // refusal; every other case names the known state directory and gives no refusal.
    if (wayBack == SystemAudio::WayBack::noStateFolder)
        return settings_dictation::muteHelp(wayBack, platform::folders::refusedFolderName(place),
            platform::folders::refusalWords(platform::folders::refusalOf(place)));
    return settings_dictation::muteHelp(
        wayBack, platform::folders::knownPath(platform::folders::stateDir()), QString());
}

QVariantList SettingsDictation::languageOptions()
{
    return toVariants(settings_dictation::languageOptions());
}

QVariantList SettingsDictation::translateOptions()
{
    return toVariants(settings_dictation::translateOptions());
}

QVariantList SettingsDictation::cleanupOptions()
{
    return toVariants(settings_dictation::cleanupOptions());
}

QString SettingsDictation::cleanupInput()
{
    return settings_dictation::cleanupExampleInput();
}

QString SettingsDictation::cleanupOutput(const QString &level)
{
    return settings_dictation::cleanupExampleOutput(level);
}

QString SettingsDictation::micHelp(const QString &micUID, const QVariantList &inputs)
{
    return settings_dictation::micHelp(micUID, toInputs(inputs));
}

QVariantList SettingsDictation::micEntries(const QString &micUID, const QVariantList &inputs)
{
    return toVariants(settings_dictation::micEntries(micUID, toInputs(inputs)));
}

void SettingsDictation::storeMicName(const QString &uid, const QVariantList &inputs)
{
    Prefs::d().setValue(QStringLiteral("micName"), settings_dictation::micNameFor(uid, toInputs(inputs)));
}

QVariantMap SettingsDictation::localRow(bool localMode, LocalWhisper *model)
{
    const audio::local::ModelStatus status = audio::local::ModelStatus::of(model);
    // A null model gives no state, which the rules treat as Unsupported, so its zero bytes and
    // fraction never reach the download text.
    const settings_dictation::LocalDownload download{model ? model->downloadBytes() : 0, status.failure,
        local_account_help::inUse(), status.installed, status.fileInPlace, audio::local::placeForModelFile()};
    const settings_dictation::LocalRow row = settings_dictation::localRow(localMode,
        model ? std::optional(model->state()) : std::nullopt, model ? model->fraction() : 0.0, download);
    return {{QStringLiteral("help"), row.help}, {QStringLiteral("good"), row.good},
        {QStringLiteral("retry"), row.retry}, {QStringLiteral("progress"), row.progress},
        {QStringLiteral("fraction"), row.fraction}, {QStringLiteral("toggle"), row.toggle}};
}

QString SettingsDictation::statisticsHelp()
{
    return settings_dictation::statisticsHelp(local_account_help::inUse());
}

void SettingsDictation::localSwitched(bool on, LocalWhisper *model)
{
    // Turning the switch off does nothing here, and nothing is started without a model.
    if (model && on)
        model->start();
}

void SettingsDictation::retryLocal(LocalWhisper *model)
{
    if (model)
        model->retry();
}
