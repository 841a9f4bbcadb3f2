// The first half of a dictation: the dictation key's press and release, the checks before
// recording, what starts with a take, and the two ways a take ends untranscribed.
#include "app/delegate/app_delegate.h"

#include "account/account.h"
#include "app/delegate/app_services.h"
#include "app/delegate/dictation_rules.h"
#include "app/delegate/road_steps.h"
#include "app/names/screen_names.h"
#include "app/selection/selection_reader.h"
#include "audio/relay/relay.h"
#include "audio/system_audio.h"
#include "audio/transcriber.h"
#include "hub/hub_window.h"
#include "onboarding/onboarding.h"
#include "platform/accessibility_bus.h"
#include "platform/clock.h"
#include "platform/timeline.h"
#include "store/dictation.h"
#include "store/prefs.h"
#include "store/store.h"
#include "store/view_state.h"
#include "update/updater.h"

#include <QPointer>

namespace {

using Kind = OverlayPhase::Kind;

qint64 nowMs()
{
    return platform::Timeline::shared().nowMs();
}

double secondsSince(qint64 ms)
{
    return double(nowMs() - ms) / 1000.0;
}

} // namespace

bool AppDelegate::listening() const
{
    return overlay_->model().phase().kind() == Kind::listening;
}

void AppDelegate::keyDown(bool translate)
{
    // A press during a hands-free take ends it; that press's release means nothing.
    if (handsFree_ && listening()) {
        ignoreRelease_ = true;
        finish();
        return;
    }
    // A second press soon after a tap: hands-free dictation, which its release does not end.
    if (lastTapEnd_ && secondsSince(*lastTapEnd_) < dictation::doublePress) {
        lastTapEnd_.reset();
        ignoreRelease_ = true;
        begin(true, translate);
        return;
    }
    begin(false, translate);
}

void AppDelegate::keyUp()
{
    dictation::markStep(dictation::Step::released);
    if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
    }
    if (handsFree_)
        return;
    if (listening() && secondsSince(startedAt_) < dictation::shortTap)
        lastTapEnd_ = nowMs();
    finish();
}

void AppDelegate::begin(bool handsFree, bool translate)
{
    if (busy_ || listening())
        return;
    handsFree_ = false;

    if (!services_.account().signedIn()) {
        overlay_->show(OverlayPhase::error(QStringLiteral("Connecte-toi à Parlio")));
        overlay_->hide(3.0);
        services_.hub().show();
        return;
    }
    if (services_.updater().pendingMandatory()) {
        overlay_->show(OverlayPhase::error(QStringLiteral("Mets Parlio à jour pour dicter")));
        overlay_->hide(2.5);
        services_.updater().showPendingUpdate();
        return;
    }
    // Trusted here means the accessibility bus is on: without it neither the focused field
    // nor the selection can be read. Once it is on, every toolkit application exposes its
    // tree, so there is nothing to ask of the application in front.
    if (!platform::AccessibilityBus::shared().isEnabled()) {
        overlay_->show(OverlayPhase::error(QStringLiteral("Autorise Parlio dans Accessibilité")));
        overlay_->hide(3.0);
        services_.onboarding().dictationFailed(
            QStringLiteral("Il me manque l'autorisation de l'étape 3. Reviens en arrière pour l'allumer."));
        return;
    }
    if (!recorder_.start()) {
        overlay_->show(OverlayPhase::error(QStringLiteral("Micro indisponible")));
        overlay_->hide(2.5);
        services_.onboarding().dictationFailed(
            QStringLiteral("Je n'arrive pas à utiliser le micro. Reviens à l'étape du micro."));
        return;
    }

    startedAt_ = nowMs();
    targetApp_ = platform::frontApplication();
    Relay::warm();

    // Names on the screen help the transcription spell them; a late answer still replaces
    // the list, which the next take empties first.
    Transcriber::setScreenNames({});
    screenNames_.read(targetApp_, [](const QStringList &names) { Transcriber::setScreenNames(names); });

    streamer_.start(Streamer::reading(recorder_));
    readSelection();

    const bool whisper = view_state::settings_page::whisper();
    sessionTarget_ = translate ? Prefs::translateKeyTarget() : Prefs::translateTo();
    handsFree_ = handsFree;
    overlayModel().setBadge(dictation::badge({
        .selection = selection_.has_value(),
        .target = sessionTarget_,
        .whisper = whisper,
        .handsFree = handsFree,
        .fellBack = recorder_.fellBack(),
        .fallbackNote = recorder_.fallbackNote(),
    }));
    overlay_->show(OverlayPhase::listening());

    // Meeting notes, once they join, keep the sound on while they record.
    if (view_state::settings_page::muteDictating())
        SystemAudio::mute();
    services_.onboarding().dictationStarted();

    QPointer<AppDelegate> self(this);
    platform::Timeline::shared().after(
        std::chrono::milliseconds(qint64(dictation::silentMicCheck * 1000)), this, [self] {
            if (self)
                self->checkSilentMic();
        });
    meterWhisper_ = whisper;
    startMeter();
}

