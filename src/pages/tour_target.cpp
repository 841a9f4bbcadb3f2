/*
 * Converts tour targets to and from the key strings that views mark themselves with, and supplies
 * each target's fixed bubble title and text. Both texts of a target come from one lookup, a switch
 * over the hub tabs with settings handled first. The ordered step list is built once, on the first
 * call to all().
 */
#include "pages/tour_target.h"

namespace tour {

namespace {

const QString kSettingsKey = QStringLiteral("settings");
// "tab:home" is read like "home".
const QString kTabPrefix = QStringLiteral("tab:");

struct StepTexts {
    const char16_t *title;
    const char16_t *text;
};

StepTexts textsOfTab(hub::HubTab tab)
{
    switch (tab) {
    case hub::HubTab::Home:
        return {u"Accueil", u"Tes chiffres : mots dictés, temps gagné et tes dernières dictées."};
    case hub::HubTab::History:
        return {u"Historique", u"Toutes tes dictées : relis, réécoute, copie ou récupère une dictée ratée."};
    case hub::HubTab::Notebook:
        return {u"Carnet", u"Pas de case pour écrire ? Ta dictée arrive ici, déjà copiée."};
    case hub::HubTab::Meetings:
        return {u"Réunions", u"Pendant un appel, Nimbo prend les notes : résumé, décisions et actions."};
    case hub::HubTab::Command:
        return {u"Commande IA",
            u"Copie un message, puis dis « traduis en français » ou "
            u"« réponds-lui que… » : Nimbo s'en occupe."};
    case hub::HubTab::Snippets:
        return {u"Snippets", u"Tu dis une courte phrase, Nimbo écrit un texte entier que tu as enregistré."};
    case hub::HubTab::Style:
        return {u"Style", u"Le ton selon l'app : décontracté dans tes messages, soigné dans tes mails."};
    case hub::HubTab::Dictionary:
        return {u"Dictionnaire", u"Ajoute prénoms et mots rares : Nimbo les écrira toujours bien."};
    }
    // Reached only for a value outside the enumerators, which then gets empty texts.
    return {u"", u""};
}

StepTexts textsOf(const TourTarget &target)
{
    if (target.kind == TourTarget::Kind::Settings)
        return {u"Réglages", u"Ta touche de dictée, ta langue, la traduction et le reste."};
    return textsOfTab(target.tab);
}

} // namespace

QString TourTarget::key() const
{
    return kind == Kind::Settings ? kSettingsKey : hub::rawValue(tab);
}

std::optional<TourTarget> TourTarget::fromKey(const QString &key)
{
    // Settings is tested before the prefix is stripped, so "settings" never reaches the tab
    // lookup.
    if (key == kSettingsKey)
        return settings();
    // Only one prefix is removed: "tab:home" becomes "home", while "tab:tab:home" becomes
    // "tab:home", which then goes to tabFromRaw as it stands. An unknown key gives nothing, and
    // setTarget then keeps the text unchanged.
    const QString raw = key.startsWith(kTabPrefix) ? key.mid(kTabPrefix.size()) : key;
    if (const auto tab = hub::tabFromRaw(raw))
        return ofTab(*tab);
    return std::nullopt;
}

QString TourTarget::title() const
{
    // The literals are UTF-16, so the accented letters survive without any source-encoding
    // concerns.
    return QString::fromUtf16(textsOf(*this).title);
}

QString TourTarget::text() const
{
    return QString::fromUtf16(textsOf(*this).text);
}

const QList<TourTarget> &TourTarget::all()
{
    // A function-local static, initialised once and thread-safely under C++11; callers all share
    // the same list.
    static const QList<TourTarget> steps = [] {
        QList<TourTarget> list;
        for (hub::HubTab tab : hub::allTabs())
            list.append(ofTab(tab));
        list.append(settings());
        return list;
    }();
    return steps;
}

} // namespace tour
