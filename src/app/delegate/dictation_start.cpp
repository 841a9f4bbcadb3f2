// The first half of a dictation: the dictation key's press and release, the checks before
// recording, what starts with a take, and the two ways a take ends untranscribed.
#include "app/delegate/app_delegate.h"

#include "account/account.h"
#include "app/delegate/app_services.h"
#include "app/delegate/dictation_rules.h"
#include "app/delegate/road_steps.h"
#include "app/hotkey/hotkey.h"
#include "app/names/screen_names.h"
#include "app/selection/selection_reader.h"
#include "audio/relay/relay.h"
#include "audio/system_audio.h"
#include "audio/transcriber.h"
#include "hub/hub_window.h"
#include "meeting/meeting_controller.h"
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

void AppDelegate::keyDown(bool translate, dictation::HeldKey held)
{
    const bool modifier = held != dictation::HeldKey::notModifier;
    using Then = HeldModifier::Then;
    // A press during a hands-free take ends it; that press's release means nothing.
    if (handsFree_ && listening()) {
        if (modifier) {
            waitForHold(Then::endHandsFree, translate, held);
            return;
        }
        ignoreRelease_ = true;
        finish();
        return;
    }
    // A second press soon after a tap: hands-free dictation, which its release does not end.
    if (lastTapEnd_ && secondsSince(*lastTapEnd_) < dictation::doublePress) {
        lastTapEnd_.reset();
        if (modifier) {
            waitForHold(Then::startHandsFree, translate, held);
            return;
        }
        ignoreRelease_ = true;
        begin(true, translate);
        return;
    }
    if (modifier) {
        waitForHold(Then::start, translate, held);
        return;
    }
    begin(false, translate);
}

// A modifier's press acts once it has been held alone for a moment, or, for the presses that
// start or end hands-free dictation (which the user taps), once it is let go alone; joined by
// another key or button first, it was the user's typing and ends silently (interrupted()).
void AppDelegate::waitForHold(HeldModifier::Then then, bool translate, dictation::HeldKey held)
{
    using Then = HeldModifier::Then;
    if (then != Then::endHandsFree) {
        if (busy_ || stage_ != TakeStage::none)
            return;
        stage_ = TakeStage::waiting;
        // The microphone opens now, unseen, so that the take keeps what was said from the
        // press on; a check that would refuse the take speaks once the hold is long enough.
        micOpenedEarly_ = quietChecksPass() && recorder_.start();
    }
    copyWaitsForRelease_ = held == dictation::HeldKey::otherModifier;
    held_ = HeldModifier{then, translate, nowMs(), ++heldRun_};
    const int run = heldRun_;
    QPointer<AppDelegate> self(this);
    platform::Timeline::shared().after(
        std::chrono::milliseconds(qint64(dictation::holdAlone * 1000)), this, [self, run] {
            if (self)
                self->heldAlone(run);
        });
}

void AppDelegate::heldAlone(int run)
{
    if (!held_ || held_->run != run)
        return;
    // A key typed before this moment may still wait in the listener's queue (a busy main
    // thread reads it late): read it first, and act only after what it reports.
    Hotkey::shared().readPending();
    QPointer<AppDelegate> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, run] {
            if (self)
                self->holdReached(run);
        },
        Qt::QueuedConnection);
}

void AppDelegate::holdReached(int run)
{
    using Then = HeldModifier::Then;
    if (!held_ || held_->run != run)
        return;
    const HeldModifier held = *held_;
    // Ending hands-free waits for the key to be let go, so that the text is not pasted
    // while the user still holds it.
    if (held.then == Then::endHandsFree)
        return;
    held_.reset();
    // The key is still down: its release is not the take's end when the take is hands-free.
    if (held.then == Then::startHandsFree)
        ignoreRelease_ = true;
    begin(held.then == Then::startHandsFree, held.translate);
    if (listening())
        startedAt_ = held.pressedAt;
}

// A modifier's press that came to nothing: the microphone it opened closes, leaving no file.
void AppDelegate::dropWaitingTake()
{
    if (stage_ != TakeStage::waiting)
        return;
    stage_ = TakeStage::none;
    if (micOpenedEarly_)
        recorder_.cancel();
    micOpenedEarly_ = false;
}

// The checks of begin() that open nothing and show nothing when they pass.
bool AppDelegate::quietChecksPass() const
{
    return services_.account().signedIn() && !services_.updater().pendingMandatory()
        && platform::AccessibilityBus::shared().isEnabled();
}

