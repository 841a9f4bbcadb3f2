#include "look/nimbo_hero.h"
#include "platform/animation_clock.h"

#include "look/appearance.h"
#include "look/mascot_drawing.h"
#include "look/nimbo_art.h"
#include "look/nimbo_floating.h"
#include "look/nimbo_hero_mouth.h"
#include "look/theme.h"
#include "look/voice_pulse.h"
#include "store/reference_time.h"

#include <QMatrix4x4>
#include <QPainter>
#include <QtQml/qqml.h>

#include <cmath>
#include <functional>
#include <memory>

namespace look {

// Scales its item about a point, differently on each axis.
class SquashTransform : public QQuickTransform {
public:
    explicit SquashTransform(QObject *parent)
        : QQuickTransform(parent)
    {
    }

    void set(QPointF origin, double x, double y)
    {
        if (origin == origin_ && x == x_ && y == y_)
            return;
        origin_ = origin;
        x_ = x;
        y_ = y;
        update();
    }

    void applyTo(QMatrix4x4 *matrix) const override
    {
        matrix->translate(float(origin_.x()), float(origin_.y()));
        matrix->scale(float(x_), float(y_));
        matrix->translate(float(-origin_.x()), float(-origin_.y()));
    }

private:
    QPointF origin_;
    double x_ = 1;
    double y_ = 1;
};

namespace {

// The jump: squashed in quickly with a lively spring, held for 0.16 s, released more softly.
constexpr Spring squashIn{0.16, 0.5};
constexpr Spring squashOut{0.4, 0.45};
constexpr double squashHold = 0.16;
constexpr double squashWidth = 0.08; // 1.08 wide by 0.92 high when fully squashed
constexpr double silentVoice = 0.08;
constexpr double mouthInterval = 1.0 / 30;

double now()
{
    return platform::AnimationClock::seconds();
}

// The vector mascot, happy and eyes open, drawn large enough for the largest hero on a
// screen of two pixels per point: what the hero shows when no prepared picture ships.
QImage drawMascot(const std::function<void(QPainter &)> &draw)
{
    constexpr int side = 600;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 200.0, side / 200.0);
    draw(painter);
    return image;
}

} // namespace

// The vector mascot's two faces, each drawn on first use and shared by every hero showing it.
// They are 1.4 MB each: the last hero to go (the hub closed) lets them go, so a resting Parlio
// does not keep pictures that only an open home page shows.
class DrawnHeroFaces {
public:
    static std::shared_ptr<DrawnHeroFaces> shared()
    {
        static std::weak_ptr<DrawnHeroFaces> current;
        std::shared_ptr<DrawnHeroFaces> faces = current.lock();
        if (!faces) {
            faces = std::make_shared<DrawnHeroFaces>();
            current = faces;
        }
        return faces;
    }

    // While it talks, its smile gives way to the moving mouth: one mouth, where the face has it.
    const QImage &face(bool talking)
    {
        QImage &face = talking ? talking_ : smiling_;
        if (face.isNull()) {
            face = talking ? drawMascot(&NimboDrawing::drawWithoutMouth) : drawMascot([](QPainter &painter) {
                NimboDrawing::draw(painter, NimboMood::content, false);
            });
        }
        return face;
    }

private:
    QImage smiling_;
    QImage talking_;
};

HeroNimbo::HeroNimbo(QQuickItem *parent)
    : QQuickItem(parent)
    , stack_(new QQuickItem(this))
    , floating_(new FloatingNimbo(stack_))
    , mouth_(new NimboHeroMouth(stack_))
    , squashTransform_(new SquashTransform(this))
{
    squashTransform_->appendToItem(stack_);
    mouth_->setVisible(false);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &HeroNimbo::frame);
    connect(&Theme::shared(), &Theme::frozenChanged, this, &HeroNimbo::refresh);
    connect(&Theme::shared(), &Theme::appearanceChanged, this, &HeroNimbo::refresh);
    setPulse(&VoicePulse::shared());
}

HeroNimbo::~HeroNimbo() = default;

void HeroNimbo::componentComplete()
{
    QQuickItem::componentComplete();
    watchAppearance();
}

void HeroNimbo::watchAppearance()
{
    // Only an item that a QML engine made has an attached appearance (see NimboView).
    if (appearance_ || !qmlContext(this))
        return;
    appearance_ = Appearance::attachedTo(this, true);
    if (appearance_)
        connect(appearance_, &AppearanceAttached::darkChanged, this, &HeroNimbo::refresh);
}

void HeroNimbo::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange || change == ItemParentHasChanged) {
        watchAppearance();
        refresh();
    }
    QQuickItem::itemChange(change, data);
}

bool HeroNimbo::dark() const
{
    return appearance_ ? appearance_->dark() : Appearance::isDark(this);
}

