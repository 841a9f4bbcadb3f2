// The practice dictation of step 1: the coordinator's hooks and the practice field.
#include "onboarding/onboarding.h"

#include <QPointer>

namespace {

const QString stepMarker = QStringLiteral("étape");

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

void Onboarding::setPractice(Practice practice, const QString &failure)
{
    const QString message = practice == Practice::Failed ? failure : QString();
    if (practice == practice_ && message == practiceFailure_)
        return;
    practice_ = practice;
    practiceFailure_ = message;
    Q_EMIT practiceStateChanged();
}

void Onboarding::setPracticeText(const QString &text)
{
    if (text == practiceText_)
        return;
    practiceText_ = text;
    Q_EMIT practiceTextChanged();
    // Whoever writes the field, the page or a dictation, the step is judged at once.
    practiceChanged();
}

void Onboarding::practiceChanged()
{
    if (step_ != 1 || practice_ == Practice::Done || blank(practiceText_))
        return;
    setPractice(Practice::Done);
    setJumpNow();
}

void Onboarding::dictationStarted()
{
    if (capturesDictation() && practice_ != Practice::Done)
        setPractice(Practice::Listening);
}

void Onboarding::dictationWriting()
{
    if (capturesDictation() && practice_ != Practice::Done)
        setPractice(Practice::Writing);
}

void Onboarding::dictationCancelled()
{
    if (active_ && step_ == 1 && practice_ != Practice::Done)
        setPractice(Practice::Waiting);
}

void Onboarding::dictationFailed(const QString &message)
{
    if (!active_ || step_ != 1 || practice_ == Practice::Done)
        return;
    // The coordinator's refusals that point at a step of the tutorial name the access to
    // check; the tutorial says which one in its own words.
    if (!message.contains(stepMarker)) {
        setPractice(Practice::Failed, message);
    } else if (trusted_) {
        setPractice(Practice::Failed,
            QStringLiteral(
                "Je n'arrive pas à utiliser le micro. Reviens au premier écran pour vérifier son accès."));
    } else {
        setPractice(Practice::Failed,
            QStringLiteral(
                "Il me manque l'accès pour écrire dans tes apps. Reviens au premier écran pour l'allumer."));
    }
}

void Onboarding::received(const QString &text)
{
    if (!active_ || step_ != 1)
        return;
    timer_->after(0.8, this, [this, text] {
        // Never over what the user already wrote.
        if (blank(practiceText_))
            setPracticeText(text);
    });
}
