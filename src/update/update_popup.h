#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The floating card that announces a major update. The update manager owns one and uses it
// for every announcement; tests install a recording one.
class UpdatePopup {
public:
    struct Content {
        QString version;
        QStringList highlights;
        bool mandatory = false;
    };

    virtual ~UpdatePopup() = default;
    // Shows the card at the top right of the screen without taking the focus.
    virtual void show(const Content &content, std::function<void()> onInstall, std::function<void()> onLater)
        = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
};
