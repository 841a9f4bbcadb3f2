// The updates and about sections: their texts, the copy of the diagnostics with its
// timed return, and both sections drawn over the page's state and the update manager.
#include "page_view.h"
#include "settings_fixture.h"

#include "settings/settings_about.h"
#include "settings/settings_page_state.h"
#include "settings/settings_updates_text.h"

#include "platform/timeline.h"
#include "store/app_info.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "update/updater.h"

#include "fakes/manual_timeline.h"
#include "support/markup_check.h"
#include "support/printers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using test_support::named;
using test_support::showsText;

namespace {

TEST(UpdatesSectionText, JoinsThePiecesWithoutExtraSpaces)
{
    EXPECT_EQ(
        hub::UpdatesSectionText::pendingDetail(QStringLiteral("2.3")), u"Version 2.3 prête à installer.");
    EXPECT_EQ(hub::UpdatesSectionText::installedTitle(), u"Version installée : " + AppInfo::version());
    EXPECT_EQ(hub::UpdatesSectionText::lastCheckDetail(QDateTime()), u"Pas encore vérifiée.");
    const QDateTime when(QDate(2026, 12, 12), QTime(9, 5), Qt::LocalTime);
    const QString detail = hub::UpdatesSectionText::lastCheckDetail(when);
    EXPECT_TRUE(detail.startsWith(u"Dernière vérification : 12 ")) << detail.toStdString();
    EXPECT_TRUE(detail.contains(u"2026")) << detail.toStdString();
    // The outcome of a check the user asked for comes first, the date after it when known.
    EXPECT_EQ(hub::UpdatesSectionText::checkDetail(QString(), when), detail);
    EXPECT_EQ(hub::UpdatesSectionText::checkDetail(QStringLiteral("Parlio est à jour."), when),
        u"Parlio est à jour. " + detail);
    EXPECT_EQ(hub::UpdatesSectionText::checkDetail(QStringLiteral("Parlio est à jour."), QDateTime()),
        u"Parlio est à jour.");
}

TEST(AboutSection, TheVersionLineAndTheFiveLinksInOrder)
{
    EXPECT_EQ(hub::AboutSection::versionLine(),
        u"Version " + AppInfo::version() + u" (build " + AppInfo::build() + u")");
    QStringList titles;
    for (const QVariant &link : hub::AboutSection::links())
        titles << link.toMap().value(QStringLiteral("title")).toString();
    EXPECT_EQ(titles,
        (QStringList{QStringLiteral("Mentions légales"), QStringLiteral("Confidentialité"),
            QStringLiteral("Licence d'utilisation"), QStringLiteral("Site"), QStringLiteral("Discord")}));
}

TEST(AboutSection, EachCopySchedulesItsOwnReturnAndReplacesTheClipboard)
{
    auto owned = std::make_unique<fakes::ManualTimeline>();
    fakes::ManualTimeline &timeline = *owned;
    platform::Timeline::install(std::move(owned));
    hub::SettingsPageState page;
    QGuiApplication::clipboard()->setText(QStringLiteral("autre chose"));

    hub::AboutSection::copyDiagnostics(&page);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), AppInfo::diagnostics());
    EXPECT_TRUE(page.copied());
    timeline.advance(hub::AboutSection::copiedMs - 500);
    hub::AboutSection::copyDiagnostics(&page); // a second click before the first returns
    EXPECT_TRUE(page.copied());
    // The first click's return comes first, although the second copy is recent.
    timeline.advance(499);
    EXPECT_TRUE(page.copied());
    timeline.advance(1);
    EXPECT_FALSE(page.copied());
    platform::Timeline::install(nullptr);
}

class UpdatesSectionView : public PageView {
protected:
    UpdatesSectionView()
    {
        updater = std::make_unique<Updater>(nullptr);
        updater->setPopupFactory([] { return std::unique_ptr<UpdatePopup>(new SilentPopup); });
        settings_test::sources().updaterObject = updater.get();
    }
    ~UpdatesSectionView() override { settings_test::sources().updaterObject = nullptr; }

