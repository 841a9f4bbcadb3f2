/*
 * Builds the demonstration content from a given moment: settings written into the preferences, a
 * hand-written list of recent dictations placed relative to now, the store over them, and the
 * meetings. buildDemoData runs these steps in a fixed order: settings, recent and generated lists,
 * then either a preview store counting both lists or a store opened after copying the files named
 * by --vraies, then the meetings and their store. The fixed clock is created first because both
 * stores are given a reference to it.
 */
#include "checks/demo_data.h"

#include "checks/command_line.h"
#include "checks/demo_apps.h"
#include "checks/utf8_text.h"

#include "meeting/meeting_store.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/report_calendar.h"
#include "store/snippet.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <algorithm>

namespace checks {

namespace {

// Short names for the demo_apps entries that the recent list uses.
const char *const messages = demo_apps::messages.name;
const char *const messagesPath = demo_apps::messages.entry;
const char *const chrome = demo_apps::browser.name;
const char *const chromePath = demo_apps::browser.entry;
const char *const notes = demo_apps::notes.name;
const char *const notesPath = demo_apps::notes.entry;

// The date is stored in UTC; the name and entry go through text(), and empty ones make a dictation
// with no application.
Dictation recent(
    const QDateTime &date, const QString &words, double seconds, const char *app, const char *path)
{
    Dictation d;
    d.date = date.toUTC();
    d.text = words;
    d.seconds = seconds;
    d.appName = text(app);
    d.appPath = text(path);
    return d;
}

// 21:10 on the day before `now`, in the calendar's zone.
QDateTime lateYesterday(const QDateTime &now)
{
    // The day before is taken through the calendar, so at Tuesday 09:00 this gives Monday 21:10 in
    // the calendar's zone.
    const ReportCalendar &cal = Report::cal();
    const QDate yesterday = cal.day(cal.addDays(now, -1));
    return QDateTime(yesterday, QTime(21, 10), cal.timeZone());
}

void sortNewestFirst(QList<Dictation> &list)
{
    // Newest first; dictations with equal dates keep their appended order.
    std::stable_sort(
        list.begin(), list.end(), [](const Dictation &a, const Dictation &b) { return a.date > b.date; });
}

} // namespace

DemoData::DemoData() = default;
DemoData::DemoData(DemoData &&) noexcept = default;
DemoData &DemoData::operator=(DemoData &&) noexcept = default;
DemoData::~DemoData() = default;

namespace demo_names {

QString persona()
{
    return Prefs::demoFirstName();
}

QString client()
{
    return QStringLiteral("Sophie");
}

QString colleague()
{
    return QString::fromUtf8("Léa");
}

QString otherColleague()
{
    return QStringLiteral("Hugo");
}

QString bookingPage()
{
    return QStringLiteral("https://rendez-vous.exemple.fr/camille/30-minutes");
}

} // namespace demo_names

QList<Dictation> recentDictations(const QDateTime &now)
{
    QList<Dictation> list;
    // A note dictated outside any application, 100 s before now.
    Dictation idea = recent(
        now.addSecs(-100), text("Idée : proposer un atelier en ligne le premier jeudi du mois."), 4, "", "");
    idea.note = true;
    list.append(idea);

    Dictation spanish = recent(now.addSecs(-200),
        text("¡Hola! ¿Podemos pasar la reunión al jueves por la tarde?"), 5, messages, messagesPath);
    spanish.translated = QStringLiteral("es");
    list.append(spanish);

    // A dismissed dictation with no text and an audio file name.
    Dictation dismissed = recent(now.addSecs(-300), QString(), 8, chrome, chromePath);
    dismissed.status = QStringLiteral("dismissed");
    dismissed.audio = QStringLiteral("x.m4a");
    list.append(dismissed);

    list.append(recent(now.addSecs(-600),
        text("On se cale un point jeudi à 14 h pour valider la présentation ? Je t'envoie l'invitation."), 6,
        messages, messagesPath));
    list.append(recent(now.addSecs(-3600),
        text("Idée pour la newsletter : trois astuces pour gagner une heure par jour."), 4, notes,
        notesPath));
    list.append(recent(now.addSecs(-10800),
        text("Bonjour ") + demo_names::client()
            + text(", merci pour tes retours ! Je te renvoie la facture corrigée dans la journée."),
        7, chrome, chromePath));
    list.append(recent(now.addSecs(-18000),
        text("Compte rendu de l'atelier : le groupe garde son parcours en trois étapes, simplifie "
             "l'inscription et testera deux titres pour la page d'accueil. Léa prend les maquettes "
             "et Hugo les chiffres du trimestre. De mon côté, j'écris le mail d'annonce pour toute "
             "l'équipe. Prochain point vendredi matin, avec une démonstration de dix minutes pour "
             "tous les présents."),
        38, chrome, chromePath));

    const QDateTime late = lateYesterday(now);
    // 82800 s is 23 hours. At 08:00, 21:10 yesterday is 39000 s back and is kept; at 20:30 it is
    // 84000 s back and is left out.
    if (late.secsTo(now) < 82800) {
        list.append(recent(late,
            text("Plan de l'article : le problème, la méthode en trois étapes, puis un exemple concret "
                 "tiré d'un atelier. On termine par trois questions à se poser avant de commencer."),
            14, notes, notesPath));
    }
    // Sorting matters only for the evening entry. At 01:00 it is 3 h 50 min old, newer than the
    // 5-hour-old entry appended before it, so the sort moves it ahead.
    sortNewestFirst(list);
    return list;
}

void writeDemoSettings()
{
    store::Defaults &settings = Prefs::d();
    settings.setValue(QStringLiteral("displayName"), demo_names::persona());
    Prefs::setSnippets({
        Snippet::make(QStringLiteral("mon lien de rendez-vous"), demo_names::bookingPage()),
        Snippet::make(text("réponse livraison"),
            text("Bonjour, votre commande est bien partie ! Vous recevrez le numéro de suivi par mail "
                 "d'ici ce soir. Bonne journée.")),
    });
    // The vocabulary is stored as one comma-and-blank-separated string, with the persona's name
    // first.
    settings.setValue(QStringLiteral("vocabulary"),
        QStringList{demo_names::persona(), demo_names::colleague(), demo_names::otherColleague(),
            QStringLiteral("Notion"), QStringLiteral("Canva"), QStringLiteral("Figma"),
            QStringLiteral("Calendly"), QStringLiteral("Slack")}
            .join(QStringLiteral(", ")));
}

std::unique_ptr<Store> previewStore(QList<Dictation> items, const platform::Clock &clock)
{
    return std::make_unique<Store>(std::move(items), QSet<QString>(), clock);
}

void countInto(Store &store, const QList<Dictation> &first, const QList<Dictation> &second)
{
    // The store gets statistics over both lists, while holding only the items it was built with.
    store.replaceStats(Stats::fromItems(first + second));
}

DemoData buildDemoData(const QDateTime &now, const CommandLine &args, const QString &scratchDir)
{
    DemoData data;
    data.now = now;
    // The clock lives on the heap inside DemoData, and both stores receive *data.clock, so it must
    // outlive them.
    data.clock = std::make_unique<platform::FixedClock>(now);
    writeDemoSettings();
    data.recent = recentDictations(now);
    data.synthetic = syntheticHistory(now);

    if (const auto real = args.valueOf(QStringLiteral("--vraies"))) {
        // Only copies are opened: the named folder is read, never written.
        for (const char *name : {"stats.json", "history.json"}) {
            const QString file = QString::fromLatin1(name);
            // Each file is copied from the named folder into scratchDir under the same name.
            QFile::copy(QDir(*real).filePath(file), QDir(scratchDir).filePath(file));
        }
        // In this branch the generated lists stay in the returned data, but the store is neither
        // built from them nor given statistics over them.
        data.store = std::make_unique<Store>(*data.clock);
    } else {
        // Kept recordings are files, and the demonstration has none: the cancelled dictation's
        // "x.m4a" is a name only, so no screen offers to play or recover it.
        data.store = previewStore(data.recent, *data.clock);
        countInto(*data.store, data.recent, data.synthetic);
    }
    // The meetings list is copied into the meetings store and also kept in the data.
    data.meetings = demoMeetings(now);
    data.meetingStore = std::make_unique<MeetingStore>(data.meetings);
    return data;
}

} // namespace checks
