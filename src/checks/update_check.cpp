/*
 * Drives the shared update manager through its pop-up rules on a real window, with a clock the
 * steps move forward and a busy flag they set, counting each failed check. A Session installs that
 * clock and busy hook when built, and puts back the system clock and a never-busy hook when
 * destroyed. The steps run in order and lean on one another: the panel step leaves version 0.12.0
 * shown, and the snooze step puts it off. The schedule step builds managers of its own on a
 * counting machinery and reads how many background checks they ask for.
 */
#include "checks/update_checks.h"

#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/display_found.h"
#include "checks/screens_update.h"
#include "checks/utf8_text.h"

#include "platform/clock.h"
#include "update/release_notes.h"
#include "update/update_controller.h"
#include "update/updater.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace checks {

namespace {

// The pop-up's window: the one top-level window this check shows.
QWindow *panelWindow()
{
    // The first visible top-level window in the application's list, or null when none is shown.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

bool panelVisible(Updater &updater)
{
    return updater.popup().isVisible();
}

void run()
{
    // A 0.3 s pause between acting on the manager and reading its state.
    spin(0.3);
}

// The check's time, which its steps move forward instead of waiting hours.
class SteppedClock final : public platform::Clock {
public:
    QDateTime t = platform::Clock::system().now();
    QDateTime now() const override { return t; }
};

struct Session {
    Updater &updater = Updater::shared();
    SteppedClock clock;
    // Bound to the clock's own time, which is declared before it, so moving `t` moves what the
    // manager reads as now.
    QDateTime &t = clock.t;
    bool busy = false;
    int failures = 0;

    Session()
    {
        updater.setClockForTests(clock);
        // The manager asks this hook whether a dictation is under way; the panel step turns `busy`
        // on and off.
        updater.isBusy = [this] { return busy; };
    }
    ~Session()
    {
        // Put back so the shared manager goes on with the system clock and is never busy after the
        // check.
        updater.setClockForTests(platform::Clock::system());
        updater.isBusy = [] { return false; };
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    void offer(const QString &version, const std::optional<QString> &notes, bool major)
    {
        updater.offerForTests(version, notes, major);
    }
};

void notesChecks(Session &s)
{
    check(Updater::isMajor(QStringLiteral("0.11.0"), QStringLiteral("0.10.2"))
            && Updater::isMajor(QStringLiteral("1.0.0"), QStringLiteral("0.11.3"))
            && !Updater::isMajor(QStringLiteral("0.11.1"), QStringLiteral("0.11.0")),
        text("grosse = 1er ou 2e chiffre qui change ; 0.11.0 → 0.11.1 reste une micro"), s.failures);
    // The sample release notes yield at most three points, and the checks below read the first
    // three by index.
    const QStringList points = UpdatePopupView::highlights(sampleReleaseNotes(), 3);
    check(points.size() == 3, text("3 points clés au plus (%1)").arg(points.size()), s.failures);
    const QString first = points.value(0);
    check(
        first == text("Les grosses mises à jour s'annoncent dès leur sortie, sans te couper dans ta dictée."),
        text("balises retirées : « ") + first + text(" »"), s.failures);
    check(points.size() >= 3 && points.at(1).contains(text("d'une dictée à l'autre"))
            && points.at(2).startsWith(QStringLiteral("Plus rapide :")),
        text("entités et gras décodés : « ") + points.value(1) + text(" »"), s.failures);
    check(UpdatePopupView::highlights(QStringLiteral("<style>p{margin:0}</style><p>Corrections.</p>"), 3)
            == QStringList{QStringLiteral("Corrections.")},
        text("notes sans liste : les paragraphes servent de points (08/11), rien sans notes"), s.failures);

    // A minor offer with one paragraph of notes: the card's points must come from these notes.
    s.offer(QStringLiteral("0.14.2"), text("<p>La mise à jour s'affiche dans la barre latérale.</p>"), false);
    run();
    check(s.updater.keyPoints() == QStringList{text("La mise à jour s'affiche dans la barre latérale.")},
        text("carte : les points de CETTE version, jamais une liste figée (")
            + listLiteral(s.updater.keyPoints()) + u')',
        s.failures);
    s.updater.resetPopupForTests();
    check(s.updater.keyPoints().isEmpty(), text("plus de version qui attend : plus de points"), s.failures);
    const QString joined = points.join(QString());
    // U+2014 and U+2013 are the em and en dashes, and none may reach the points.
    check(!joined.contains(QChar(0x2014)) && !joined.contains(QChar(0x2013)),
        text("aucun tiret long ou moyen"), s.failures);
}

void panelChecks(Session &s)
{
    s.offer(QStringLiteral("0.11.1"), sampleReleaseNotes(), false);
    run();
    check(!panelVisible(s.updater) && s.updater.pendingVersion() == QStringLiteral("0.11.1"),
        text("micro mise à jour : pas de pop-up, carte et menu seulement"), s.failures);

    s.updater.resetPopupForTests();
    // A major version arrives while busy, so the pop-up must wait and then appear once busy is
    // cleared. The 2.6 s wait leaves room over the two seconds the check allows.
    s.busy = true;
    s.offer(QStringLiteral("0.12.0"), sampleReleaseNotes(), true);
    run();
    check(!panelVisible(s.updater), text("trouvée pendant une dictée : pas de pop-up"), s.failures);
    s.busy = false;
    spin(2.6);
    check(panelVisible(s.updater), text("dictée finie : pop-up affiché dans les 2 s"), s.failures);

    // A floating window that never takes the keyboard: a tool window that refuses focus,
    // above the others, and never the window that has the focus. The platforms that draw in
    // memory (offscreen, minimal) hand their focus to every window shown, whatever the window
    // asks: there only the window's own refusal can be read.
    QWindow *panel = panelWindow();
    // With no window found, the flags are empty and the focus check fails.
    const Qt::WindowFlags flags = panel ? panel->flags() : Qt::WindowFlags();
    const bool focusHonoured = !drawsInMemory(QGuiApplication::platformName());
    check(panel && flags.testFlag(Qt::WindowDoesNotAcceptFocus) && flags.testFlag(Qt::Tool)
            && (!focusHonoured || QGuiApplication::focusWindow() != panel),
        focusHonoured ? text("ne prend pas le clavier (non activant, jamais fenêtre clé)")
                      : text("ne prend pas le clavier (non activant ; hors écran, seul le refus de la "
                             "fenêtre se lit : le focus n'est pas observé)"),
        s.failures);
    const int level = flags.testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
    check(level >= 1, text("au-dessus des fenêtres normales (niveau %1)").arg(level), s.failures);
    if (QScreen *screen = QGuiApplication::primaryScreen(); screen && panel) {
        const QRect frame = panel->geometry();
        const QRect area = screen->availableGeometry();
        // Gaps between the pop-up's right and top edges and the screen's available area, in either
        // direction. Each must stay under 12 for the pop-up to count as sitting in the top-right
        // corner.
        const int rightGap = (area.x() + area.width()) - (frame.x() + frame.width());
        const int topGap = frame.y() - area.y();
        check(frame.width() > 300 && frame.height() > 120 && std::abs(rightGap) < 12 && std::abs(topGap) < 12,
            text("en haut à droite, sous la zone de notification (%1 × %2 pt)")
                .arg(frame.width())
                .arg(frame.height()),
            s.failures);
    }
    if (panel) {
        // Return sent to the pop-up must do nothing: it stays shown, not snoozed, with 0.12.0
        // still pending.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(panel, &press);
        run();
    }
    check(panelVisible(s.updater) && !s.updater.snoozedVersion()
            && s.updater.pendingVersion() == QStringLiteral("0.12.0"),
        text("Entrée : ni installation ni « Plus tard »"), s.failures);
}

void snoozeChecks(Session &s)
{
    const QString notes = sampleReleaseNotes();
    // Puts off the 0.12.0 pop-up that the panel step left shown. The snooze end must be 14400 s,
    // four hours, after the stepped time, within one second.
    s.updater.laterForTests();
    run();
    check(!panelVisible(s.updater) && s.updater.snoozedVersion() == QStringLiteral("0.12.0"),
        text("« Plus tard » : pop-up caché"), s.failures);
    if (const auto until = s.updater.snoozedUntil())
        check(std::abs(s.t.secsTo(*until) - 14400) <= 1, text("répit de 4 h exactement"), s.failures);

    s.t = s.t.addSecs(2700);
    s.updater.announceIfDue();
    run();
    check(!panelVisible(s.updater), text("45 min plus tard (rappel de la pastille) : pas de pop-up"),
        s.failures);
    s.offer(QStringLiteral("0.12.0"), notes, true);
    run();
    check(!panelVisible(s.updater), text("même version retrouvée pendant le répit : pas de pop-up"),
        s.failures);
    // 2700 + 11640 = 14340 s, a minute short of four hours; the next 120 s bring it to 14460, past
    // the end.
    s.t = s.t.addSecs(11640);
    s.updater.announceIfDue();
    run();
    check(!panelVisible(s.updater), text("3 h 59 après « Plus tard » : toujours rien"), s.failures);
    s.t = s.t.addSecs(120);
    s.updater.announceIfDue();
    run();
    check(panelVisible(s.updater), text("4 h après « Plus tard » : pop-up de retour"), s.failures);

    s.updater.laterForTests();
    run();
    s.offer(QStringLiteral("0.13.0"), std::nullopt, true);
    run();
    check(panelVisible(s.updater), text("nouvelle grosse version pendant le répit de la précédente : pop-up"),
        s.failures);
    s.updater.showPendingUpdate();
    run();
    check(!panelVisible(s.updater),
        text("« Installer » : pop-up caché, fenêtre de la page de téléchargement à la place"), s.failures);
    s.updater.resetPopupForTests();
}

// An update machinery that only counts the quiet checks it is asked for, with the last
// check date the step gives it.
class CountingController final : public UpdateController {
public:
    std::optional<QDateTime> last;
    int quietChecks = 0;

    void setDelegate(UpdateDelegate *) override { }
    void setAutomaticallyChecks(bool) override { }
    void setAutomaticallyDownloads(bool) override { }
    std::optional<QDateTime> lastCheck() const override { return last; }
    bool updateInProgress() const override { return false; }
    bool canCheckForUpdates() const override { return true; }
    // A background check only adds to the count, so a step can read how many the manager asked
    // for.
    void checkInBackground() override { ++quietChecks; }
    void checkForUpdates() override { }
    void showRelease(const FeedItem &) override { }
};

// A manager of its own on a counting machinery, at the check's time: its first check put
// off past the end of the check, its periodic one as `periodic` says.
struct ScheduleRig {
    // Kept before ownership moves into the manager, and valid as long as `updater` lives.
    CountingController *machinery;
    std::unique_ptr<Updater> updater;

    ScheduleRig(const platform::Clock &clock, std::chrono::milliseconds periodic)
    {
        auto counting = std::make_unique<CountingController>();
        machinery = counting.get();
        UpdaterTiming timing;
        // One hour, so the manager's first scheduled check cannot fire during the check.
        timing.firstCheck = std::chrono::hours(1);
        timing.periodic = periodic;
        updater = std::make_unique<Updater>(std::move(counting), timing, clock);
    }
};

void scheduleLines(Session &s)
{
    // The user may have turned automatic checks off: then none of these looks happens.
    const bool automatic = s.updater.automaticallyChecks();
    // Each call builds a fresh manager, so the ages share neither a last check nor a count.
    const auto looksWhenActive = [&s](std::optional<qint64> ageSeconds) {
        ScheduleRig rig(s.clock, std::chrono::minutes(30));
        if (ageSeconds)
            rig.machinery->last = s.t.addSecs(-*ageSeconds);
        rig.updater->appBecameActive();
        return rig.machinery->quietChecks == 1;
    };
    check(looksWhenActive(std::nullopt) == automatic, text("jamais vérifié : on vérifie"), s.failures);
    // The expected outcomes put the threshold for a look on activation between 540 s and 660 s.
    check(!looksWhenActive(540), text("vérifié il y a 9 min : on ne revérifie pas"), s.failures);
    check(looksWhenActive(660) == automatic, text("vérifié il y a 11 min : on revérifie"), s.failures);

    // The periodic look, on a manager whose period is shortened to 0.1 s: it looks when the
    // last look is at least 29 minutes old, not before.
    const auto looksOnTick = [&s](qint64 ageSeconds) {
        ScheduleRig rig(s.clock, std::chrono::milliseconds(100));
        rig.machinery->last = s.t.addSecs(-ageSeconds);
        // 0.25 s gives a 100 ms period room for two ticks before the count is read.
        spin(0.25);
        return rig.machinery->quietChecks >= 1;
    };
    const ScheduleRig standard(s.clock, UpdaterTiming{}.periodic);
    // A manager on the default timing, read only for its period, which must be 30 minutes.
    const bool everyHalfHour = standard.updater->periodicInterval() == std::chrono::minutes(30);
    check(everyHalfHour && looksOnTick(1800) == automatic && !looksOnTick(1500),
        text("vérification automatique toutes les 30 min"), s.failures);
    if (!automatic)
        printLine(
            text("       (vérifications automatiques coupées dans les réglages : aucune n'est attendue)"));
}

} // namespace

int runUpdateCheck(CheckStart start)
{
    // The pop-up is a real window: on the user's display when one is named, else drawn in
    // memory on the offscreen platform's screen, as the entry point decided.
    const auto app = makeCheckApp(start.argc, start.argv, start.display);
    // The steps share this session in the order below; each step starts from the state the one
    // before it left.
    Session session;
    notesChecks(session);
    panelChecks(session);
    snoozeChecks(session);
    scheduleLines(session);
    // The pop-up's window goes before the application object does.
    Updater::install(nullptr);
    if (session.failures == 0)
        printLine(QStringLiteral("TOUT EST BON"));
    else
        printLine(text("%1 ÉCHEC(S)").arg(session.failures));
    return session.failures == 0 ? 0 : 1;
}

} // namespace checks
