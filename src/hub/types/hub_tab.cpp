#include "hub/types/hub_tab.h"

#include <array>

namespace hub {

namespace {

struct TabTexts {
    HubTab tab;
    const char16_t *raw;
    const char16_t *title;
    const char16_t *subtitle;
};

// In sidebar order; allTabs() relies on it.
constexpr std::array<TabTexts, 8> kTabs{{
    {HubTab::Home, u"home", u"Accueil", u"Ta voix en chiffres"},
    {HubTab::History, u"history", u"Historique", u"Tes 2 dernières heures"},
    {HubTab::Notebook, u"notebook", u"Carnet", u"Tes idées au vol"},
    {HubTab::Meetings, u"meetings", u"Réunions", u"Notes d'appels"},
    {HubTab::Command, u"command", u"Commande IA", u"Tu demandes, Nimbo écrit"},
    {HubTab::Snippets, u"snippets", u"Snippets", u"Une phrase, un texte"},
    {HubTab::Style, u"style", u"Style", u"Le ton selon l'app"},
    {HubTab::Dictionary, u"dictionary", u"Dictionnaire", u"Les mots à bien écrire"},
}};

const TabTexts &textsOf(HubTab tab)
{
    for (const TabTexts &texts : kTabs) {
        if (texts.tab == tab)
            return texts;
    }
    return kTabs.front(); // unreachable for a valid enumerator
}

} // namespace

QList<HubTab> allTabs()
{
    QList<HubTab> tabs;
    for (const TabTexts &texts : kTabs)
        tabs.append(texts.tab);
    return tabs;
}

QString rawValue(HubTab tab)
{
    return QString::fromUtf16(textsOf(tab).raw);
}

std::optional<HubTab> tabFromRaw(const QString &raw)
{
    for (const TabTexts &texts : kTabs) {
        if (raw == QString::fromUtf16(texts.raw))
            return texts.tab;
    }
    return std::nullopt;
}

QString title(HubTab tab)
{
    return QString::fromUtf16(textsOf(tab).title);
}

QString subtitle(HubTab tab)
{
    return QString::fromUtf16(textsOf(tab).subtitle);
}

} // namespace hub
