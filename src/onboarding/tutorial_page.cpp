/*
 * Adapts the onboarding model and the preferences to the tutorial page's properties. Each getter
 * asks tutorial_texts.h for its value from the model's step, accesses, practice state and first
 * name, plus the dictation key label and the field focus held here. One changed signal covers
 * nearly every property. It fires when the key label or the field focus changes, when a model is
 * set, and on the four watched model signals. Without a model, getters fall back to step 0 and
 * neutral values, and the actions do nothing.
 */
#include "onboarding/tutorial_page.h"

#include "onboarding/tutorial_texts.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace {

TutorialPage::Tone pageTone(tutorial::Tone tone)
{
    // The two Tone enums are converted by position, so their values must stay in the same order.
    return TutorialPage::Tone(int(tone));
}

} // namespace

TutorialPage::TutorialPage(QObject *parent)
    : QObject(parent)
{
    readKey();
    // Only a change of the hotkeys preference can change the label, so other names are ignored.
    connect(&Prefs::d(), &store::Defaults::changed, this, [this](const QString &name) {
        if (name == QStringLiteral("hotkeys"))
            readKey();
    });
}

void TutorialPage::readKey()
{
    const QString key = tutorial::keyLabel();
    // Keeps changed from firing when a hotkeys change leaves the label as it was.
    if (key == key_)
        return;
    key_ = key;
    Q_EMIT changed();
}

void TutorialPage::setOnboarding(Onboarding *onboarding)
{
    if (onboarding_ == onboarding)
        return;
    // Connections to the former model are cut, so its signals no longer reach this page.
    for (const auto &watch : std::as_const(watches_))
        disconnect(watch);
    watches_.clear();
    onboarding_ = onboarding;
    if (onboarding_) {
        // Only these four model signals re-emit changed.
        for (auto signal : {&Onboarding::stepChanged, &Onboarding::accessChanged,
                 &Onboarding::practiceStateChanged, &Onboarding::firstNameChanged})
            watches_.append(connect(onboarding_, signal, this, &TutorialPage::changed));
    }
    Q_EMIT onboardingChanged();
    Q_EMIT changed();
}

void TutorialPage::setFieldFocused(bool focused)
{
    if (focused == fieldFocused_)
        return;
    fieldFocused_ = focused;
    Q_EMIT fieldFocusedChanged();
    Q_EMIT changed();
}

QString TutorialPage::title() const
{
    // The first name, when the model has one, goes into the greeting of step 0.
    return tutorial::title(step(), onboarding_ ? onboarding_->firstName() : std::nullopt);
}

QString TutorialPage::help() const
{
    return tutorial::help(step(), key_);
}

QString TutorialPage::titleFor(int step) const
{
    return tutorial::title(step, onboarding_ ? onboarding_->firstName() : std::nullopt);
}

QString TutorialPage::helpFor(int step) const
{
    return tutorial::help(step, key_);
}

QString TutorialPage::dotsLabel() const
{
    return tutorial::dotsLabel(step());
}

QString TutorialPage::announcement() const
{
    return tutorial::announcement(step(), onboarding_ ? onboarding_->firstName() : std::nullopt, key_);
}

bool TutorialPage::showBack() const
{
    // Back is hidden on step 0, which is also the step used without a model.
    return step() >= 1;
}

QString TutorialPage::primaryTitle() const
{
    if (!onboarding_)
        return {};
    return tutorial::primary(
        step(), onboarding_->mic(), onboarding_->trusted(), onboarding_->practice(), fieldFocused_)
        .title;
}

bool TutorialPage::primaryDefault() const
{
    if (!onboarding_)
        return false;
    return tutorial::primary(
        step(), onboarding_->mic(), onboarding_->trusted(), onboarding_->practice(), fieldFocused_)
        .isDefault;
}

QString TutorialPage::placeholder() const
{
    return tutorial::placeholder(key_);
}

QString TutorialPage::fieldLabel() const
{
    return tutorial::fieldLabel(key_);
}

QString TutorialPage::statusText() const
{
    if (!onboarding_)
        return {};
    return tutorial::practiceStatus(onboarding_->practice(), onboarding_->practiceFailure(), key_).text;
}

TutorialPage::Tone TutorialPage::statusTone() const
{
    if (!onboarding_)
        return Tone::Faint;
    return pageTone(
        tutorial::practiceStatus(onboarding_->practice(), onboarding_->practiceFailure(), key_).tone);
}

TutorialPage::Tone TutorialPage::borderTone() const
{
    if (!onboarding_)
        return Tone::CardStroke;
    return pageTone(tutorial::practiceBorder(onboarding_->practice(), fieldFocused_).tone);
}

int TutorialPage::borderWidth() const
{
    if (!onboarding_)
        return 1;
    return tutorial::practiceBorder(onboarding_->practice(), fieldFocused_).width;
}

QString TutorialPage::welcomeMood() const
{
    if (!onboarding_)
        return QStringLiteral("content");
    return tutorial::welcomeMood(onboarding_->accessReady(), onboarding_->micDenied());
}

QString TutorialPage::holdSentence()
{
    return tutorial::holdSentence();
}
QString TutorialPage::handsFreeSentence()
{
    return tutorial::handsFreeSentence();
}
QString TutorialPage::commandBefore()
{
    return tutorial::commandBefore();
}
QString TutorialPage::commandAfter()
{
    return tutorial::commandAfter();
}

void TutorialPage::pressPrimary()
{
    if (!onboarding_)
        return;
    // The same rule that chose the button's title picks its action, so the button does what its
    // label says.
    const auto button = tutorial::primary(
        step(), onboarding_->mic(), onboarding_->trusted(), onboarding_->practice(), fieldFocused_);
    switch (button.action) {
    case tutorial::Action::AskAccess:
        onboarding_->askNextAccess();
        break;
    case tutorial::Action::Next:
        onboarding_->next();
        break;
    case tutorial::Action::Finish:
        onboarding_->close(true);
        break;
    }
}

void TutorialPage::back()
{
    // The page shows Back only from step 1 on, so this normally asks for step 0 or later.
    if (onboarding_)
        onboarding_->go(onboarding_->step() - 1);
}

void TutorialPage::skip()
{
    // Passer closes with false, where the primary Finish action passes true.
    if (onboarding_)
        onboarding_->close(false);
}
