#include "settings/settings_page_state.h"

#include "settings/settings_page_keys.h"
#include "settings/settings_page_sections.h"
#include "settings/settings_page_sources.h"

#include "look/sounds.h"
#include "look/theme.h"
#include "store/defaults.h"
#include "store/launch_at_login.h"
#include "store/prefs.h"
#include "store/view_state.h"

#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>

namespace hub {

namespace {

namespace starts = view_state::settings_page;

QVariantList inputList(const QList<InputDevice> &devices)
{
    QVariantList list;
    for (const InputDevice &device : devices)
        list.append(QVariantMap{{QStringLiteral("id"), device.id}, {QStringLiteral("name"), device.name}});
    return list;
}

// Asks the sources for the microphones; the answer (later, or at once from sources that
// answer from memory) goes to the page if it still exists.
void askInputs(SettingsPageState *page)
{
    SettingsSources::shared().fetchInputs([page = QPointer(page)](const QList<InputDevice> &devices) {
        if (page)
            page->setInputs(inputList(devices));
    });
}

// The Local rule: every assignment is announced, equal or not.
template <typename T, typename Signal>
void assign(SettingsPageState *state, T &field, const T &value, Signal signal)
{
    field = value;
    Q_EMIT(state->*signal)();
}

} // namespace

SettingsPageState::SettingsPageState(QObject *parent)
    : SettingsPageState(QStringLiteral("general"), parent)
{
    // Made by QML: `initial` may still name the section until the page is complete.
    initialTaken_ = false;
}

SettingsPageState::SettingsPageState(const QString &initial, QObject *parent)
    : QObject(parent)
    , launch_(&LaunchAtLogin::shared())
    , updater_(SettingsSources::shared().updater())
    , localWhisper_(SettingsSources::shared().localWhisper())
    , initialTaken_(true)
    , section_(isSettingsSection(initial) ? initial : QStringLiteral("general"))
    , appearance_(starts::appearance())
    , language_(starts::language())
    , cleanupLevel_(starts::cleanupLevel())
    , muteDictating_(starts::muteDictating())
    , pill_(starts::pill())
    , pillMoved_(starts::pillMoved())
    , trusted_(SettingsSources::shared().trusted())
    , mic_(SettingsSources::shared().microphoneAllowed())
    , translate_(starts::translate())
    , detect_(Prefs::standard().boolean(QStringLiteral("meetingDetect")).value_or(true))
    , liveText_(starts::liveText())
    , screen_(SettingsSources::shared().screenAllowed())
    , whisper_(starts::whisper())
    , learn_(starts::learn())
    , readScreen_(starts::readScreen())
    , localMode_(starts::localMode())
    , micUID_(starts::micUID())
{
    // The microphones follow without blocking: the page opens at once.
    askInputs(this);
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
    }
    // The picker of the general section follows the theme wherever it is changed (the
    // sidebar's theme button, the tray): a page that stays open never shows a stale mode.
    connect(&look::Theme::shared(), &look::Theme::changed, this, &SettingsPageState::followAppearance);
}

void SettingsPageState::setInitial(const QString &section)
{
    if (!initialTaken_)
        setSection(section);
}

void SettingsPageState::setSection(const QString &section)
{
    if (!isSettingsSection(section))
        return;
    assign(this, section_, section, &SettingsPageState::sectionChanged);
}

void SettingsPageState::setAppearance(const QString &value)
{
    assign(this, appearance_, value, &SettingsPageState::appearanceChanged);
}
void SettingsPageState::setLanguage(const QString &value)
{
    assign(this, language_, value, &SettingsPageState::languageChanged);
}
void SettingsPageState::setCleanupLevel(const QString &value)
{
    assign(this, cleanupLevel_, value, &SettingsPageState::cleanupLevelChanged);
}
void SettingsPageState::setMuteDictating(bool value)
{
    assign(this, muteDictating_, value, &SettingsPageState::muteDictatingChanged);
}
void SettingsPageState::setPill(bool value)
{
    assign(this, pill_, value, &SettingsPageState::pillChanged);
}
void SettingsPageState::setPillMoved(bool value)
{
    assign(this, pillMoved_, value, &SettingsPageState::pillMovedChanged);
}
void SettingsPageState::setTrusted(bool value)
{
    assign(this, trusted_, value, &SettingsPageState::trustedChanged);
}
void SettingsPageState::setMic(bool value)
{
    assign(this, mic_, value, &SettingsPageState::micChanged);
}
void SettingsPageState::setTranslate(const QString &value)
{
    assign(this, translate_, value, &SettingsPageState::translateChanged);
}
void SettingsPageState::setDetect(bool value)
{
    assign(this, detect_, value, &SettingsPageState::detectChanged);
}
void SettingsPageState::setLiveText(bool value)
{
    assign(this, liveText_, value, &SettingsPageState::liveTextChanged);
}
void SettingsPageState::setScreen(bool value)
{
    assign(this, screen_, value, &SettingsPageState::screenChanged);
}
void SettingsPageState::setWhisper(bool value)
{
    assign(this, whisper_, value, &SettingsPageState::whisperChanged);
}
void SettingsPageState::setLearn(bool value)
{
    assign(this, learn_, value, &SettingsPageState::learnChanged);
}
void SettingsPageState::setReadScreen(bool value)
{
    assign(this, readScreen_, value, &SettingsPageState::readScreenChanged);
}
void SettingsPageState::setLocalMode(bool value)
{
    assign(this, localMode_, value, &SettingsPageState::localModeChanged);
}
void SettingsPageState::setMicUID(const QString &value)
{
    assign(this, micUID_, value, &SettingsPageState::micUIDChanged);
}
void SettingsPageState::setInputs(const QVariantList &value)
{
    assign(this, inputs_, value, &SettingsPageState::inputsChanged);
}
void SettingsPageState::setCopied(bool value)
{
    assign(this, copied_, value, &SettingsPageState::copiedChanged);
}

QVariantList SettingsPageState::pills() const
{
    QVariantList list;
    for (const SettingsPill &pill : settingsPills()) {
        list.append(QVariantMap{{QStringLiteral("section"), pill.section},
            {QStringLiteral("title"), pill.title}, {QStringLiteral("symbol"), pill.symbol}});
    }
    return list;
}

void SettingsPageState::choose(const QString &section)
{
    if (!isSettingsSection(section))
        return;
    if (section != section_)
        look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    setSection(section);
}

void SettingsPageState::refresh()
{
    launch_->refresh();
    const SettingsSources &sources = SettingsSources::shared();
    setTrusted(sources.trusted());
    setMic(sources.microphoneAllowed());
    setScreen(sources.screenAllowed());
    // Asked without blocking: the page comes back to the front at once and the list follows.
    askInputs(this);
}

bool SettingsPageState::store(const QString &field, const QVariant &value)
{
    const auto setting = pageSetting(field);
    if (!setting)
        return false;
    const bool boolean = setting->kind == PageSetting::Kind::boolean;
    const int wanted = boolean ? QMetaType::Bool : QMetaType::QString;
    // A number handed for a Boolean would be stored as a number, which every reader of the
    // setting takes for "not set": refuse it rather than lose the user's choice.
    if (value.typeId() != wanted)
        return false;
    setting->defaults().setValue(setting->key, value);
    setProperty(field.toLatin1().constData(), value);
    return true;
}

void SettingsPageState::followAppearance()
{
    setAppearance(Prefs::d().text(QStringLiteral("appearance")).value_or(QStringLiteral("auto")));
}

} // namespace hub
