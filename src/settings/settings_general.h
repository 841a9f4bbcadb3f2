#pragma once

#include "settings/settings_general_links.h"
#include "settings/settings_page_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace hub {

// The general section of the settings: the appearance, opening at login, the on-screen
// pill, the tutorial and the tour of the menus. Every action takes effect at once; the
// section keeps nothing of its own and edits the page's state.
class SettingsGeneral : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(hub::SettingsPageState *page READ page WRITE setPage NOTIFY pageChanged)
    // Where replaying the tutorial and the tour of the menus lead; none: nowhere.
    Q_PROPERTY(hub::SettingsLinks *links READ links WRITE setLinks NOTIFY linksChanged)
    // {value, label} of each appearance, in picker order.
    Q_PROPERTY(QVariantList appearanceOptions READ appearanceOptions CONSTANT)
    Q_PROPERTY(bool launchOn READ launchOn NOTIFY launchChanged)
    Q_PROPERTY(QString launchHelp READ launchHelp NOTIFY launchChanged)
    // The warning under the login row; empty when there is none.
    Q_PROPERTY(QString launchNote READ launchNote NOTIFY launchChanged)
public:
    explicit SettingsGeneral(QObject *parent = nullptr);

    SettingsPageState *page() const { return page_; }
    void setPage(SettingsPageState *page);
    SettingsLinks *links() const { return links_; }
    void setLinks(SettingsLinks *links);

    static QVariantList appearanceOptions();
    // The row's help text for a login-item status.
    static QString launchHelp(LaunchAtLogin::Status status);
    // The error when there is one, else the approval notice while approval is awaited.
    static QString launchNote(LaunchAtLogin::Status status, const QString &error);

    bool launchOn() const;
    QString launchHelp() const;
    QString launchNote() const;

    // An appearance was picked: the field, the theme (stored and applied), the "done" sound.
    Q_INVOKABLE void pickAppearance(const QString &value);
    // Asks to register unless Parlio already opens at login, in which case it unregisters.
    Q_INVOKABLE void toggleLaunch();
    // The button of the note: the desktop's list of programs started at login.
    Q_INVOKABLE void openLoginItems();
    Q_INVOKABLE void togglePill();
    // Forgets the pill's stored place, so it goes back to the bottom centre.
    Q_INVOKABLE void resetPill();
    Q_INVOKABLE void replayTutorial();
    Q_INVOKABLE void visitMenus();

Q_SIGNALS:
    void pageChanged();
    void linksChanged();
    void launchChanged();

private:
    QPointer<SettingsPageState> page_;
    QPointer<SettingsLinks> links_;
    QMetaObject::Connection statusWatch_;
    QMetaObject::Connection errorWatch_;
};

} // namespace hub