    // The pop-up is not what this view is about.
    struct SilentPopup final : UpdatePopup {
        bool shown = false;
        void show(const Content &, std::function<void()>, std::function<void()>) override { shown = true; }
        void hide() override { shown = false; }
        bool isVisible() const override { return shown; }
    };

    std::unique_ptr<Updater> updater;
};

TEST_F(UpdatesSectionView, ThePendingRowComesAndGoesWithThePendingVersion)
{
    QQuickItem *page = loadPage(QStringLiteral("updates"));
    ASSERT_TRUE(page);
    EXPECT_FALSE(named(page, QStringLiteral("pendingRow"))->isVisible());
    updater->offerForTests(QStringLiteral("9.9"), std::nullopt, true);
    views.settle();
    EXPECT_TRUE(named(page, QStringLiteral("pendingRow"))->isVisible());
    EXPECT_TRUE(showsText(page, QStringLiteral("Version 9.9 prête à installer.")));
    updater->resetPopupForTests();
    views.settle();
    EXPECT_FALSE(named(page, QStringLiteral("pendingRow"))->isVisible());
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

TEST_F(UpdatesSectionView, TogglesWriteTheSettingsAndTheCheckButtonWaitsForTheMachinery)
{
    QQuickItem *page = loadPage(QStringLiteral("updates"));
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(named(page, QStringLiteral("checksToggle")), "action");
    EXPECT_EQ(Prefs::standard().boolean(Updater::checksKey), std::optional<bool>(false));
    QMetaObject::invokeMethod(named(page, QStringLiteral("checksToggle")), "action");
    EXPECT_EQ(Prefs::standard().boolean(Updater::checksKey), std::optional<bool>(true));
    // Without update machinery the button stays dimmed and the last check unknown.
    EXPECT_FALSE(named(page, QStringLiteral("checkButton"))->isEnabled());
    EXPECT_TRUE(showsText(page, QStringLiteral("Pas encore vérifiée.")));
}

// Parlio never installs by itself (installing opens the release page), so there is no
// switch that would pretend to.
TEST_F(UpdatesSectionView, NoAutomaticInstallSwitchIsOffered)
{
    QQuickItem *page = loadPage(QStringLiteral("updates"));
    ASSERT_TRUE(page);
    EXPECT_EQ(named(page, QStringLiteral("installsToggle")), nullptr);
    EXPECT_FALSE(showsText(page, QStringLiteral("Installer automatiquement")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Vérifier automatiquement")));
}

// What a check asked for here found is said under the button: nothing newer, or no answer.
TEST_F(UpdatesSectionView, TheOutcomeOfAUserCheckIsShown)
{
    QQuickItem *page = loadPage(QStringLiteral("updates"));
    ASSERT_TRUE(page);
    updater->userCheckEnded(UserCheckResult::upToDate);
    views.settle();
    EXPECT_TRUE(showsText(page, QStringLiteral("Parlio est à jour.")));
    updater->userCheckEnded(UserCheckResult::unreachable);
    views.settle();
    EXPECT_TRUE(showsText(page, QStringLiteral("Vérification impossible pour l'instant.")));
}

// The pending version comes from the release feed: shown as written, tags included.
TEST_F(UpdatesSectionView, ThePendingVersionIsShownAsWritten)
{
    QQuickItem *page = loadPage(QStringLiteral("updates"));
    ASSERT_TRUE(page);
    updater->offerForTests(QStringLiteral("<b>9.9</b>"), std::nullopt, true);
    views.settle();
    EXPECT_EQ(test_support::markupReaders(page, QStringLiteral("<b>")), QStringList());
}

TEST_F(PageView, AboutShowsCopiedWhileThePageSaysSo)
{
    QQuickItem *page = loadPage(QStringLiteral("about"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(showsText(page, QStringLiteral("Copier les infos")));
    EXPECT_TRUE(showsText(page, hub::AboutSection::versionLine()));
    stateOf(page)->setCopied(true);
    views.settle();
    EXPECT_TRUE(showsText(page, QStringLiteral("Copié")));
    EXPECT_FALSE(showsText(page, QStringLiteral("Copier les infos")));
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

} // namespace
