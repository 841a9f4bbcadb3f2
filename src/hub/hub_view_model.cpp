/*
 * Turns the shared navigation state, Accessibility trust and the onboarding flag into what the hub
 * view shows. setNav routes the navigation object's tab, report and meeting signals to navMoved,
 * which recomputes the page and page key, and routes its trustLater signal to trustChanged.
 * Actions write to the navigation object and see the result come back through those signals.
 */
#include "hub/hub_view_model.h"

#include "look/sounds.h"
#include "platform/accessibility_bus.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace hub {

namespace {

std::optional<bool> &previewTrust()
{
    // Shared by every model in the process, so a preview set once applies to each hub view.
    static std::optional<bool> preview;
    return preview;
}

bool onboardingDone()
{
    // An unset flag counts as not done, so without a preview no trust page shows before the
    // tutorial ends.
    return Prefs::standard().boolean(QStringLiteral("onboardingDone")).value_or(false);
}

} // namespace

HubViewModel::HubViewModel(QObject *parent)
    : QObject(parent)
    , trusted_(platform::AccessibilityBus::shared().isEnabled())
    , pageKey_(pageKey(HubTab::Home, false, false))
{
    // The tutorial's end flips the standard "onboardingDone" flag while the hub may be shown.
    connect(&Prefs::standard(), &store::Defaults::changed, this, [this](const QString &key) {
        // showsTrustPage reads the flag on each call, so announcing trustChanged is enough for
        // bindings to read it again.
        if (key == QLatin1String("onboardingDone"))
            Q_EMIT trustChanged();
    });
}

void HubViewModel::setNav(HubNav *nav)
{
    if (nav_ == nav)
        return;
    disconnect(navTab_);
    disconnect(navReport_);
    disconnect(navMeeting_);
    disconnect(navTrust_);
    // Captured before nav_ changes, because trustLater() reads through nav_; comparing afterwards
    // tells whether swapping objects changed it.
    const bool trustLaterBefore = trustLater();
    nav_ = nav;
    if (nav) {
        navTrust_ = connect(nav, &HubNav::trustLaterChanged, this, &HubViewModel::trustChanged);
        navTab_ = connect(nav, &HubNav::tabChanged, this, &HubViewModel::navMoved);
        navReport_ = connect(nav, &HubNav::reportChanged, this, &HubViewModel::navMoved);
        navMeeting_ = connect(nav, &HubNav::meetingChanged, this, &HubViewModel::navMoved);
    }
    Q_EMIT navChanged();
    if (trustLater() != trustLaterBefore)
        Q_EMIT trustChanged();
    // Runs even when the new object holds the same values; with no navigation object it falls back
    // to Home.
    navMoved();
}

void HubViewModel::navMoved()
{
    const HubTab tab = nav_ ? nav_->tab() : HubTab::Home;
    const bool reportOpen = nav_ && nav_->report().has_value();
    const bool meetingOpen = nav_ && nav_->meeting().has_value();
    const Page page = pageFor(tab, reportOpen);
    const QString key = pageKey(tab, reportOpen, meetingOpen);
    if (page != page_) {
        page_ = page;
        Q_EMIT pageChanged();
    }
    if (key != pageKey_) {
        pageKey_ = key;
        Q_EMIT pageKeyChanged();
    }
}

void HubViewModel::setOnboarding(TutorialStatus *onboarding)
{
    if (onboarding_ == onboarding)
        return;
    onboarding_ = onboarding;
    Q_EMIT onboardingChanged();
}

void HubViewModel::setTour(TourStarter *tour)
{
    if (tour_ == tour)
        return;
    tour_ = tour;
    Q_EMIT tourChanged();
}

bool HubViewModel::showsTrustPage() const
{
    return showsTrustPage(previewTrust(), trusted_, trustLater(), onboardingDone());
}

void HubViewModel::selectTab(int tab)
{
    if (tab < int(HubTab::Home) || tab > int(HubTab::Dictionary))
        return;
    selectTab(HubTab(tab));
}

void HubViewModel::selectTab(HubTab tab)
{
    if (!nav_)
        return;
    // Only the tick depends on a change: reselecting the current tab still puts off the trust page
    // and closes the report.
    if (tab != nav_->tab())
        look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    nav_->putTrustOff();
    nav_->setReport(std::nullopt);
    nav_->setTab(tab);
}

void HubViewModel::openReport()
{
    if (!nav_)
        return;
    // The offset is reset first, so the report opens on the current week rather than a period left
    // from an earlier report.
    nav_->setReportOffset(0);
    nav_->setReport(ReportPeriod::Week);
}

void HubViewModel::putTrustOff()
{
    if (nav_)
        nav_->putTrustOff();
}

void HubViewModel::refreshTrust()
{
    setTrusted(platform::AccessibilityBus::shared().isEnabled());
}

void HubViewModel::setTrusted(bool trusted)
{
    if (trusted_ == trusted)
        return;
    trusted_ = trusted;
    Q_EMIT trustChanged();
}

bool HubViewModel::onboardingActive() const
{
    return onboarding_ && onboarding_->active();
}

void HubViewModel::viewShown()
{
    if (!tour_ || tour_->preview())
        return;
    if (Prefs::d().boolean(QStringLiteral("sidebarTourDone")).value_or(false))
        return;
    if (onboardingActive())
        return;
    tour_->start(tourDelay);
}

bool HubViewModel::showsTrustPage(
    std::optional<bool> preview, bool trusted, bool trustLater, bool onboardingDone)
{
    // A preview overrides everything: true shows the page even when trusted.
    if (preview)
        return *preview;
    // Example: untrusted, not put off and tutorial done gives true; choosing later alone turns it
    // false.
    return !trusted && !trustLater && onboardingDone;
}

HubViewModel::Page HubViewModel::pageFor(HubTab tab, bool reportOpen)
{
    switch (tab) {
    case HubTab::Home:
        return reportOpen ? Page::Report : Page::Home;
    case HubTab::History:
        return Page::History;
    case HubTab::Notebook:
        return Page::Notebook;
    case HubTab::Meetings:
        return Page::Meetings;
    case HubTab::Command:
        return Page::Command;
    case HubTab::Snippets:
        return Page::Snippets;
    case HubTab::Style:
        return Page::Style;
    case HubTab::Dictionary:
        return Page::Dictionary;
    }
    return Page::Home;
}

QString HubViewModel::pageKey(HubTab tab, bool reportOpen, bool meetingOpen)
{
    QString key = rawValue(tab);
    if (reportOpen)
        key += QStringLiteral("-rapport");
    if (meetingOpen)
        key += QStringLiteral("-detail");
    return key;
}

std::optional<bool> HubViewModel::previewTrustPage()
{
    return previewTrust();
}

void HubViewModel::setPreviewTrustPage(std::optional<bool> preview)
{
    previewTrust() = preview;
    // Recorded with the reset registry, keyed by the slot's address, with a callback that clears
    // the preview back to none.
    platform::resets::record(&previewTrust(), [] { previewTrust().reset(); });
}

} // namespace hub