void HeroNimbo::setSize(qreal size)
{
    if (size == size_)
        return;
    size_ = size;
    setImplicitSize(size, size);
    layoutStack();
    Q_EMIT sizeChanged();
}

void HeroNimbo::setPulse(VoicePulse *pulse)
{
    if (pulse == pulse_)
        return;
    disconnect(pulseLevel_);
    disconnect(pulseListening_);
    disconnect(pulseBounce_);
    pulse_ = pulse;
    if (pulse_) {
        pulseLevel_ = connect(pulse_, &VoicePulse::levelChanged, this, &HeroNimbo::refresh);
        pulseListening_ = connect(pulse_, &VoicePulse::listeningChanged, this, &HeroNimbo::refresh);
        pulseBounce_ = connect(pulse_, &VoicePulse::bounceChanged, this, &HeroNimbo::startJump);
    }
    refresh();
    Q_EMIT pulseChanged();
}

bool HeroNimbo::floating() const
{
    return floating_->floats();
}

bool HeroNimbo::mouthShown() const
{
    return mouth_->isVisible();
}

double HeroNimbo::scaleX() const
{
    const bool listening = pulse_ && pulse_->listening();
    const double voice = listening ? std::max(pulse_->level(), silentVoice) * 0.05 : 0;
    return 1 + squashWidth * squash_.value + voice;
}

double HeroNimbo::scaleY() const
{
    const bool listening = pulse_ && pulse_->listening();
    const double voice = listening ? std::max(pulse_->level(), silentVoice) * 0.05 : 0;
    return 1 - squashWidth * squash_.value - voice;
}

void HeroNimbo::refresh()
{
    const bool listening = pulse_ && pulse_->listening();
    const bool still = Theme::frozen();
    const std::optional<QImage> &picture = NimboArt::forAppearance(dark());
    drawn_ = !picture;
    if (!picture && !drawnFaces_)
        drawnFaces_ = DrawnHeroFaces::shared();
    floating_->setImage(picture ? *picture : drawnFaces_->face(listening));
    if (picture)
        drawnFaces_.reset(); // the appearance's prepared picture needs no drawn face
    floating_->setFloats(!still && !listening);
    if (listening && !mouth_->isVisible())
        mouthTime_ = now();
    mouth_->setVisible(listening);
    drawMouth();
    applyScale();
    const bool animate = (listening && !still) || moving_;
    if (animate && !frames_.isActive())
        frames_.start();
    else if (!animate)
        frames_.stop();
}

void HeroNimbo::drawMouth()
{
    if (!pulse_ || !pulse_->listening())
        return;
    // A still frame shows the mouth at time 0, whatever the clock says.
    mouth_->show(Theme::frozen() ? 0 : mouthTime_, std::max(pulse_->level(), silentVoice), dark(),
        heroMouthSpot(dark(), drawn_));
}

void HeroNimbo::applyScale()
{
    const qreal side = stack_->width();
    squashTransform_->set(QPointF(side / 2, side), scaleX(), scaleY());
}

void HeroNimbo::startJump()
{
    // Still frames show no jump; a second end within the hold changes nothing.
    if (Theme::frozen() || bounced_)
        return;
    const double t = now();
    bounced_ = true;
    bouncedSince_ = t;
    segmentStart_ = squash_;
    segmentSince_ = t;
    moving_ = true;
    refresh();
}

void HeroNimbo::frame()
{
    const double t = now();
    if (moving_) {
        if (bounced_ && t - bouncedSince_ >= squashHold) {
            // Released at the end of the hold, carrying the motion the spring had then.
            const double releaseAt = bouncedSince_ + squashHold;
            segmentStart_ = springAt(segmentStart_, 1, squashIn, releaseAt - segmentSince_);
            segmentSince_ = releaseAt;
            bounced_ = false;
        }
        squash_
            = springAt(segmentStart_, bounced_ ? 1 : 0, bounced_ ? squashIn : squashOut, t - segmentSince_);
        if (!bounced_ && std::abs(squash_.value) < 1e-3 && std::abs(squash_.velocity) < 1e-2) {
            squash_ = {};
            moving_ = false;
        }
    }
    const bool talking = pulse_ && pulse_->listening() && !Theme::frozen();
    if (talking && t - mouthTime_ >= mouthInterval) {
        mouthTime_ = t;
        drawMouth();
    }
    applyScale();
    if (!moving_ && !talking)
        frames_.stop();
}

void HeroNimbo::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    layoutStack();
}

void HeroNimbo::layoutStack()
{
    const qreal side = size_ > 0 ? size_ : std::min(width(), height());
    stack_->setPosition(QPointF((width() - side) / 2, (height() - side) / 2));
    stack_->setSize(QSizeF(side, side));
    floating_->setSize(QSizeF(side, side));
    mouth_->setSize(QSizeF(side, side));
    applyScale();
}

} // namespace look
