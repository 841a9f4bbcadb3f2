// The page's section, the section bar's choice, the refresh of what the system may change,
// and the appearance that follows the theme.
#include "settings_fixture.h"

#include "settings/settings_page_state.h"

#include "look/theme.h"
#include "store/launch_at_login.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using settings_test::plays;

namespace {

using settings_test::sources;

TEST(PageSection, OpensOnTheSectionItIsGiven)
{
    // A section name given to the constructor becomes the starting section.
    EXPECT_EQ(hub::SettingsPageState(QStringLiteral("meetings")).section(), QStringLiteral("meetings"));
}

TEST(PageSection, TextsThatNameNoSectionOpenOnGeneral)
{
    // Names are matched exactly, so a capitalised, empty or French name is no section and the page
    // falls back to general.
    for (const QString &text : {QStringLiteral("General"), QStringLiteral(""), QStringLiteral("réunions")})
        EXPECT_EQ(hub::SettingsPageState(text).section(), QStringLiteral("general")) << text.toStdString();
}

TEST(PageSection, KeepsItsSectionAfterTheInitialOneWasTaken)
{
    hub::SettingsPageState page(QStringLiteral("about"));
    // setInitial, called after construction, does not override the section given to the
    // constructor.
    page.setInitial(QStringLiteral("dictation"));
    EXPECT_EQ(page.section(), QStringLiteral("about"));
}

TEST(PageSection, IgnoresATextThatNamesNoSection)
{
    hub::SettingsPageState page(QStringLiteral("updates"));
    QSignalSpy changes(&page, &hub::SettingsPageState::sectionChanged);
    // A name of the wrong case is refused: the section stays as it was and sectionChanged is not
    // emitted.
    page.setSection(QStringLiteral("Updates"));
    EXPECT_EQ(page.section(), QStringLiteral("updates"));
    EXPECT_EQ(changes.count(), 0);
}

TEST(SectionBar, ListsTheEightSectionsInOrderWithTitleAndSymbol)
{
    const QVariantList pills = hub::SettingsPageState().pills();
    QStringList order;
    for (const QVariant &pill : pills)
        order << pill.toMap().value(QStringLiteral("section")).toString();
    EXPECT_EQ(order.join(u','),
        QStringLiteral("general,account,dictation,shortcuts,meetings,permissions,updates,about"));
    // Index 4 is meetings in the order checked above. Each pill map carries section, title and
    // symbol keys.
    const QVariantMap meetings = pills.at(4).toMap();
    EXPECT_EQ(meetings.value(QStringLiteral("title")).toString(), QStringLiteral("Réunions"));
    EXPECT_EQ(meetings.value(QStringLiteral("symbol")).toString(), QStringLiteral("person.2.wave.2"));
}

TEST(SectionBar, ChoosingAnotherSectionTicksAndSelectsIt)
{
    hub::SettingsPageState page;
    // Switching to another section plays the tick sound once. plays counts the plays of the sound
    // with the given name.
    page.choose(QStringLiteral("shortcuts"));
    EXPECT_EQ(page.section(), QStringLiteral("shortcuts"));
    EXPECT_EQ(plays(QStringLiteral("tick")), 1);
}

TEST(SectionBar, ChoosingTheSelectedSectionAgainIsSilent)
{
    hub::SettingsPageState page(QStringLiteral("account"));
    // Choosing the section that is already shown plays nothing.
    page.choose(QStringLiteral("account"));
    EXPECT_EQ(page.section(), QStringLiteral("account"));
    EXPECT_EQ(plays(QStringLiteral("tick")), 0);
}

TEST(PageRefresh, TakesTheSystemsNewAnswers)
{
    hub::SettingsPageState page;
    sources().trust = true;
    sources().microphone = false;
    sources().screenAccess = false;
    sources().devices = {{QStringLiteral("usb"), QStringLiteral("Casque USB")}};
    // Every system answer changes before the refresh, which must pick up each one, including the
    // login item's status seen through launch.
    settings_test::loginItem().current = platform::LoginItem::Status::enabled;

    page.refresh();

    EXPECT_TRUE(page.trusted());
    EXPECT_FALSE(page.mic());
    EXPECT_FALSE(page.screen());
    ASSERT_EQ(page.inputs().size(), 1);
    EXPECT_EQ(page.launch()->status(), LaunchAtLogin::Status::enabled);
}

TEST(PageRefresh, AnnouncesEveryRefreshedFieldEvenUnchanged)
{
    hub::SettingsPageState page;
    QSignalSpy trusted(&page, &hub::SettingsPageState::trustedChanged);
    QSignalSpy mic(&page, &hub::SettingsPageState::micChanged);
    QSignalSpy screen(&page, &hub::SettingsPageState::screenChanged);
    QSignalSpy inputs(&page, &hub::SettingsPageState::inputsChanged);
    // refresh emits each of the four change signals once, even when no value changed.
    page.refresh();
    EXPECT_EQ(trusted.count() + mic.count() + screen.count() + inputs.count(), 4);
}

TEST(PageRefresh, LeavesTheSettingsFieldsAsTheyWere)
{
    hub::SettingsPageState page;
    // refresh rereads only what the system answers, so a setting just made stays as it is.
    page.setWhisper(true);
    page.refresh();
    EXPECT_TRUE(page.whisper());
}

TEST(PageRefresh, RunsWhenTheApplicationBecomesActive)
{
    hub::SettingsPageState page;
    sources().trust = true;
    // Only the change to active triggers a refresh. Going inactive leaves the old trust answer.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(page.trusted());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(page.trusted());
}

TEST(PageRefresh, PluggingInADeviceShowsOnlyAtTheNextRefresh)
{
    hub::SettingsPageState page;
    // A device added after construction is not seen until the next refresh.
    sources().devices = {{QStringLiteral("usb"), QStringLiteral("Casque USB")}};
    EXPECT_TRUE(page.inputs().isEmpty());
    page.refresh();
    EXPECT_EQ(page.inputs().size(), 1);
}

TEST(PageAppearance, FollowsAThemeChangeMadeElsewhere)
{
    hub::SettingsPageState page;
    // The theme changes outside the state, and appearance follows it in both directions.
    look::Theme::setMode(look::Theme::Mode::Night);
    EXPECT_EQ(page.appearance(), QStringLiteral("night"));
    look::Theme::setMode(look::Theme::Mode::Day);
    EXPECT_EQ(page.appearance(), QStringLiteral("day"));
}

TEST(PageFields, EveryAssignmentIsAnnouncedEvenOfAnEqualValue)
{
    hub::SettingsPageState page;
    QSignalSpy copied(&page, &hub::SettingsPageState::copiedChanged);
    // setCopied emits copiedChanged on every call, even when the value is unchanged.
    page.setCopied(false);
    page.setCopied(false);
    EXPECT_EQ(copied.count(), 2);
}

} // namespace
