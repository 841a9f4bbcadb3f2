#pragma once

#include "settings/settings_page_state.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace hub {

// What the settings' about section shows and does: the program's facts, the problem
// report, the diagnostics copied to the clipboard and the product's web pages.
class AboutSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
    // {title, url} of the five links, in the order they are shown.
    Q_PROPERTY(QVariantList links READ links CONSTANT)
public:
    using QObject::QObject;

    // How long "Copié" stays after a copy.
    static constexpr int copiedMs = 2000;

    // "Version 1.2.0 (build 42)".
    static QString versionLine();
    static QString supportAddress();
    static QVariantList links();

    Q_INVOKABLE static void reportProblem();
    // Replaces whatever the clipboard held by the diagnostics, shows "Copié" on the page and
    // schedules its own return to "Copier les infos"; an earlier click's return is kept.
    Q_INVOKABLE static void copyDiagnostics(hub::SettingsPageState *page);
    Q_INVOKABLE static void open(const QUrl &address);
};

} // namespace hub
