#pragma once

#include "pages/report_model.h"
#include "store/store.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pages {

// What the report page draws, ready for QML: the report of the store's shown statistics
// for `period` and `offset` as of the store's clock, with its texts, chart columns and
// totals. Rebuilt whenever the statistics, the other computers' days, the period or the
// offset change, and at every full hour (platform::Timeline), so that the current hour and
// day move on while the page stays open; the page only draws it and writes the navigation.
//
//     ReportFigures { id: figures; store: page.store; period: nav.report; offset: nav.reportOffset }
class ReportFigures : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)
    // A ReportPeriod value, or nothing (undefined, null): the week.
    Q_PROPERTY(QVariant period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
    // The chart's bucket under the pointer, -1 for none.
    Q_PROPERTY(int hovered READ hovered NOTIFY hoveredChanged)

    Q_PROPERTY(QString periodKey READ periodKey NOTIFY reportChanged)
    Q_PROPERTY(QVariantList periodOptions READ periodOptions CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY reportChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY reportChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY reportChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY reportChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY reportChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY reportChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY reportChanged)
    // Changes with the period and the offset: the headline counts up again when it does.
    Q_PROPERTY(QString countKey READ countKey NOTIFY reportChanged)
    Q_PROPERTY(QString headlineTail READ headlineTail NOTIFY reportChanged)
    // Minutes saved over the period.
    Q_PROPERTY(double saved READ saved NOTIFY reportChanged)
    Q_PROPERTY(QVariantList totals READ totals NOTIFY reportChanged)
    // One object per bucket: `height` (of a 190 area), `shape` ("none", "line", "bar"),
    // `axis` (label) and `current`.
    Q_PROPERTY(QVariantList bars READ bars NOTIFY reportChanged)
    Q_PROPERTY(double spacing READ spacing NOTIFY reportChanged)
    // The widest a column may be; 0 for no limit.
    Q_PROPERTY(double maxColumnWidth READ maxColumnWidth NOTIFY reportChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)

public:
    // Height of the bar area the page draws.
    static constexpr double chartHeight = 190;

    explicit ReportFigures(QObject *parent = nullptr);

    Store *store() const { return store_; }
    void setStore(Store *store);
    QVariant period() const { return period_; }
    void setPeriod(const QVariant &period);
    int offset() const { return offset_; }
    void setOffset(int offset);
    int hovered() const { return hovered_; }

    const Report &report() const { return report_; }
    QString periodKey() const;
    static QVariantList periodOptions();
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }
    bool canGoBack() const { return report_.canGoBack; }
    bool canGoForward() const { return report_.offset < 0; }
    bool empty() const { return report_.total.count == 0; }
    QString emptyTitle() const;
    QString emptyHint() const;
    QString countKey() const;
    QString headlineTail() const;
    double saved() const { return savedMinutes(report_.total); }
    QVariantList totals() const;
    QVariantList bars() const;
    double spacing() const;
    double maxColumnWidth() const;
    QString caption() const;

    // The headline at count-up progress p (0…1) of `minutes` saved (the page passes
    // `saved`, so the figure follows new numbers during the count).
    Q_INVOKABLE QString headline(double progress, double minutes) const;
    // Whether column `index` takes the gradient while `hovered` is under the pointer.
    Q_INVOKABLE bool highlighted(int index, int hovered) const;
    // The pointer entered or left column `index`.
    Q_INVOKABLE void enter(int index);
    Q_INVOKABLE void leave(int index);
    // The ReportPeriod value of a picker option ("day", …), for writing the navigation.
    Q_INVOKABLE int periodOf(const QString &raw) const;

    // The speed of a tally: timed words per minute, cut toward zero; 0 without timed seconds.
    static qint64 speed(const Tally &tally);

Q_SIGNALS:
    void storeChanged();
    void periodChanged();
    void offsetChanged();
    void hoveredChanged();
    void reportChanged();
    void captionChanged();

private:
    void rebuild();
    // Rebuilds again at the next full hour of the store's clock.
    void scheduleNextHour();
    void setHovered(int index);
    hub::ReportPeriod kind() const;

    QPointer<Store> store_;
    QVariant period_;
    int offset_ = 0;
    int hovered_ = -1;
    Report report_;
    QString title_;
    QString subtitle_;
    QString shownKey_;
    // Only the latest scheduled rebuild runs.
    quint64 wake_ = 0;
};

} // namespace pages
