#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The moving pictures of the tutorial are pure functions of a time in seconds on the moving
// pictures' clock (the same clock as the model's jumpAt): the same time always gives the same
// frame, and nothing is remembered between frames.
namespace tutorial::motion {

// How high the mascot is lifted `t` seconds into the clock after a celebration at
// `jumpAt`: a high hop then a lower one, 0.9 s in all; 0 outside that window.
double hop(double t, std::optional<double> jumpAt, double size);
// The waving tilt in degrees: a dying swing in the first 1.8 s of every 4 s.
double tilt(double t, bool wave);
// The breathing term b = sin(2.4 t).
double breath(double t);
// The listening squash, 0 when not listening.
double squash(double t, bool listening);
// Eyes closed for the last 0.15 s of every 3.6 s, never while listening.
bool blink(double t, bool listening);
// The horizontal and vertical scales of the mascot about its bottom centre.
double scaleX(double t, bool listening);
double scaleY(double t, bool listening);
// The pulse of sound wave `index` (0 or 1).
double waveScale(double t, int index);
// The settings switch of the hint: off for 1.0 s, then on for 1.6 s.
bool toggleOn(double t);
// `t` mod `length`, in [0, length).
double loop(double t, double length);

} // namespace tutorial::motion

// The same functions for QML: `TutorialMotion.hop(clock.time, model.jumpAt, 84)`.
// jumpAt may be null (no celebration).
class TutorialMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TutorialMotion(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE static double hop(double t, const QVariant &jumpAt, double size);
    Q_INVOKABLE static double tilt(double t, bool wave) { return tutorial::motion::tilt(t, wave); }
    Q_INVOKABLE static bool blink(double t, bool listening) { return tutorial::motion::blink(t, listening); }
    Q_INVOKABLE static double scaleX(double t, bool listening)
    {
        return tutorial::motion::scaleX(t, listening);
    }
    Q_INVOKABLE static double scaleY(double t, bool listening)
    {
        return tutorial::motion::scaleY(t, listening);
    }
    Q_INVOKABLE static double waveScale(double t, int index) { return tutorial::motion::waveScale(t, index); }
    Q_INVOKABLE static bool toggleOn(double t) { return tutorial::motion::toggleOn(t); }
};