void AppDelegate::keyUp()
{
    using Then = HeldModifier::Then;
    dictation::markStep(dictation::Step::released);
    copyWaitsForRelease_ = false;
    if (held_) {
        // Let go alone before the hold was long enough.
        const HeldModifier held = *held_;
        held_.reset();
        switch (held.then) {
        case Then::start:
            // A tap: nothing happened, but it may be the first half of a double press.
            dropWaitingTake();
            lastTapEnd_ = nowMs();
            return;
        case Then::startHandsFree:
            begin(true, held.translate);
            if (listening())
                startedAt_ = held.pressedAt;
            return;
        case Then::endHandsFree:
            finish();
            return;
        }
    }
    // The key is up: the selection's copy, held back while it was down, may go now. A held
    // take's end reads it itself.
    if (copyOwed_ && listening() && (handsFree_ || ignoreRelease_))
        readSelectionByCopy();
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
    // Called for a modifier's press held alone long enough: its microphone may be open.
    const bool micOpen = stage_ == TakeStage::waiting && micOpenedEarly_;
    micOpenedEarly_ = false;
    // A refusal below leaves no take behind, nor the microphone opened at the press.
    stage_ = TakeStage::none;
    const auto refuse = [&] {
        if (micOpen)
            recorder_.cancel();
    };
    handsFree_ = false;

    if (!services_.account().signedIn()) {
        refuse();
        overlay_->show(OverlayPhase::error(QStringLiteral("Connecte-toi à Parlio")));
        overlay_->hide(3.0);
        services_.hub().show();
        return;
    }
    if (services_.updater().pendingMandatory()) {
        refuse();
        overlay_->show(OverlayPhase::error(QStringLiteral("Mets Parlio à jour pour dicter")));
        overlay_->hide(2.5);
        services_.updater().showPendingUpdate();
        return;
    }
    // Trusted here means the accessibility bus is on: without it neither the focused field
    // nor the selection can be read. Once it is on, every toolkit application exposes its
    // tree, so there is nothing to ask of the application in front.
    if (!platform::AccessibilityBus::shared().isEnabled()) {
        refuse();
        overlay_->show(OverlayPhase::error(QStringLiteral("Autorise Parlio dans Accessibilité")));
        overlay_->hide(3.0);
        services_.onboarding().dictationFailed(
            QStringLiteral("Il me manque l'autorisation de l'étape 3. Reviens en arrière pour l'allumer."));
        return;
    }
    if (!micOpen && !recorder_.start()) {
        // Without a private folder to write the take in, no microphone would help.
        const bool noFolder = recorder_.url().isEmpty();
        overlay_->show(OverlayPhase::error(noFolder
                ? QStringLiteral("Impossible d'enregistrer : aucun dossier privé où écrire la dictée")
                : QStringLiteral("Micro indisponible")));
        overlay_->hide(2.5);
        services_.onboarding().dictationFailed(noFolder
                ? QStringLiteral("Je n'ai aucun dossier privé où écrire ta dictée sur cet ordinateur.")
                : QStringLiteral("Je n'arrive pas à utiliser le micro. Reviens à l'étape du micro."));
        return;
    }

    stage_ = TakeStage::listening;
    ++takeRun_;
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

    // A meeting keeps the sound on from its acceptance, its microphone still opening, until it
    // stops: the other participants must still be heard.
    if (view_state::settings_page::muteDictating() && !services_.meetings().needsSound())
        SystemAudio::mute();
    services_.onboarding().dictationStarted();

    QPointer<AppDelegate> self(this);
    const int run = takeRun_;
    platform::Timeline::shared().after(
        std::chrono::milliseconds(qint64(dictation::silentMicCheck * 1000)), this, [self, run] {
            if (self && self->listening() && self->takeRun_ == run)
                self->checkSilentMic();
        });
    meterWhisper_ = whisper;
    startMeter();
}

void AppDelegate::readSelection()
{
    selection_.reset();
    copyOwed_ = false;
    const std::optional<std::optional<Selection>> read = SelectionReader::viaAccessibility();
    if (read) {
        selection_ = *read;
        return;
    }
    // The focused object does not say what is selected: copy it, once a dictation key that
    // would change the copy key is no longer held.
    if (copyWaitsForRelease_) {
        copyOwed_ = true;
        return;
    }
    readSelectionByCopy();
}

// The answer counts only while the same take still listens.
void AppDelegate::readSelectionByCopy()
{
    copyOwed_ = false;
    QPointer<AppDelegate> self(this);
    const int run = takeRun_;
    SelectionReader::viaCopy([self, run](std::optional<Selection> copied) {
        if (!self || !self->listening() || self->takeRun_ != run || !copied)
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
    // The key listener reports no release after an interruption: the key counts as let go.
    copyWaitsForRelease_ = false;
    if (held_) {
        // The user was typing with the modifier: nothing happened, nothing stays. A press
        // meant to end hands-free dictation was typing too, and the take goes on.
        const bool endingHandsFree = held_->then == HeldModifier::Then::endHandsFree;
        held_.reset();
        if (!endingHandsFree)
            dropWaitingTake();
        return;
    }
    if (!handsFree_)
        abort();
}

void AppDelegate::abort()
{
    if (!listening())
        return;
    stage_ = TakeStage::none;
    copyOwed_ = false;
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
    stage_ = TakeStage::none;
    copyOwed_ = false;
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
