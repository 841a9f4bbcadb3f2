#pragma once

#include "look/color_pair.h"

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace look {

class AppearanceAttached;
class UIAttached;

// The palette. In C++ each member is a night/day pair (resolve it with the appearance of
// the view that draws it, Appearance::isDark(view)). In QML `UI` is an attached type, so
// `color: UI.ink` inside any item gives the colour for that item's appearance and follows
// it when the theme, the desktop or a forcing ancestor changes; `UI.tint(0.1)` likewise.
class UI : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("UI is the palette, used as an attached type")
    QML_ATTACHED(look::UIAttached)
public:
    static UIAttached *qmlAttachedProperties(QObject *object);

    static const ColorPair &bg();
    static const ColorPair &sidebar();
    static const ColorPair &card();
    static const ColorPair &cardStroke();
    static const ColorPair &ink();
    static const ColorPair &steel();
    static const ColorPair &soft();
    static const ColorPair &faint();
    static const ColorPair &hairline();
    static const ColorPair &bar();
    // A single colour, the same on both sides.
    static const ColorPair &accent();
    static const ColorPair &onAccent();
    static const ColorPair &accentText();
    static const ColorPair &onInk();
    static const ColorPair &matcha();
    static const ColorPair &yuzu();
    static const ColorPair &sakura();
    // The second speaker's colour: the very same pair as soft().
    static const ColorPair &ramune();

    // A neutral fill: white at opacity `alpha` at night, black at 0.7 × `alpha` by day.
    static ColorPair tint(double alpha);
};

// The palette as seen from one object of a view.
class UIAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool dark READ dark NOTIFY paletteChanged)
    Q_PROPERTY(QColor bg READ bg NOTIFY paletteChanged)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY paletteChanged)
    Q_PROPERTY(QColor card READ card NOTIFY paletteChanged)
    Q_PROPERTY(QColor cardStroke READ cardStroke NOTIFY paletteChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY paletteChanged)
    Q_PROPERTY(QColor steel READ steel NOTIFY paletteChanged)
    Q_PROPERTY(QColor soft READ soft NOTIFY paletteChanged)
    Q_PROPERTY(QColor faint READ faint NOTIFY paletteChanged)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY paletteChanged)
    Q_PROPERTY(QColor bar READ bar NOTIFY paletteChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY paletteChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY paletteChanged)
    Q_PROPERTY(QColor onInk READ onInk NOTIFY paletteChanged)
    Q_PROPERTY(QColor matcha READ matcha NOTIFY paletteChanged)
    Q_PROPERTY(QColor yuzu READ yuzu NOTIFY paletteChanged)
    Q_PROPERTY(QColor sakura READ sakura NOTIFY paletteChanged)
    Q_PROPERTY(QColor ramune READ ramune NOTIFY paletteChanged)
    // `UI.tint(0.1)`: a function property rather than a method, so that a binding calling it
    // depends on the appearance (bindings only track properties they read).
    Q_PROPERTY(QJSValue tint READ tintFunction NOTIFY paletteChanged)
public:
    explicit UIAttached(QObject *target);

    bool dark() const;
    QColor bg() const { return UI::bg().resolve(dark()); }
    QColor sidebar() const { return UI::sidebar().resolve(dark()); }
    QColor card() const { return UI::card().resolve(dark()); }
    QColor cardStroke() const { return UI::cardStroke().resolve(dark()); }
    QColor ink() const { return UI::ink().resolve(dark()); }
    QColor steel() const { return UI::steel().resolve(dark()); }
    QColor soft() const { return UI::soft().resolve(dark()); }
    QColor faint() const { return UI::faint().resolve(dark()); }
    QColor hairline() const { return UI::hairline().resolve(dark()); }
    QColor bar() const { return UI::bar().resolve(dark()); }
    QColor accent() const { return UI::accent().resolve(dark()); }
    QColor onAccent() const { return UI::onAccent().resolve(dark()); }
    QColor accentText() const { return UI::accentText().resolve(dark()); }
    QColor onInk() const { return UI::onInk().resolve(dark()); }
    QColor matcha() const { return UI::matcha().resolve(dark()); }
    QColor yuzu() const { return UI::yuzu().resolve(dark()); }
    QColor sakura() const { return UI::sakura().resolve(dark()); }
    QColor ramune() const { return UI::ramune().resolve(dark()); }

    QJSValue tintFunction() const;

Q_SIGNALS:
    void paletteChanged();

private:
    QPointer<AppearanceAttached> appearance_;
    QPointer<QObject> target_;
    mutable QJSValue nightTint_;
    mutable QJSValue dayTint_;
};

} // namespace look
