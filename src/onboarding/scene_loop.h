#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SceneLoopRun;

// The loop that plays a demonstration film, for QML. It starts when the view that holds it
// is complete, restarts from 0 whenever `loopId` changes (another example picked) or
// `running` turns true again, and stops when it is destroyed or `running` turns false.
// A frozen interface or reduced motion gives one still() and no tick.
//
//     SceneLoop {
//         loopId: pick.value; duration: 9.6
//         onStill: ...            // show the still frame
//         onTick: t => ...        // show the frame at t seconds
//     }
class SceneLoop : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariant loopId READ loopId WRITE setLoopId NOTIFY loopIdChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)

public:
    explicit SceneLoop(QObject *parent = nullptr);
    ~SceneLoop() override;

    QVariant loopId() const { return loopId_; }
    void setLoopId(const QVariant &id);
    double duration() const { return duration_; }
    void setDuration(double seconds);
    bool running() const { return running_; }
    void setRunning(bool running);

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void loopIdChanged();
    void durationChanged();
    void runningChanged();
    void still();
    void tick(double t);

private:
    void restart();
    void stop();

    QVariant loopId_;
    double duration_ = 1.0;
    bool running_ = true;
    bool complete_ = false;
    std::shared_ptr<SceneLoopRun> run_;
};
