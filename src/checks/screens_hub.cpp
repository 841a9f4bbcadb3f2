#include "checks/screens_hub.h"

#include "checks/demo_apps.h"
#include "checks/demo_data.h"
#include "checks/hub_scene.h"
#include "checks/screen_renderer.h"
#include "checks/utf8_text.h"

#include "hub/hub_view_model.h"
#include "meeting/meeting_store.h"
#include "pages/meeting_detail_model.h"
#include "store/store.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace checks {

namespace {

using hub::HubTab;

struct TabRow {
    const char *name;
    HubTab tab;
};

// The hub's tabs over the demonstration store (the meeting screens have their own block).
constexpr std::array<TabRow, 7> tabRows{{
    {"5-accueil", HubTab::Home},
    {"6-historique", HubTab::History},
    {"9-snippets", HubTab::Snippets},
    {"14-carnet", HubTab::Notebook},
    {"15-commande", HubTab::Command},
    {"10-style", HubTab::Style},
    {"11-dictionnaire", HubTab::Dictionary},
}};

constexpr std::array<const char *, 24> longSentences{{
    "Je te renvoie le document corrigé avant midi.",
    "On peut décaler le point à demain matin ?",
    "Pense à réserver la salle pour la réunion de jeudi.",
    "Merci pour ton retour, c'est noté de mon côté.",
    "Le brouillon de l'article est prêt, je te le partage dans la journée.",
    "Rappel : envoyer les photos de l'atelier à toute l'équipe.",
    "Tu as reçu le devis de l'imprimeur ?",
    "Je passe récupérer les affiches vers 17 h.",
    "Bonne idée, on en parle au prochain point.",
    "Ajoute une ligne sur les délais de livraison dans la FAQ.",
    "Je serai en retard de dix minutes, commencez sans moi.",
    "Les chiffres de la semaine sont dans le tableau partagé.",
    "Peux-tu relire la présentation avant ce soir ?",
    "Réunion déplacée à 15 h, même salle.",
    "Idée : une page qui répond aux questions les plus fréquentes.",
    "C'est validé pour le 1er octobre.",
    "Je t'appelle après le déjeuner pour en parler.",
    "Penser à renouveler l'abonnement au logiciel de facturation.",
    "Super travail sur la maquette, rien à redire.",
    "On garde le titre court, il se lit mieux sur mobile.",
    "Liste des courses : café, papier, cartouches d'encre.",
    "Le client a confirmé la commande, on lance la production.",
    "Je mets à jour le planning et je te le renvoie.",
    "Pour la newsletter, on part sur trois conseils pratiques.",
}};

struct AppRow {
    const char *name;
    const char *path;
};

constexpr std::array<AppRow, 3> longApps{{
    {demo_apps::messages.name, demo_apps::messages.entry},
    {demo_apps::notes.name, demo_apps::notes.entry},
    {demo_apps::browser.name, demo_apps::browser.entry},
}};

Dictation entry(
    const QDateTime &date, const QString &words, double seconds, const char *app, const char *path)
{
    Dictation d;
    d.date = date;
    d.text = words;
    d.seconds = seconds;
    d.appName = text(app);
    d.appPath = text(path);
    return d;
}

QList<Dictation> longHistory(const QDateTime &now)
{
    QList<Dictation> list;
    for (int i = 0; i < int(longSentences.size()); ++i) {
        const AppRow &app = longApps[size_t(i % 3)];
        Dictation d
            = entry(now.addSecs(-(2100 * i + 60)), text(longSentences[size_t(i)]), 5, app.name, app.path);
        d.audio = QStringLiteral("demo-%1.m4a").arg(i);
        if (i == 4)
            d.translated = QStringLiteral("en");
        list.append(d);
    }
    Dictation failed
        = entry(now.addSecs(-400), QString(), 6, demo_apps::messages.name, demo_apps::messages.entry);
    failed.status = QStringLiteral("failed");
    failed.audio = QStringLiteral("demo-ratee.m4a");
    list.insert(1, failed);
    Dictation note
        = entry(now.addSecs(-7500), text("Idée : un atelier en ligne le premier jeudi du mois."), 4, "", "");
    note.note = true;
    list.insert(3, note);
    std::stable_sort(
        list.begin(), list.end(), [](const Dictation &a, const Dictation &b) { return a.date > b.date; });
    return list;
}

QList<Dictation> notebookEntries(const QDateTime &now)
{
    QList<Dictation> list{
        entry(now.addSecs(-100), text("Idée : proposer un atelier en ligne le premier jeudi du mois."), 4, "",
            ""),
        entry(now.addSecs(-7200), text("Penser à réserver la salle pour la réunion d'équipe de vendredi."), 3,
            demo_apps::notes.name, demo_apps::notes.entry),
        entry(now.addSecs(-259200),
            text("Titre possible pour la newsletter : trois astuces pour gagner une heure par jour."), 5, "",
            ""),
    };
    for (Dictation &d : list)
        d.note = true;
    return list;
}

// Every hub screen shows the preview meetings store of the two demonstration meetings.
void shootTab(ScreenRenderer &renderer, const QString &name, HubTab tab, Store &store, const DemoData &demo,
    QSizeF size)
{
    HubScene scene(tab);
    renderer.shoot(name, scene.view(store, demo.meetingStore.get()), size);
}

// The meetings list, then the first demonstration meeting's detail on its default tab and
// on each tab of `detailTabs`; a new detail opens on the transcript again afterwards.
void shootMeetings(ScreenRenderer &renderer, const DemoData &demo, QSizeF size)
{
    shootTab(renderer, QStringLiteral("7-reunions"), HubTab::Meetings, *demo.store, demo, size);
    const auto shootDetail = [&](const QString &name) {
        HubScene scene(HubTab::Meetings);
        if (!demo.meetings.isEmpty())
            scene.nav().setMeeting(demo.meetings.first().id);
        renderer.shoot(name, scene.view(*demo.store, demo.meetingStore.get()), size);
    };
    shootDetail(QStringLiteral("8-reunion-detail"));
    for (const char *tab : {"report"}) {
        MeetingDetailModel::setInitialTab(QString::fromLatin1(tab));
        shootDetail(QStringLiteral("8-reunion-") + QString::fromLatin1(tab) + QStringLiteral(".png"));
    }
    MeetingDetailModel::setInitialTab(QStringLiteral("lines"));
}

} // namespace

