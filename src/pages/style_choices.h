#pragma once

#include "store/app_kind.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace style_page {

// One writing tone of the clean-up: its key, its label in the picker and the sample
// sentence written in it.
struct Tone {
    QString key;
    QString label;
    QString sample;
};
// "casual", "normal", "formal", in the picker's order.
const QList<Tone> &tones();
// The sample of a tone key; the empty text for any other value.
QString sampleOf(const QString &toneKey);
bool isTone(const QString &toneKey);

// How the page presents one kind of application.
struct KindText {
    AppKind kind;
    QString title;
    QString description;
    QString defaultTone;
};
// messages, email, other, in the page's order.
const QList<KindText> &kinds();

// The settings key of a kind's style: "style." + its raw value.
QString settingsKey(AppKind kind);

// The sentence the user says, as shown: "« ok je regarde ça ce soir et je te redis »".
QString spokenSentence();

// The style page's state: the tone per kind, read once from the settings when the page is
// made (a stored value outside the three tones is kept as it is and shows no pill and an
// empty sample), changed only by the page's own pickers.
//
// `rows` is a list of {kind, title, description, tone, sample} in the page's order;
// `toneOptions` the picker's {value, label} list. Main thread only.
class StyleChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY stylesChanged)
    Q_PROPERTY(QVariantList toneOptions READ toneOptions CONSTANT)
    Q_PROPERTY(QString spoken READ spoken CONSTANT)
public:
    explicit StyleChoices(QObject *parent = nullptr);

    // The tone shown for a kind: the page's value, or the kind's default when it has none.
    QString toneOf(AppKind kind) const;
    QVariantList rows() const;
    static QVariantList toneOptions();
    static QString spoken() { return spokenSentence(); }

    // A picker's choice: the row shows it at once and the settings store it under
    // "style." + kind. A kind or tone key the page does not offer changes nothing.
    Q_INVOKABLE void pick(const QString &kindKey, const QString &toneKey);

Q_SIGNALS:
    void stylesChanged();

private:
    QMap<QString, QString> styles_;
};

} // namespace style_page
