/*
 * Drives the meeting panel through a scripted series of checks, each printed and counted. A Rig
 * wraps a MeetingPanel built on the shared MeetingController and hands the panel's window
 * synthetic mouse events at points of the y-up desktop space. The check itself sets controller
 * phases and the "meetingSpot" preference, spins the event loop so placement settles, then reads
 * back the window frame, the mascot's point and the UI's expanded, hover, h and dragging state. A
 * missing main screen or handle stops the run with 1. Otherwise verdict turns the failure count
 * into the exit status. The spot is cleared at start and at end.
 */
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/meeting_panel_check.h"

#include "look/desktop_space.h"
#include "meeting/meeting_controller.h"
#include "meeting/views/meeting_panel.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QUuid>

#include <cmath>
#include <optional>

namespace checks {

namespace {

QString frameText(const QRectF &frame)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(QString::number(frame.x()), QString::number(frame.y()), QString::number(frame.width()),
            QString::number(frame.height()));
}

QString originText(const QRectF &frame)
{
    return QStringLiteral("(%1, %2)").arg(QString::number(frame.x()), QString::number(frame.y()));
}

// "rien" stands for no remembered spot. Otherwise the screen number and both coordinates are
// printed, the coordinates with two decimals.
QString spotText(const std::optional<ScreenSpot> &spot)
{
    if (!spot)
        return QStringLiteral("rien");
    return QStringLiteral("écran %1, x %2, y %3")
        .arg(spot->screen)
        .arg(spot->x, 0, 'f', 2)
        .arg(spot->y, 0, 'f', 2);
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

// Straight-line distance, e.g. (0, 0) to (3, 4) gives 5.
double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The bound is inclusive: near(17, 16, 1) is true, near(17.1, 16, 1) is false.
bool near(double a, double b, double within)
{
    return std::abs(a - b) <= within;
}

// Written raw as a three-number list, the screen number as a double, under the key removeSpot
// clears. Later steps use this to plant an unknown screen and out-of-range fractions.
void writeSpot(quint32 screen, double x, double y)
{
    Prefs::d().setValue(QStringLiteral("meetingSpot"), QVariantList{double(screen), x, y});
}

void removeSpot()
{
    Prefs::d().remove(QStringLiteral("meetingSpot"));
}

// The panel as the check sees and handles it: its window's frame in the y-up space, the
// mascot on its handle, and mouse events handed to the window at points of that space.
class Rig {
public:
    // Only the controller is handed to the panel. Every other part is null or empty.
    explicit Rig(MeetingController &controller)
        : panel_(MeetingPanel::Parts{&controller, nullptr, nullptr, nullptr, nullptr, {}})
    {
    }

    MeetingPanel &panel() { return panel_; }
    MeetingPanelUI &ui() { return panel_.ui(); }

    // Window geometry flipped into the y-up space; an empty rectangle while the panel has no
    // window.
    QRectF frame() const
    {
        QQuickWindow *window = panel_.quickWindow();
        return window ? desktop::qtSpace().flip(QRectF(window->geometry())) : QRectF();
    }
    bool visible() const
    {
        QQuickWindow *window = panel_.quickWindow();
        return window && window->isVisible();
    }

    // The first visible handle of the recording bar, depth first.
    QQuickItem *handle() const
    {
        QQuickWindow *window = panel_.quickWindow();
        return window ? find(window->contentItem()) : nullptr;
    }

    // The mascot's point: 15 points inside the handle's end where the mascot sits.
    std::optional<QPointF> nimbo() const
    {
        QQuickItem *found = handle();
        if (!found)
            return std::nullopt;
        // The handle's own rectangle in the window's scene coordinates, so left, right and centre
        // can be read directly.
        const QRectF bounds = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
        const double x = panel_.ui().h() >= 1 ? bounds.right() - 15 : bounds.left() + 15;
        const QPointF global = panel_.quickWindow()->mapToGlobal(QPointF(x, bounds.center().y()));
        return desktop::qtSpace().flip(global);
    }

    void press(QPointF point) { send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton); }
    void move(QPointF point) { send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton); }
    // The pointer moves off the panel, no button down, once it has settled where it is.
    void leave()
    {
        spin(0.2);
        // A point 50 points beyond the frame's corner on both axes, outside the panel, with no
        // button held.
        send(QEvent::MouseMove, frame().topLeft() + QPointF(-50, -50), Qt::NoButton, Qt::NoButton);
    }
    void release(QPointF point) { send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF point)
    {
        press(point);
        release(point);
        // The pause lets the fold or unfold finish before the caller measures anything.
        spin(0.6);
    }

private:
    static QQuickItem *find(QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return nullptr;
        const QString name = item->objectName();
        if (name == QLatin1String("compactHandle") || name == QLatin1String("expandedHandle"))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child))
                return found;
        }
        return nullptr;
    }

    // The event at a point of the y-up space, located in the window as it stands now.
    void send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QQuickWindow *window = panel_.quickWindow();
        if (!window)
            return;
        // Each event is flipped back into Qt's global space and mapped through the window's
        // current position, so points stay right while a drag moves the window.
        const QPointF global = desktop::qtSpace().flip(point);
        const QPointF local = window->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &event);
    }

    MeetingPanel panel_;
};

