/*
 * Checks the hub's tab table: eight tabs in sidebar order, each with a raw value that maps back to
 * it and a French title and subtitle. Text that is not exactly a raw value names no tab. The last
 * test reads the same enumeration and texts from QML through Parlio.Hub.Types, where a number that
 * is no tab gives empty text.
 */
#include "hub/types/hub_tab.h"

#include "look/engine_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

using hub::HubTab;

struct TabRow {
    HubTab tab;
    const char *raw;
    const char *title;
    const char *subtitle;
};

// Must follow allTabs order, since row i is checked against allTabs()[i]; texts are compared
// exactly.
const TabRow kRows[] = {
    {HubTab::Home, "home", "Accueil", "Ta voix en chiffres"},
    {HubTab::History, "history", "Historique", "Tes 2 dernières heures"},
    {HubTab::Notebook, "notebook", "Carnet", "Tes idées au vol"},
    {HubTab::Meetings, "meetings", "Réunions", "Notes d'appels"},
    {HubTab::Command, "command", "Commande IA", "Tu demandes, Nimbo écrit"},
    {HubTab::Snippets, "snippets", "Snippets", "Une phrase, un texte"},
    {HubTab::Style, "style", "Style", "Le ton selon l'app"},
    {HubTab::Dictionary, "dictionary", "Dictionnaire", "Les mots à bien écrire"},
};

TEST(HubTabs, EightTabsInSidebarOrderWithTheirTexts)
{
    ASSERT_EQ(hub::allTabs().size(), 8);
    for (qsizetype i = 0; i < 8; ++i) {
        const TabRow &row = kRows[i];
        EXPECT_EQ(hub::allTabs()[i], row.tab) << i;
        EXPECT_EQ(hub::rawValue(row.tab), QString::fromUtf8(row.raw));
        EXPECT_EQ(hub::tabFromRaw(QString::fromUtf8(row.raw)), row.tab);
        EXPECT_EQ(hub::title(row.tab), QString::fromUtf8(row.title));
        EXPECT_EQ(hub::subtitle(row.tab), QString::fromUtf8(row.subtitle));
    }
}

TEST(HubTabs, OtherTextsNameNoTab)
{
    // Matching is exact: a capital letter, a leading space or empty text gives no tab.
    for (const char *text : {"", "Home", "reglages", " home"})
        EXPECT_FALSE(hub::tabFromRaw(QString::fromUtf8(text)).has_value()) << text;
}

// QML names the tabs through Parlio.Hub.Types.
TEST(HubTabs, QmlReadsTheEnumerationAndItsTexts)
{
    QQmlEngine engine;
    // The engine is prepared before the component is created, so the Parlio.Hub.Types import in
    // the QML below can resolve.
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(import QtQml
import Parlio.Hub.Types
QtObject {
    property string title: HubTabText.title(HubTab.Meetings)
    property string subtitle: HubTabText.subtitle(HubTab.Meetings)
    property string raw: HubTabText.rawValue(HubTab.Dictionary)
    property string none: HubTabText.title(42)
})",
        QUrl(QStringLiteral("file:///tabs.qml")));
    // create returns null when the QML fails, so the assertion prints the component's error text;
    // the unique_ptr deletes the object at the end.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("title").toString(), QStringLiteral("Réunions"));
    EXPECT_EQ(object->property("subtitle").toString(), QStringLiteral("Notes d'appels"));
    EXPECT_EQ(object->property("raw").toString(), QStringLiteral("dictionary"));
    // 42 is no tab, and title gives an empty string for it.
    EXPECT_EQ(object->property("none").toString(), QString());
}

} // namespace