void renderHubScreens(ScreenRenderer &renderer, const DemoData &demo)
{
    const QSizeF window{1440, 810};
    hub::HubViewModel::setPreviewTrustPage(false);
    for (const TabRow &row : tabRows)
        shootTab(renderer, QString::fromLatin1(row.name), row.tab, *demo.store, demo, window);
    shootMeetings(renderer, demo, window);

    hub::HubViewModel::setPreviewTrustPage(true);
    shootTab(renderer, QStringLiteral("8-acces-perdu.png"), HubTab::Home, *demo.store, demo, window);
    hub::HubViewModel::setPreviewTrustPage(false);

    const QList<Dictation> history = longHistory(demo.now);
    QSet<QString> audio;
    for (const Dictation &d : history) {
        if (d.audio)
            audio.insert(*d.audio);
    }
    Store longStore(history, audio, *demo.clock);
    countInto(longStore, history, demo.synthetic);
    shootTab(
        renderer, QStringLiteral("6b-historique-long.png"), HubTab::History, longStore, demo, {1060, 1000});

    const std::unique_ptr<Store> notebook = previewStore(notebookEntries(demo.now), *demo.clock);
    shootTab(
        renderer, QStringLiteral("14b-carnet-plusieurs.png"), HubTab::Notebook, *notebook, demo, {1060, 700});
}

} // namespace checks
