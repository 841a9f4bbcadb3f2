#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The hub's trust poll: ticks every 2 s on the main event loop, starting as soon as its
// first listener connects to `tick` (nobody listening, nothing runs). The root view makes
// one for each hub it builds; it goes away with that hub.
class TrustPoll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int intervalMs = 2000;

    explicit TrustPoll(QObject *parent = nullptr);

    int interval() const { return timer_.interval(); }
    bool running() const { return timer_.isActive(); }

Q_SIGNALS:
    void tick();
    void runningChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    QTimer timer_;
};
