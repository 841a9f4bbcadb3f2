#pragma once

#include <QObject>

#include <functional>

// Carries the pop-up view's two buttons to the update manager's actions.
class PopupActions : public QObject {
    Q_OBJECT
public:
    std::function<void()> onInstall;
    std::function<void()> onLater;

public Q_SLOTS:
    void install()
    {
        if (onInstall)
            onInstall();
    }
    void later()
    {
        if (onLater)
            onLater();
    }
};
