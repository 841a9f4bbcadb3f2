#pragma once

#include "look/nimbo_spring.h"
#include "look/voice_pulse.h"

#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace look {

class AppearanceAttached;
class DrawnHeroFaces;
class FloatingNimbo;
class NimboHeroMouth;
class SquashTransform;

// The large mascot of the home page's header, driven by the voice-level feed: it floats
// while idle, widens and flattens with the voice while a dictation listens (with a talking
// mouth of five bars), and makes a little jump each time a dictation ends.
//
//     HeroNimbo { size: 160 }
//
// Shows the prepared picture of its appearance, the mouth at the picture's mouth spot; without
// one, the vector mascot, whose smile the moving mouth replaces. While the theme asks for
// still frames it neither floats, nor jumps, nor moves its mouth. Not exposed to accessibility (it is
// decoration).
class HeroNimbo : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    // The feed it follows: the shared one unless set (tests, the screen generator).
    Q_PROPERTY(look::VoicePulse *pulse READ pulse WRITE setPulse NOTIFY pulseChanged)

public:
    explicit HeroNimbo(QQuickItem *parent = nullptr);
    ~HeroNimbo() override;

    qreal size() const { return size_; }
    void setSize(qreal size);
    VoicePulse *pulse() const { return pulse_; }
    void setPulse(VoicePulse *pulse);

    // What is shown now: the horizontal and vertical scale about the bottom centre, whether
    // the jump's squash is on, whether the picture floats and whether the mouth shows.
    double scaleX() const;
    double scaleY() const;
    bool bounced() const { return bounced_; }
    double squash() const { return squash_.value; }
    bool floating() const;
    bool mouthShown() const;
    bool dark() const;

    // Tests: one animation frame at the time of the moving pictures' clock
    // (platform::AnimationClock), which drives the jump and the mouth.
    void advanceFrame() { frame(); }

Q_SIGNALS:
    void sizeChanged();
    void pulseChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    void refresh();
    void drawMouth();
    void applyScale();
    void startJump();
    void frame();
    void layoutStack();
    void watchAppearance();

    qreal size_ = 0;
    QPointer<VoicePulse> pulse_;
    QMetaObject::Connection pulseLevel_, pulseListening_, pulseBounce_;
    QPointer<AppearanceAttached> appearance_;
    QQuickItem *stack_;
    FloatingNimbo *floating_;
    NimboHeroMouth *mouth_;
    SquashTransform *squashTransform_;
    QTimer frames_;

    bool bounced_ = false;
    double bouncedSince_ = 0;
    SpringState squash_;
    SpringState segmentStart_;
    double segmentSince_ = 0;
    bool moving_ = false;
    double mouthTime_ = 0;
    bool drawn_ = true; // showing the vector mascot: no prepared picture for this appearance
    std::shared_ptr<DrawnHeroFaces> drawnFaces_; // held only while it shows them
};

} // namespace look