// The whole frame must fit in one screen's visible area, with half a point of slack for fractional
// coordinates. A frame straddling two screens fails.
bool inside(const QRectF &frame)
{
    for (const desktop::Screen &screen : desktop::qtScreens().all) {
        if (screen.visible.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame))
            return true;
    }
    return false;
}

// Width and height are truncated, so 139.7 prints as 139.
QString size(const QRectF &frame)
{
    return QStringLiteral("%1 × %2 pt").arg(int(frame.width())).arg(int(frame.height()));
}

} // namespace

int meetingPanelCheck()
{
    // Each step reads preferences from the demo defaults.
    Prefs::useDemoDefaults();
    // The steps start from no remembered spot, whatever an interrupted run left.
    removeSpot();
    MeetingController &controller = MeetingController::shared();
    Rig rig(controller);
    // The recording phase with a set elapsed time, so the bar has a timer to show before anything
    // is measured.
    controller.setPhase(MeetingPhase::recording());
    controller.previewElapsed(187);
    spin(0.6);

    const desktop::Screens screens = desktop::qtScreens();
    // A negative index means no main screen was found, and every placement below is measured
    // against it.
    if (screens.main < 0) {
        printLine(QStringLiteral("ÉCHEC  pas d'écran principal"));
        return 1;
    }
    const QRectF vf = screens.all.at(screens.main).visible;
    const quint32 mainNumber = screens.all.at(screens.main).number;
    int failures = 0;
    // The default spot is 16 points in from the left and top of the main screen's visible area,
    // within 1 point.
    const auto atDefault = [&] {
        const QRectF frame = rig.frame();
        return near(frame.left(), vf.left() + 16, 1) && near(frame.top(), vf.top() + 16, 1);
    };

    // 1, 2: the folded bar at the default spot.
    check(atDefault(), QStringLiteral("départ en bas à gauche, comme avant : ") + frameText(rig.frame()),
        failures);
    // Folded, the window must stay under 140 by 80 points.
    check(rig.frame().width() < 140 && rig.frame().height() < 80,
        QStringLiteral("compact de la taille de la pastille : ") + size(rig.frame()), failures);

    const std::optional<QPointF> first = rig.nimbo();
    if (!first) {
        printLine(QStringLiteral("ÉCHEC  poignée de Nimbo introuvable"));
        return 1;
    }

    // 3 to 6: a click unfolds without moving the mascot, a second one folds.
    rig.click(*first);
    check(
        rig.ui().expanded(), QStringLiteral("clic sur Nimbo : déplié (%1)").arg(size(rig.frame())), failures);
    if (const auto now = rig.nimbo()) {
        // The mascot may shift by less than 1.5 points when the bar unfolds.
        const double gap = distance(*now, *first);
        check(gap < 1.5,
            QStringLiteral("Nimbo ne saute pas en se dépliant (écart %1 pt)").arg(oneDecimal(gap)), failures);
    }
    check(inside(rig.frame()), QStringLiteral("déplié entier dans l'écran"), failures);
    // Falling back to the first point keeps the script running if the handle is lost. The
    // following checks then fail instead of the run stopping.
    rig.click(rig.nimbo().value_or(*first));
    check(!rig.ui().expanded(), QStringLiteral("2e clic : replié"), failures);

    // 7: a 2-point move is a click.
    QPointF grab = rig.nimbo().value_or(*first);
    // A move of (2, 1) is about 2.2 points, below what starts a drag, so the bar must unfold and
    // stay at the default spot.
    rig.press(grab);
    rig.move(grab + QPointF(2, 1));
    rig.release(grab + QPointF(2, 1));
    spin(0.6);
    check(rig.ui().expanded() && near(rig.frame().left(), vf.left() + 16, 1),
        QStringLiteral("bougé de 2 pt : compté comme un clic, rien ne se déplace"), failures);

    // 8 to 11: a drag by (400, 300), its spot, no jump when placed again.
    rig.click(rig.nimbo().value_or(grab));
    const QRectF f0 = rig.frame();
    grab = rig.nimbo().value_or(grab);
    rig.press(grab);
    // Ten steps of (40, 30) reach (400, 300), the same point as the release, so the frame origin
    // must move by that much within 1.5 points.
    for (int i = 1; i <= 10; ++i)
        rig.move(grab + QPointF(40 * i, 30 * i));
    rig.release(grab + QPointF(400, 300));
    spin(0.6);
    check(!rig.ui().expanded(), QStringLiteral("glissé : pas pris pour un clic"), failures);
    const QRectF moved = rig.frame();
    check(near(moved.x() - f0.x(), 400, 1.5) && near(moved.y() - f0.y(), 300, 1.5),
        QStringLiteral("glissé : déplacé de 400 × 300 pt (%1)").arg(originText(moved)), failures);
    const std::optional<ScreenSpot> stored = Prefs::meetingSpot();
    check(stored.has_value(), QStringLiteral("place retenue : ") + spotText(stored), failures);
    const QRectF f1 = rig.frame();
    // Placing again from the stored spot must land within a point of where the drop left it.
    rig.panel().place();
    spin(0.2);
    check(near(rig.frame().x(), f1.x(), 1) && near(rig.frame().y(), f1.y(), 1),
        QStringLiteral("replacé au même endroit (pas de saut au lâcher)"), failures);

    // 12: unfolded at the new spot.
    rig.click(rig.nimbo().value_or(grab));
    check(rig.ui().expanded() && inside(rig.frame()),
        QStringLiteral("déplié à la nouvelle place, entier dans l'écran"), failures);

    // 13 to 15: dropped far off the top-right corner.
    rig.click(rig.nimbo().value_or(grab));
    grab = rig.nimbo().value_or(grab);
    const QPointF cornerGrab = grab;
    rig.press(grab);
    // Five steps of 4000 points each, up and to the right in the y-up space, go far past any
    // screen. The frame must still end up wholly on one screen.
    for (int i = 1; i <= 5; ++i)
        rig.move(grab + QPointF(4000 * i, 4000 * i));
    rig.release(grab + QPointF(20000, 20000));
    spin(0.6);
    check(inside(rig.frame()),
        QStringLiteral("glissé hors de l'écran : recalé en haut à droite (%1)").arg(originText(rig.frame())),
        failures);
    rig.click(rig.nimbo().value_or(grab));
    check(rig.ui().expanded() && inside(rig.frame()),
        QStringLiteral("déplié depuis le coin haut droit : grandit vers l'intérieur"), failures);
    // Compared with the point grabbed before the corner drag, the mascot must now sit more than
    // 100 points away horizontally.
    if (const auto now = rig.nimbo())
        check(std::abs(now->x() - cornerGrab.x()) > 100,
            QStringLiteral("Nimbo du côté droit quand il est accroché à droite"), failures);

    // 16, 17: the writing card and the offer at the remembered spot.
    rig.click(rig.nimbo().value_or(grab));
    // Bottom is the larger y in the y-up space, so this requires the card in the upper-right
    // quarter of the main screen, where the last drop left it.
    controller.setPhase(MeetingPhase::processing());
    spin(0.6);
    QRectF frame = rig.frame();
    check(inside(frame) && frame.right() > vf.center().x() && frame.bottom() > vf.center().y(),
        QStringLiteral("« Nimbo rédige » à la place retenue (%1)").arg(frameText(frame)), failures);
    controller.setPhase(MeetingPhase::prompt(QStringLiteral("Discord"), QString()));
    spin(0.6);
    check(inside(rig.frame()),
        QStringLiteral("alerte d'appel à la place retenue, entière (%1)").arg(frameText(rig.frame())),
        failures);

    // 18 to 20: an impossible spot, no spot, idle.
    writeSpot(999999, 1.4, -0.6);
    controller.setPhase(MeetingPhase::recording());
    spin(0.6);
    check(inside(rig.frame()), QStringLiteral("place hors écran recalée (%1)").arg(frameText(rig.frame())),
        failures);
    // With the spot cleared, the done phase must come back to the 16-point default.
    removeSpot();
    controller.setPhase(MeetingPhase::done(QUuid::createUuid()));
    spin(0.6);
    check(atDefault(), QStringLiteral("sans place retenue : en bas à gauche comme avant"), failures);
    // The idle phase must hide the window, not just empty it.
    controller.setPhase(MeetingPhase::idle());
    spin(0.2);
    check(!rig.visible(), QStringLiteral("repos : fenêtre cachée"), failures);

    // 21 to 23: held by the middle third, hovered, unfolded.
    writeSpot(mainNumber, 0.5, 0.3);
    controller.setPhase(MeetingPhase::recording());
    spin(0.6);
    const QPointF p0 = rig.nimbo().value_or(grab);
    const double x0 = rig.frame().x();
    const double w0 = rig.frame().width();
    check(rig.ui().h() == 0, QStringLiteral("posé au centre : accroche centre"), failures);
    // Hover is set on the UI directly, not through mouse events.
    rig.ui().setHover(true);
    spin(0.6);
    double gap = distance(rig.nimbo().value_or(QPointF()), p0);
    // Hovering must widen the bar by more than 40 points while its x and the mascot stay put.
    check(rig.frame().width() > w0 + 40 && gap < 1.5 && near(rig.frame().x(), x0, 1),
        QStringLiteral(
            "centre, survol : « Terminer » s'ajoute à droite, Nimbo et minuteur ne bougent pas (écart %1 pt)")
            .arg(oneDecimal(gap)),
        failures);
    rig.ui().setHover(false);
    spin(0.6);
    rig.click(rig.nimbo().value_or(p0));
    gap = distance(rig.nimbo().value_or(QPointF()), p0);
    check(rig.ui().expanded() && gap < 1.5,
        QStringLiteral("centre, déplié : Nimbo ne saute pas (écart %1 pt)").arg(oneDecimal(gap)), failures);

    // 24: dragged to the right third with "Terminer" shown.
    rig.click(rig.nimbo().value_or(p0));
    // The bar starts from a tenth of the width with hover on. The drag moves it by 0.7 of the
    // width in ten steps of 0.07; on a 1440-point screen that is steps of 100.8 and 1008 in all.
    writeSpot(mainNumber, 0.1, 0.3);
    rig.panel().place();
    spin(0.6);
    rig.ui().setHover(true);
    spin(0.6);
    const double width = vf.width();
    grab = rig.nimbo().value_or(p0);
    rig.press(grab);
    for (int i = 1; i <= 10; ++i)
        rig.move(grab + QPointF(0.07 * width * i, 0));
    const QPointF dropped = grab + QPointF(0.7 * width, 0);
    rig.release(dropped);
    // Then the pointer leaves the panel: the hover held back during the drag follows it.
    rig.leave();
    spin(1.0);
    gap = distance(rig.nimbo().value_or(QPointF()), dropped);
    // Dropped in the right third, the anchor must be the right one (h() of 1), hover must be off,
    // and the mascot within 2 points of the drop point.
    check(rig.ui().h() == 1 && !rig.ui().hover() && gap < 2.0,
        QStringLiteral(
            "glissé vers la droite avec « Terminer » affiché : pas de saut au lâcher (écart %1 pt)")
            .arg(oneDecimal(gap)),
        failures);

    // 25, 26: a phase change in the middle of a drag ends it.
    grab = rig.nimbo().value_or(dropped);
    // Four steps reach (-120, 80), enough for the drag to have begun before the phase changes.
    rig.press(grab);
    for (int i = 1; i <= 4; ++i)
        rig.move(grab + QPointF(-30 * i, 20 * i));
    check(rig.panel().dragOrigin().has_value() && rig.ui().dragging(), QStringLiteral("glissé commencé"),
        failures);
    // Changing phase mid-drag must clear both the panel's drag origin and the UI's dragging flag.
    controller.setPhase(MeetingPhase::processing());
    spin(0.6);
    check(!rig.panel().dragOrigin().has_value() && !rig.ui().dragging(),
        QStringLiteral("phase changée en plein glissé : glissé terminé"), failures);
    // The release arrives after the drag was already ended by the phase change.
    rig.release(grab + QPointF(-120, 80));
    spin(0.6);
    controller.setPhase(MeetingPhase::recording());
    // Released away from the panel, which stayed where the drag was cut short.
    rig.leave();
    spin(0.6);

    // 27: hover and placement still work.
    const double w2 = rig.frame().width();
    rig.ui().setHover(true);
    spin(0.6);
    check(rig.ui().hover() && rig.frame().width() > w2 + 40,
        QStringLiteral("après coup, le survol et le placement marchent encore"), failures);

    rig.ui().setHover(false);
    spin(0.6);
    // Idle and no spot, so a later run starts clean.
    controller.setPhase(MeetingPhase::idle());
    spin(0.2);
    removeSpot();
    return verdict(failures);
}

int runMeetingPanelCheck(CheckStart start)
{
    // A real screen is needed: every check measures window placement on actual screens.
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::screen);
    return meetingPanelCheck();
}

} // namespace checks
