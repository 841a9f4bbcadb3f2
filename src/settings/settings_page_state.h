#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "audio/local_whisper.h"
#include "hub/types/update_status.h"
#include "store/launch_at_login.h"

namespace hub {

// The state the settings sections share: what each control shows, taken once from the
// settings (or the system) when the page is made, then changed only by the page's own
// controls and by refresh(). A setting changed elsewhere while the page lives is not
// picked up, except the appearance, which follows every theme change.
//
// Every assignment announces a change, even of an equal value, like the view-local values
// of the look (look::Local), so a section redraws once per assignment.
//
// QML: `SettingsPageState { initial: "dictation" }`; a section edits a setting with
// `page.store("whisper", true)`, which writes the setting at once and updates the field.
class SettingsPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString initial READ section WRITE setInitial)
    Q_PROPERTY(LaunchAtLogin *launch READ launch CONSTANT)
    // The update manager and the on-device speech model; null while the program has none.
    Q_PROPERTY(hub::UpdateStatus *updater READ updater CONSTANT)
    Q_PROPERTY(LocalWhisper *localWhisper READ localWhisper CONSTANT)
    Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(QString appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString cleanupLevel READ cleanupLevel WRITE setCleanupLevel NOTIFY cleanupLevelChanged)
    Q_PROPERTY(bool muteDictating READ muteDictating WRITE setMuteDictating NOTIFY muteDictatingChanged)
    Q_PROPERTY(bool pill READ pill WRITE setPill NOTIFY pillChanged)
    Q_PROPERTY(bool pillMoved READ pillMoved WRITE setPillMoved NOTIFY pillMovedChanged)
    Q_PROPERTY(bool trusted READ trusted WRITE setTrusted NOTIFY trustedChanged)
    Q_PROPERTY(bool mic READ mic WRITE setMic NOTIFY micChanged)
    Q_PROPERTY(QString translate READ translate WRITE setTranslate NOTIFY translateChanged)
    Q_PROPERTY(bool detect READ detect WRITE setDetect NOTIFY detectChanged)
    Q_PROPERTY(bool liveText READ liveText WRITE setLiveText NOTIFY liveTextChanged)
    Q_PROPERTY(bool screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool whisper READ whisper WRITE setWhisper NOTIFY whisperChanged)
    Q_PROPERTY(bool learn READ learn WRITE setLearn NOTIFY learnChanged)
    Q_PROPERTY(bool readScreen READ readScreen WRITE setReadScreen NOTIFY readScreenChanged)
    Q_PROPERTY(bool localMode READ localMode WRITE setLocalMode NOTIFY localModeChanged)
    Q_PROPERTY(QString micUID READ micUID WRITE setMicUID NOTIFY micUIDChanged)
    // Each input as {id, name}.
    Q_PROPERTY(QVariantList inputs READ inputs WRITE setInputs NOTIFY inputsChanged)
    Q_PROPERTY(bool copied READ copied WRITE setCopied NOTIFY copiedChanged)
    // The section bar: {section, title, symbol} for each section, in bar order.
    Q_PROPERTY(QVariantList pills READ pills CONSTANT)
public:
    explicit SettingsPageState(QObject *parent = nullptr);
    SettingsPageState(const QString &initial, QObject *parent = nullptr);

    // Chooses the section the page opens on. Taken until the page is complete (made in
    // QML) or at once (made in C++ with a section); later assignments are ignored, so a
    // page that lives on keeps the section the user last chose.
    void setInitial(const QString &section);

    void classBegin() override { }
    void componentComplete() override { initialTaken_ = true; }

    LaunchAtLogin *launch() const { return launch_; }
    UpdateStatus *updater() const { return updater_; }
    LocalWhisper *localWhisper() const { return localWhisper_; }

    QString section() const { return section_; }
    // A text that names no section changes nothing.
    void setSection(const QString &section);
    QString appearance() const { return appearance_; }
    void setAppearance(const QString &value);
    QString language() const { return language_; }
    void setLanguage(const QString &value);
    QString cleanupLevel() const { return cleanupLevel_; }
    void setCleanupLevel(const QString &value);
    bool muteDictating() const { return muteDictating_; }
    void setMuteDictating(bool value);
    bool pill() const { return pill_; }
    void setPill(bool value);
    bool pillMoved() const { return pillMoved_; }
    void setPillMoved(bool value);
    bool trusted() const { return trusted_; }
    void setTrusted(bool value);
    bool mic() const { return mic_; }
    void setMic(bool value);
    QString translate() const { return translate_; }
    void setTranslate(const QString &value);
    bool detect() const { return detect_; }
    void setDetect(bool value);
    bool liveText() const { return liveText_; }
    void setLiveText(bool value);
    bool screen() const { return screen_; }
    void setScreen(bool value);
    bool whisper() const { return whisper_; }
    void setWhisper(bool value);
    bool learn() const { return learn_; }
    void setLearn(bool value);
    bool readScreen() const { return readScreen_; }
    void setReadScreen(bool value);
    bool localMode() const { return localMode_; }
    void setLocalMode(bool value);
    QString micUID() const { return micUID_; }
    void setMicUID(const QString &value);
    QVariantList inputs() const { return inputs_; }
    void setInputs(const QVariantList &value);
    bool copied() const { return copied_; }
    void setCopied(bool value);

    QVariantList pills() const;

    // A pill of the section bar was clicked: the "tick" sound when the section changes,
    // then the section.
    Q_INVOKABLE void choose(const QString &section);
    // Re-reads what the system may have changed meanwhile: the login item, the trust, the
    // two permissions and the input devices. Run when the page is shown and whenever the
    // application becomes active.
    Q_INVOKABLE void refresh();
    // Writes a setting shown by the page and updates its field, both at once. `field` is
    // the field's name ("whisper", "micUID", …; the table in settings_page_keys.h); the value
    // must be of the field's kind. Returns false, writing nothing, for a field that is no
    // plain setting or a value of another kind.
    Q_INVOKABLE bool store(const QString &field, const QVariant &value);

Q_SIGNALS:
    void sectionChanged();
    void appearanceChanged();
    void languageChanged();
    void cleanupLevelChanged();
    void muteDictatingChanged();
    void pillChanged();
    void pillMovedChanged();
    void trustedChanged();
    void micChanged();
    void translateChanged();
    void detectChanged();
    void liveTextChanged();
    void screenChanged();
    void whisperChanged();
    void learnChanged();
    void readScreenChanged();
    void localModeChanged();
    void micUIDChanged();
    void inputsChanged();
    void copiedChanged();

private:
    void followAppearance();

    LaunchAtLogin *launch_;
    UpdateStatus *updater_;
    LocalWhisper *localWhisper_;
    bool initialTaken_ = false;
    QString section_;
    QString appearance_;
    QString language_;
    QString cleanupLevel_;
    bool muteDictating_;
    bool pill_;
    bool pillMoved_;
    bool trusted_;
    bool mic_;
    QString translate_;
    bool detect_;
    bool liveText_;
    bool screen_;
    bool whisper_;
    bool learn_;
    bool readScreen_;
    bool localMode_;
    QString micUID_;
    QVariantList inputs_;
    bool copied_ = false;
};

} // namespace hub
