#pragma once

#include "hub/hub_nav.h"
#include "hub/types/tour_starter.h"
#include "hub/types/tutorial_status.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hub {

// The decisions of the hub view: which page fills the right-hand side, when the
// accessibility-lost page stands in for it, the tab setter of the sidebar and the home
// page, and the start of the sidebar tour. One model per hub view; it lives as long as the
// view, and with it the "put off" choice of the trust page.
//
// `onboarding` is the tutorial (only whether it runs), `tour` the sidebar tour (whether it
// is a preview, and its start). Either may be null while its subsystem is absent: no
// tutorial counts as not running, no tour never starts.
class HubViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(hub::HubNav *nav READ nav WRITE setNav NOTIFY navChanged)
    Q_PROPERTY(hub::TutorialStatus *onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
    Q_PROPERTY(hub::TourStarter *tour READ tour WRITE setTour NOTIFY tourChanged)
    Q_PROPERTY(bool trusted READ trusted NOTIFY trustChanged)
    Q_PROPERTY(bool trustLater READ trustLater NOTIFY trustChanged)
    Q_PROPERTY(bool showsTrustPage READ showsTrustPage NOTIFY trustChanged)
    Q_PROPERTY(Page page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY pageKeyChanged)
public:
    // What the right-hand side shows for the navigation state (the trust page aside).
    enum class Page { Home, Report, History, Notebook, Meetings, Command, Snippets, Style, Dictionary };
    Q_ENUM(Page)

    // Delay before the sidebar tour, in seconds.
    static constexpr double tourDelay = 0.8;

    // Reads Accessibility trust once, as the view is made.
    explicit HubViewModel(QObject *parent = nullptr);

    HubNav *nav() const { return nav_; }
    void setNav(HubNav *nav);
    TutorialStatus *onboarding() const { return onboarding_; }
    void setOnboarding(TutorialStatus *onboarding);
    TourStarter *tour() const { return tour_; }
    void setTour(TourStarter *tour);

    bool trusted() const { return trusted_; }
    bool trustLater() const { return nav_ && nav_->trustLater(); }
    bool showsTrustPage() const;
    Page page() const { return page_; }
    QString pageKey() const { return pageKey_; }

    // The tab setter: a "tick" when the tab changes, then (also for the selected tab) the
    // trust page put off, the report closed and the tab selected. The open meeting stays.
    Q_INVOKABLE void selectTab(int tab);
    void selectTab(HubTab tab);
    // The home page's report action: the current week's report.
    Q_INVOKABLE void openReport();
    // "Plus tard" on the trust page (nothing without a navigation state).
    Q_INVOKABLE void putTrustOff();
    // A tick of the trust poll: reads Accessibility trust again.
    Q_INVOKABLE void refreshTrust();
    // Each showing of the view: starts the sidebar tour unless it is a preview, was done
    // already ("sidebarTourDone") or the tutorial is running.
    Q_INVOKABLE void viewShown();

    // The rules themselves.
    static bool showsTrustPage(
        std::optional<bool> preview, bool trusted, bool trustLater, bool onboardingDone);
    static Page pageFor(HubTab tab, bool reportOpen);
    static QString pageKey(HubTab tab, bool reportOpen, bool meetingOpen);

    // For the screen generator: when set, it alone decides whether the trust page shows.
    static std::optional<bool> previewTrustPage();
    static void setPreviewTrustPage(std::optional<bool> preview);

Q_SIGNALS:
    void navChanged();
    void onboardingChanged();
    void tourChanged();
    void trustChanged();
    // Each announced only when its value changes: a new page key means a new page view.
    void pageChanged();
    void pageKeyChanged();

private:
    void setTrusted(bool trusted);
    void navMoved();
    bool onboardingActive() const;

    QPointer<HubNav> nav_;
    QPointer<TutorialStatus> onboarding_;
    QPointer<TourStarter> tour_;
    QMetaObject::Connection navTab_;
    QMetaObject::Connection navReport_;
    QMetaObject::Connection navMeeting_;
    QMetaObject::Connection navTrust_;
    bool trusted_ = false;
    Page page_ = Page::Home;
    QString pageKey_;
};

} // namespace hub
