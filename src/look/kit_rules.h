#pragma once

#include "store/history_figures.h"

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace look {

// The small decisions of the widget kit's views, kept here so that the QML files only draw.
// In QML: the singleton `Kit`.
class Kit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The words count of a row of the top-applications list: "500 mots".
    Q_INVOKABLE static QString wordCount(qint64 words);
    // What the top-applications list says when it has no row.
    Q_INVOKABLE static QString noTopApps();
    // The count that fills a bar of the top-applications list: the first (largest) entry's
    // words, or 1 when that is below 1, so every fraction stays finite.
    Q_INVOKABLE static qint64 topWords(qint64 firstWords);
    // A bar's fraction of the track for `words` against `top`.
    Q_INVOKABLE static double barValue(qint64 words, qint64 top);

    // How a pill switch is announced: its label, or "Interrupteur" when it has none; its
    // value "activé" or "désactivé".
    Q_INVOKABLE static QString switchName(const QString &label);
    Q_INVOKABLE static QString switchValue(bool on);

    // Whether a key press presses the focused control, as Space, Return and Enter do on every
    // Linux form. Those keys are taken (the event accepted) even when held down, but only their
    // first press acts, so a held key does not press the control again and again. Other keys go
    // on to the control's parents.
    //
    //     Keys.onPressed: event => { if (Kit.pressesButton(event)) button.action() }
    Q_INVOKABLE static bool pressesButton(QObject *keyEvent);
    // Keeps the keys that press a focused control (Space, Return and Enter) from the window's
    // shortcuts, so that they reach the control: Return on a link the keyboard is on presses
    // that link, not the page's default button. For the control's ShortcutOverride.
    //
    //     Keys.onShortcutOverride: event => Kit.keepButtonKey(event)
    Q_INVOKABLE static void keepButtonKey(QObject *keyEvent);

    // Scrolls `flickable` so that `item`, a control the keyboard has just reached, is in sight
    // with a little room around it (of a text scrolling in a clipped box of its own, the box it
    // shows through). Focus that a click gives (a text field pressed, with the button still
    // down), an item that is no Tab stop (a text clicked into) and one outside `holder` (the
    // part the flickable scrolls) are left alone, so the pointer's focus and focus elsewhere in
    // the window never move the page.
    Q_INVOKABLE static void revealFocused(QQuickItem *item, QQuickItem *holder, QQuickItem *flickable);

    // Whether `item` is a button for the keyboard: an item Tab stops on that a click does not
    // focus (a text field takes the keyboard from a click too), so only Tab or a key's action
    // put the keyboard there.
    static bool isKeyboardButton(const QQuickItem *item);
    // Whether the keyboard is on a button of `area`.
    Q_INVOKABLE static bool keyboardOnButtonIn(QQuickItem *area);
    // The same, followed as the keyboard moves: `wasOnButton`, what it was before the move,
    // holds while the keyboard has only fallen back on a scope of `area` (a Loader, a scroll
    // area) because the control that held it went.
    Q_INVOKABLE static bool keyboardStillOnButtonIn(QQuickItem *area, bool wasOnButton);
    // Gives the keyboard, as Tab would, to the first control of `area` in Tab order; false when
    // `area` has none.
    Q_INVOKABLE static bool focusFirstControl(QQuickItem *area);

    // For C++ callers handing data to the kit: TopApps rows ({name, path, words}) and the
    // options of PillPicker and LineTabs ({value, label}), in the order given.
    static QVariantList appRows(const QList<history_figures::AppWords> &apps);
    static QVariantList options(const QList<std::pair<QString, QString>> &valueLabels);
};

} // namespace look
