#pragma once

#include "onboarding/onboarding.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the tutorial page shows for its model's current state: texts, the primary button,
// the practice field's status and border, and the page's actions. The page draws these and
// forwards its buttons here; every rule lives in tutorial_texts.h.
//
//     TutorialPage { id: page; onboarding: view.onboarding; fieldFocused: field.activeFocus }
class TutorialPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Onboarding *onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    Q_PROPERTY(bool fieldFocused READ fieldFocused WRITE setFieldFocused NOTIFY fieldFocusedChanged)
    // The dictation key's label, read again whenever the keys change.
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString dotsLabel READ dotsLabel NOTIFY changed)
    Q_PROPERTY(QString announcement READ announcement NOTIFY changed)
    Q_PROPERTY(bool showBack READ showBack NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool primaryDefault READ primaryDefault NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(Tone statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(Tone borderTone READ borderTone NOTIFY changed)
    Q_PROPERTY(int borderWidth READ borderWidth NOTIFY changed)
    Q_PROPERTY(QString welcomeMood READ welcomeMood NOTIFY changed)
    Q_PROPERTY(QString holdSentence READ holdSentence CONSTANT)
    Q_PROPERTY(QString handsFreeSentence READ handsFreeSentence CONSTANT)
    Q_PROPERTY(QString commandBefore READ commandBefore CONSTANT)
    Q_PROPERTY(QString commandAfter READ commandAfter CONSTANT)

public:
    // The palette colour of a piece of the page (tutorial::Tone).
    enum class Tone { Faint, Soft, Matcha, Yuzu, AccentText, CardStroke };
    Q_ENUM(Tone)

    explicit TutorialPage(QObject *parent = nullptr);

    Onboarding *onboarding() const { return onboarding_; }
    void setOnboarding(Onboarding *onboarding);
    bool fieldFocused() const { return fieldFocused_; }
    void setFieldFocused(bool focused);

    QString key() const { return key_; }
    QString title() const;
    QString help() const;
    QString dotsLabel() const;
    QString announcement() const;
    bool showBack() const;
    QString primaryTitle() const;
    bool primaryDefault() const;
    QString placeholder() const;
    QString fieldLabel() const;
    QString statusText() const;
    Tone statusTone() const;
    Tone borderTone() const;
    int borderWidth() const;
    QString welcomeMood() const;
    static QString holdSentence();
    static QString handsFreeSentence();
    static QString commandBefore();
    static QString commandAfter();

    // The texts of a given step, for a page that is still leaving after a step change.
    Q_INVOKABLE QString titleFor(int step) const;
    Q_INVOKABLE QString helpFor(int step) const;

    // The bottom bar: the primary button, "Retour" and "Passer".
    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void back();
    Q_INVOKABLE void skip();

Q_SIGNALS:
    void onboardingChanged();
    void fieldFocusedChanged();
    void changed();

private:
    void readKey();
    int step() const { return onboarding_ ? onboarding_->step() : 0; }

    QPointer<Onboarding> onboarding_;
    QList<QMetaObject::Connection> watches_;
    bool fieldFocused_ = false;
    QString key_;
};