void AppDelegate::readSelection()
{
    selection_.reset();
    const std::optional<std::optional<Selection>> read = SelectionReader::viaAccessibility();
    if (read) {
        selection_ = *read;
        return;
    }
    // The focused object does not say what is selected: copy it, and take the answer only
    // while this take still listens.
    QPointer<AppDelegate> self(this);
    SelectionReader::viaCopy([self](std::optional<Selection> copied) {
        if (!self || !self->listening() || !copied)
            return;
        self->selection_ = std::move(copied);
        self->overlayModel().setBadge(QStringLiteral("Consigne"));
    });
}

void AppDelegate::checkSilentMic()
{
    if (!listening())
        return;
    if (recorder_.replaceSilentMic() && recorder_.fellBack())
        overlayModel().setBadge(recorder_.fallbackNote());
}

void AppDelegate::showLevel()
{
    overlayModel().setLevel(dictation::shownLevel(recorder_.level(), meterWhisper_));
}

void AppDelegate::startMeter()
{
    meterOn_ = true;
    meterTick(++meterRun_);
}

// Every 0.05 s on the timeline, so tests move the meter with the clock.
void AppDelegate::meterTick(int run)
{
    if (!meterOn_ || run != meterRun_)
        return;
    QPointer<AppDelegate> self(this);
    platform::Timeline::shared().after(std::chrono::milliseconds(50), this, [self, run] {
        if (!self || !self->meterOn_ || run != self->meterRun_)
            return;
        self->showLevel();
        self->meterTick(run);
    });
}

void AppDelegate::stopMeter()
{
    meterOn_ = false;
    ++meterRun_;
}

void AppDelegate::interrupted()
{
    ignoreRelease_ = false;
    if (!handsFree_)
        abort();
}

void AppDelegate::abort()
{
    if (!listening())
        return;
    handsFree_ = false;
    stopMeter();
    streamer_.cancel();
    const double seconds = recorder_.stop();
    SystemAudio::restore();

    if (dictation::keepsInterrupted(seconds, recorder_.peak())) {
        Dictation d;
        d.date = services_.clock().now();
        d.seconds = seconds;
        d.appName = targetApp_ ? targetApp_->name : QString();
        d.appPath = targetApp_ ? targetApp_->path : QString();
        d.status = QStringLiteral("dismissed");
        d.audio = Store::keepAudio(recorder_.url(), d.id);
        if (!sessionTarget_.isEmpty())
            d.translated = sessionTarget_;
        services_.store().add(d);
    }
    showRest();
    services_.onboarding().dictationCancelled();
}

void AppDelegate::cancelByUser()
{
    if (!listening())
        return;
    handsFree_ = false;
    ignoreRelease_ = false;
    stopMeter();
    streamer_.cancel();
    recorder_.cancel();
    SystemAudio::restore();
    selection_.reset();
    showRest();
    services_.onboarding().dictationCancelled();
}
