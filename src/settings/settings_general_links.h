#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace hub {

// What the general settings reach beyond the settings: the tutorial, the two windows and
// the sidebar tour. A link left empty is skipped (the step it stands for does not happen),
// which only a run without those parts sees.
struct GeneralLinks {
    // Starts the first-run tutorial again from its first step.
    std::function<void()> restartTutorial;
    // Closes the settings window when it exists.
    std::function<void()> closeSettingsWindow;
    // Brings the main window to the front.
    std::function<void()> showHubWindow;
    // Starts the tour of the sidebar after the given delay in seconds.
    std::function<void(double)> startTour;

    // The two window links on the hub's own windows; the tutorial and tour links stay
    // empty for their owners to fill.
    static GeneralLinks forHubWindows();
};

// The links as the settings page receives them: the settings window holds one, which whoever
// makes the program's parts fills in (`SettingsWindow::setLinks`), and hands it to every page
// it makes; the page hands it to its general section and answers the account pane's request
// for the main window with it.
//
// QML: the property type `SettingsLinks` of Parlio.Settings.
class SettingsLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings window hands its links to the page")
public:
    explicit SettingsLinks(GeneralLinks links = {}, QObject *parent = nullptr);

    const GeneralLinks &links() const { return links_; }
    void setLinks(GeneralLinks links) { links_ = std::move(links); }

    Q_INVOKABLE void showHubWindow() const;

private:
    GeneralLinks links_;
};

} // namespace hub
