#include "look/voice_pulse.h"

#include "look/sounds.h"
#include "platform/shared_slot.h"

#include <QJSEngine>

namespace look {

namespace {

platform::SharedSlot<VoicePulse> &slot()
{
    static platform::SharedSlot<VoicePulse> instance;
    return instance;
}

} // namespace

VoicePulse::VoicePulse(QObject *parent)
    : QObject(parent)
{
}

VoicePulse &VoicePulse::shared()
{
    return slot().get([] { return std::make_unique<VoicePulse>(nullptr); });
}

void VoicePulse::install(std::unique_ptr<VoicePulse> pulse)
{
    slot().install(std::move(pulse));
}

VoicePulse *VoicePulse::create(QQmlEngine *, QJSEngine *)
{
    VoicePulse *pulse = &shared();
    QJSEngine::setObjectOwnership(pulse, QJSEngine::CppOwnership);
    return pulse;
}

void VoicePulse::follow(OverlayModel &overlay)
{
    // Queued, like every change after it: the feed takes the pill's current values on the
    // next turn of the event loop, then each change in the order it was made. Connections
    // made with the feed as context end when either side goes away.
    QMetaObject::invokeMethod(
        this, [this, level = overlay.level()] { takeLevel(level); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, phase = overlay.phase()] { takePhase(phase); }, Qt::QueuedConnection);
    bag_.append(
        connect(&overlay, &OverlayModel::levelChanged, this, &VoicePulse::takeLevel, Qt::QueuedConnection));
    bag_.append(
        connect(&overlay, &OverlayModel::phaseChanged, this, &VoicePulse::takePhase, Qt::QueuedConnection));
}

void VoicePulse::takeLevel(double level)
{
    if (level == level_)
        return;
    level_ = level;
    Q_EMIT levelChanged();
}

void VoicePulse::takePhase(const OverlayPhase &phase)
{
    if (lastPhase_ == phase)
        return;
    lastPhase_ = phase;
    const bool listening = phase.kind() == OverlayPhase::Kind::listening;
    if (listening != listening_) {
        listening_ = listening;
        Q_EMIT listeningChanged();
    }
    if (phase.kind() == OverlayPhase::Kind::done) {
        ++bounce_;
        Q_EMIT bounceChanged();
        Sounds::play(QStringLiteral("done"), Sounds::done());
    }
}

} // namespace look
