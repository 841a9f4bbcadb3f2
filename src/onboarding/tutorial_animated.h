#pragma once

#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The time source of the tutorial's moving pictures. Its children draw themselves at
// `time`, seconds on the moving pictures' clock (platform::AnimationClock):
//
//     Animated { id: clock; still: 0.5; NimboView { blink: TutorialMotion.blink(clock.time, false) } }
//
// - when a frozen time is set (the screen generator's still pictures), always that time;
// - otherwise, when the desktop asks for reduced motion, `still`;
// - otherwise the moving pictures' clock, ticking about once per display frame while the
//   item is visible in a window (and not at all otherwise).
class Animated : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double still READ still WRITE setStill NOTIFY stillChanged)
    Q_PROPERTY(double time READ time NOTIFY timeChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)

public:
    explicit Animated(QQuickItem *parent = nullptr);

    double still() const { return still_; }
    void setStill(double still);
    double time() const { return time_; }
    bool ticking() const { return ticker_.isActive(); }

    // The process-wide frozen time; none lets pictures move.
    static std::optional<double> frozenAt();
    static void setFrozenAt(std::optional<double> time);
    // Whether the user asked for less motion (the desktop's setting, look::Motion):
    // pictures then rest at their still time. A set value wins over the desktop's; none
    // follows the desktop again.
    static bool reduceMotion();
    static void setReduceMotion(std::optional<bool> reduce);
    // The time that applies now, given the settings above.
    static double timeFor(double still);

Q_SIGNALS:
    void stillChanged();
    void timeChanged();
    void tickingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    void update();
    void reconsider();

    double still_ = 0;
    double time_ = 0;
    QTimer ticker_;
};
