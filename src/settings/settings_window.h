#pragma once

#include "hub/owned_window.h"
#include "settings/settings_general_links.h"

#include <memory>

namespace hub {

// The settings window "Réglages": the settings page opened on the general section, 860
// wide and as high as the screen allows within 620..820, centred at every launch (its frame
// is not kept). It reopens on the section the user last chose during the run.
class SettingsWindow : public OwnedWindow {
    Q_OBJECT
public:
    static SettingsWindow &shared();
    static void install(std::unique_ptr<SettingsWindow> window);

    // Where the page's general section and account pane lead beyond the settings (the
    // tutorial, the tour, the main window); none at first. Every page this window makes
    // holds the one `SettingsLinks`, so new links reach an open page too.
    void setLinks(GeneralLinks links) { links_.setLinks(std::move(links)); }

protected:
    SettingsWindow();
    std::unique_ptr<QQuickItem> makeView(QQmlEngine &engine) override;
    void dressWindow(QQuickWindow &window, QQuickItem *root) override;

private:
    // The section the closing view showed (a section's raw value); the next view opens on it.
    QString section_;
    SettingsLinks links_;
};

// The settings window for QML: SettingsWindowOpener.show() opens SettingsWindow::shared().
class SettingsWindowOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static void show();
};

// Drops both windows, then their engine. The application calls it once its event loop has
// returned (and tests after each case), while the application object still exists.
void releaseWindows();

} // namespace hub
