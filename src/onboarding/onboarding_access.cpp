// The tutorial's permissions: the poll that notices a granted access, the primary action
// of step 0 and the prompts left for after the tutorial.
#include "onboarding/onboarding.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QPointer>

void Onboarding::refresh()
{
    if (preview_)
        return;

    const auto mic = Mic(system_->microphone());
    if (mic != mic_) {
        const bool granted = mic == Mic::Authorised && mic_ != Mic::Authorised;
        mic_ = mic;
        Q_EMIT accessChanged();
        if (granted) {
            system_->activateApplication();
            celebrateGrant();
        }
    }

    const bool trusted = system_->trusted();
    if (trusted != trusted_) {
        trusted_ = trusted;
        Q_EMIT accessChanged();
        if (trusted) {
            // Dictation keys can only be heard once the access is there.
            system_->ensureHotkeyTap();
            system_->showHubWindow();
            system_->activateApplication();
            celebrateGrant();
        }
    }

    const bool pill = Prefs::showPill();
    if (pill != pillShown_) {
        pillShown_ = pill;
        Q_EMIT pillShownChanged();
    }
}

// A permission was just given: the mascot hops and, when it was the last one missing on
// the first step, the tutorial moves on by itself a moment later.
void Onboarding::celebrateGrant()
{
    setJumpNow();
    // The same short pause whichever way the access came: the hop and, when the page's button
    // did it, "Accessibilité activée pour Parlio" show before the next step.
    if (step_ == 0 && accessReady())
        advance(0, 1.2);
}

void Onboarding::askNextAccess()
{
    if (preview_)
        return;
    if (mic_ != Mic::Authorised && !micDenied()) {
        system_->askMicrophone([self = QPointer<Onboarding>(this)] {
            if (self)
                self->refresh();
        });
    } else if (micDenied()) {
        system_->openPrivacy(QStringLiteral("Privacy_Microphone"));
    } else if (!trusted_) {
        openedTrust_ = true;
        Q_EMIT openedTrustChanged();
        // Unlike the prompt after the tutorial, this one comes back at every press.
        system_->promptTrust();
        system_->openPrivacy(QStringLiteral("Privacy_Accessibility"));
    }
}

// After the tutorial, completed or skipped, the user still meets the system's requests;
// the Accessibility prompt of this path is shown once only.
void Onboarding::askMissingAccess()
{
    if (preview_)
        return;
    if (system_->microphone() == onboarding::MicStatus::NotDetermined)
        system_->askMicrophone({});
    if (system_->trusted())
        return;
    store::Defaults &standard = Prefs::standard();
    const QString asked = QStringLiteral("askedTrust");
    if (standard.boolean(asked) == true)
        return;
    standard.setValue(asked, true);
    system_->promptTrust();
}

void Onboarding::showPill()
{
    if (!preview_) {
        Prefs::d().setValue(QStringLiteral("showPill"), true);
        system_->announcePillChanged();
    }
    if (!pillShown_) {
        pillShown_ = true;
        Q_EMIT pillShownChanged();
    }
}
