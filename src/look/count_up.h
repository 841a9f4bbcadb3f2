#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace look {

// Animates a figure from 0 to its final value once, easing out, for the large figures of the
// home page and the reports. The view binds its label to `progress`:
//
//     CountUp { id: count; duration: 0.9 }
//     Text { text: Math.round(words * count.progress) }
//
// `progress` runs from 0 to 1 over `duration` seconds (of platform::AnimationClock) from the
// moment the count starts, as 1 − (1 − p)³. While the theme asks for still frames it is 1 at once. Shortly
// after the end (`duration` + 0.05 s) it is `finished` and stops redrawing.
class CountUp : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)

public:
    explicit CountUp(QObject *parent = nullptr);

    double duration() const { return duration_; }
    void setDuration(double seconds);
    double progress() const;
    bool finished() const { return finished_; }

    // The eased value shown at linear progress p (0…1).
    static double eased(double p);

    // Starts the count (QML does it when the object is complete).
    void start();

    // Tests: one animation frame at the clock's time.
    void advanceFrame() { frame(); }

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void durationChanged();
    void progressChanged();
    void finishedChanged();

private:
    void frame();

    double duration_ = 1;
    double start_ = 0;
    bool started_ = false;
    bool finished_ = false;
    double shown_ = 0;
    QTimer frames_;
};

} // namespace look
