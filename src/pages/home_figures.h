#pragma once

#include "store/store.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pages {

// What the home page draws, ready for QML: the greeting, the time saved since the
// beginning and its conversions, today's six figures, the week chart, the recent
// dictations and the top applications, all read from the store (its shown statistics and
// its clock) and the settings. Refreshed whenever the store publishes a change, or the
// dictation keys or the display name change; the page only draws it.
class HomeFigures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)

    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(qint64 minutesSaved READ minutesSaved NOTIFY changed)
    Q_PROPERTY(QString workingDays READ workingDays NOTIFY changed)
    Q_PROPERTY(QString pages READ pages NOTIFY changed)
    Q_PROPERTY(QStringList hotkeyLabels READ hotkeyLabels NOTIFY changed)
    // Six objects with `value` and `label`, in the order of the line of today's figures.
    Q_PROPERTY(QVariantList today READ today NOTIFY changed)
    Q_PROPERTY(QString weekLink READ weekLink NOTIFY changed)
    Q_PROPERTY(QVariantList weekColumns READ weekColumns NOTIFY changed)
    // The ids (UUID texts) of the dictations the recent section lists: the three newest
    // entries of the history, newest first.
    Q_PROPERTY(QStringList recentIds READ recentIds NOTIFY changed)
    Q_PROPERTY(QString recentEmpty READ recentEmpty NOTIFY changed)
    // TopApps rows: objects with `name`, `path` and `words`.
    Q_PROPERTY(QVariantList topApps READ topApps NOTIFY changed)

public:
    explicit HomeFigures(QObject *parent = nullptr);

    Store *store() const { return store_; }
    void setStore(Store *store);

    QString greeting() const;
    qint64 minutesSaved() const;
    QString workingDays() const;
    QString pages() const;
    QStringList hotkeyLabels() const;
    QVariantList today() const;
    QString weekLink() const;
    QVariantList weekColumns() const;
    // The three newest entries of the history, newest first.
    QList<Dictation> recent() const;
    QStringList recentIds() const;
    QString recentEmpty() const;
    QVariantList topApps() const;

    // The large figure at count-up progress p (0…1) of `minutes` (the page passes
    // `minutesSaved`, so the figure follows new numbers during the count).
    Q_INVOKABLE static QString bigFigure(double progress, qint64 minutes);
    // Columns of the sections for a page `width` wide: 3 from 1040, 2 from 720, else 1.
    Q_INVOKABLE static int columns(double width);
    // Whether a header `width` wide takes the large mascot and figure.
    Q_INVOKABLE static bool wideHeader(double width);

    // Today's minutes saved: words / 50 − seconds / 60 rounded, never below 0.
    static qint64 minutesSavedOf(const Tally &tally);

Q_SIGNALS:
    void storeChanged();
    void changed();

private:
    const Stats &shown() const;
    QDateTime now() const;

    QPointer<Store> store_;
};

} // namespace pages
