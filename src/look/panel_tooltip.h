#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QLabel;
class QWidget;

// A tooltip of a small floating window (the pill, the meeting panel, the update pop-up). Such
// a window is only as large as what it shows, so a tooltip drawn inside it would be cut to
// its size, cover it and take the click meant for it: this one is a window of its own beside
// the floating window, drawn as the desktop draws its tooltips.
// It shows once the pointer has rested on `target` for the desktop's tooltip delay, goes when
// the pointer leaves it, presses it or its window hides, and comes back only after the
// pointer has left. Like the floating windows, it never takes the focus from the application
// in use.
//
// The view only says where the pointer is:
//   PanelTooltip { target: button; text: "Fermer"; hovered: pointer.hovered; pressed: tap.pressed }
class PanelTooltip : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)

public:
    // Space between the floating window and the tooltip, in points.
    static constexpr int gap = 4;

    explicit PanelTooltip(QObject *parent = nullptr);
    ~PanelTooltip() override;

    QQuickItem *target() const;
    void setTarget(QQuickItem *target);
    QString text() const { return text_; }
    void setText(const QString &text);
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed);

    // The tooltip's window while it shows, else null.
    QWidget *shown() const;
    // How long the pointer rests before the tooltip shows: the desktop's tooltip delay.
    static int delayMs();

    // Where a tooltip of size `tip` goes for `item` (its rectangle on the screen) of a
    // floating window whose frame is `panel`, on a screen whose work area is `area`: above the
    // window when it is held by the lower half of the screen, below it otherwise, centred on
    // the item and kept inside the work area's width.
    static QPoint place(const QRect &panel, const QRectF &item, const QSize &tip, const QRect &area);

Q_SIGNALS:
    void targetChanged();
    void textChanged();
    void hoveredChanged();
    void pressedChanged();

private:
    void show();
    void hide();
    void follow();

    QPointer<QQuickItem> target_;
    QString text_;
    bool hovered_ = false;
    bool pressed_ = false;
    // A press sent the tooltip away: it stays away until the pointer leaves.
    bool dismissed_ = false;
    // Raised by every change of the pointer: a delayed showing that finds another number was
    // overtaken.
    quint64 generation_ = 0;
    std::unique_ptr<QLabel> tip_;
    // The context of the connections that keep the shown tooltip beside its panel.
    std::unique_ptr<QObject> following_;
};
