#pragma once

#include "hub/types/hub_tab.h"
#include "hub/types/report_period.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <type_traits>

class QQmlEngine;
class QJSEngine;

namespace hub {

// The hub's navigation state: the selected tab, the meeting whose detail the meetings page
// shows, the report shown in place of the home page with how many periods back it lies, and
// whether the accessibility-lost page was put off.
// One shared instance lives for the whole run and every view of the hub follows it; it is
// not saved. Main thread only; each change is announced at once through its signal.
//
// QML: the singleton `HubNav` is HubNav::shared(); views that are handed the state take it
// as a property (`required property var nav`). In QML
//   - `tab` is a HubTab value (HubTab.Home, …);
//   - `meeting` is the meeting's upper-case UUID text, "" when no meeting is open (writing a
//     text that is not a UUID clears it);
//   - `report` is a ReportPeriod value (ReportPeriod.Week, …) or HubNav.NoReport (-1) when
//     no report is open (writing any other value clears it too).
class HubNav : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Spelled with its namespace so that QML tools find the enumeration (HubTab is an alias).
    Q_PROPERTY(hub::tabs::HubTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString meeting READ meetingText WRITE setMeetingText NOTIFY meetingChanged)
    Q_PROPERTY(int report READ reportValue WRITE setReportValue NOTIFY reportChanged)
    Q_PROPERTY(int reportOffset READ reportOffset WRITE setReportOffset NOTIFY reportOffsetChanged)
    Q_PROPERTY(bool trustLater READ trustLater NOTIFY trustLaterChanged)
public:
    enum Report { NoReport = -1 };
    Q_ENUM(Report)

    // No default tab: a type that can be made without arguments is made that way by Qt 6.4's
    // QML singleton registration, which then ignores create() below, and the views would
    // follow a navigation state of their own that nothing else writes.
    explicit HubNav(HubTab tab, QObject *parent = nullptr);

    // The run's navigation state, made on first use on the home tab. A test or the screen
    // generator may install its own first (before any QML engine asks for the singleton).
    static HubNav &shared();
    static void install(std::unique_ptr<HubNav> nav);
    // The QML singleton: the shared instance, kept owned by C++.
    static HubNav *create(QQmlEngine *, QJSEngine *);

    HubTab tab() const { return tab_; }
    void setTab(HubTab tab);

    std::optional<QUuid> meeting() const { return meeting_; }
    void setMeeting(std::optional<QUuid> meeting);
    QString meetingText() const;
    void setMeetingText(const QString &text);

    std::optional<ReportPeriod> report() const { return report_; }
    void setReport(std::optional<ReportPeriod> report);
    int reportValue() const { return report_ ? int(*report_) : NoReport; }
    void setReportValue(int value);

    int reportOffset() const { return reportOffset_; }
    void setReportOffset(int offset);

    // The accessibility-lost page was put off ("Plus tard", or a tab chosen past it): it
    // stays off while the user stays on the hub, whichever view of it is shown (the window
    // may be closed and opened again). Leaving the hub for the sign-in gate or a new tutorial
    // puts it back, and the hub shown after asks afresh.
    bool trustLater() const { return trustLater_; }
    void putTrustOff();
    void putTrustBack();

    // Shows a meeting's detail: clears the report, then opens the meeting, then selects
    // the meetings tab, in that order (each step announced as it happens).
    void open(const QUuid &meeting);
    // The same given the meeting's UUID text; a text that is not a UUID opens nothing.
    Q_INVOKABLE void open(const QString &meeting);

Q_SIGNALS:
    void tabChanged();
    void meetingChanged();
    void reportChanged();
    void reportOffsetChanged();
    void trustLaterChanged();

private:
    HubTab tab_ = HubTab::Home;
    std::optional<QUuid> meeting_;
    std::optional<ReportPeriod> report_;
    int reportOffset_ = 0;
    bool trustLater_ = false;
};

static_assert(!std::is_default_constructible_v<HubNav>, "the QML singleton must come from HubNav::create()");

} // namespace hub
