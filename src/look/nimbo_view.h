#pragma once

#include "look/mascot_mood.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace look {

class AppearanceAttached;

// Nimbo at a mood and size, wherever the mascot is shown:
//
//     NimboView { mood: "fier"; size: 64 }
//
// Shows the prepared picture of its appearance (night or day, resolved like the palette)
// when the program ships one, else the vector drawing with the mood's face and, when
// `blink`, blinking eyes. The mascot fills a `size` × `size` square centred in the item
// (the item's implicit size); asleep ("endormi") it is faded to 0.72.
class NimboView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // "content", "inquiet", "endormi" or "fier".
    Q_PROPERTY(QString mood READ moodName WRITE setMoodName NOTIFY moodChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool blink READ blink WRITE setBlink NOTIFY blinkChanged)

public:
    explicit NimboView(QQuickItem *parent = nullptr);

    NimboMood mood() const { return mood_; }
    void setMood(NimboMood mood);
    QString moodName() const { return nimboMoodName(mood_); }
    void setMoodName(const QString &name);

    qreal size() const { return size_; }
    void setSize(qreal size);
    bool blink() const { return blink_; }
    void setBlink(bool blink);

    // Whether the view currently draws dark (night); follows the theme and forcing ancestors.
    bool dark() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void moodChanged();
    void sizeChanged();
    void blinkChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    void watchAppearance();

    NimboMood mood_ = NimboMood::content;
    qreal size_ = 0;
    bool blink_ = false;
    QPointer<AppearanceAttached> appearance_;
};

// Paints `mood` (or `picture`, when there is one) into the `side` × `side` square at
// `origin`: the drawing NimboView and the renders share.
void paintNimbo(
    QPainter &painter, QPointF origin, qreal side, NimboMood mood, bool blink, const QImage *picture);

} // namespace look
