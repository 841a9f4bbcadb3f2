#include "meeting/views/quick_meeting_panel_window.h"

#include "look/floating_window.h"
#include "look/panel_shape.h"
#include "look/screen_watch.h"
#include "meeting/views/meeting_panel_ui.h"
#include "platform/floating_panels.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>

#include <cmath>
#include <memory>

namespace {

QQuickItem *makeView(
    QQmlEngine &engine, const char *type, QObject &controller, MeetingPanelUI &ui, QQuickItem *parent)
{
    return floating::makeItem(engine, QByteArray("import Parlio.Meeting\n") + type + " {}\n",
        QUrl(QStringLiteral("qrc:/parlio-meeting-panel.qml")),
        {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
            {QStringLiteral("ui"), QVariant::fromValue(&ui)}},
        parent);
}

void copyState(MeetingPanelUI &to, const MeetingPanelUI &from, bool hover, bool expanded)
{
    to.setH(from.h());
    to.setV(from.v());
    to.setHoverNow(hover);
    to.setExpanded(expanded);
}

struct Body {
    QPointer<QQuickItem> item;
    double radius;
};

// The panel's bodies under `root`, looked for in the item tree: a view the root view has let
// go leaves that tree at once, while it may wait for its deletion in the object tree.
void findBodies(QQuickItem *root, QList<Body> &bodies)
{
    static const std::pair<const char *, double> named[]
        = {{"compactPill", 0}, {"expandedPanel", 20}, {"offerGlass", 10}, {"statusGlass", 10}};
    for (QQuickItem *child : root->childItems()) {
        for (const auto &[name, radius] : named) {
            if (child->objectName() == QLatin1String(name))
                bodies.append({child, radius});
        }
        findBodies(child, bodies);
    }
}

// Cuts the window to the bodies of the view the root view holds now, and again whenever one
// of them moves, changes size or shows; the cuts stop when `context` goes.
void cutToBodies(QPointer<QQuickWindow> target, QQuickItem &view, QObject &context)
{
    QList<Body> bodies;
    findBodies(&view, bodies);
    const auto cut = [target, bodies] {
        if (!target)
            return;
        for (const Body &body : bodies) {
            if (body.item && body.item->isVisible()) {
                target->setMask(panel_shape::rounded(
                    body.item->mapRectToScene(QRectF(0, 0, body.item->width(), body.item->height())),
                    body.radius));
                return;
            }
        }
    };
    for (const Body &body : bodies) {
        for (const auto change : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                 &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
            QObject::connect(body.item, change, &context, cut);
    }
    cut();
}

// Without a compositing manager the window is cut to the body its view shows: the folded
// bar (a capsule), the unfolded bar or a card, whichever is visible. The root view holds
// only the view of the current phase (in its item "phaseView"), so the bodies are looked for
// again whenever that view is replaced. The cuts stop when `context` goes, before the window
// and its items do.
void followShape(QQuickWindow &window, QQuickItem &view, QObject &context)
{
    if (platform::FloatingPanels::shared().compositing())
        return;
    QPointer<QQuickWindow> target(&window);
    auto current = std::make_shared<QPointer<QObject>>();
    const auto follow = [target, &view, &context, current] {
        delete current->data();
        *current = new QObject(&context);
        cutToBodies(target, view, **current);
    };
    if (auto *phaseView = view.findChild<QQuickItem *>(QStringLiteral("phaseView")))
        QObject::connect(phaseView, &QQuickItem::childrenChanged, &context, follow);
    follow();
}

QSizeF fitting(const QQuickItem *item)
{
    if (!item)
        return {};
    return {std::ceil(item->implicitWidth()), std::ceil(item->implicitHeight())};
}

} // namespace

// The whole content on a state of its own, in a window that is never shown: the render
// control lays it out without drawing anything.
struct QuickMeetingPanelWindow::Measure {
    MeetingPanelUI contentState;
    QQuickRenderControl control;
    QQuickWindow window{&control};
    QQuickItem *content = nullptr;
};

QuickMeetingPanelWindow::QuickMeetingPanelWindow(
    QObject &controller, MeetingPanelUI &ui, std::function<QQmlEngine &()> engine)
    : controller_(controller)
    , ui_(ui)
    , engine_(std::move(engine))
{
    slide_.setStartValue(0.0);
    slide_.setEndValue(1.0);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
}

QuickMeetingPanelWindow::~QuickMeetingPanelWindow()
{
    slide_.stop();
    // The shape's cuts end first: they must not follow items being destroyed.
    shapeGuard_.reset();
    // Items first, while the engine that made them still exists.
    measure_.reset();
    window_.reset();
}

QQuickWindow *QuickMeetingPanelWindow::window() const
{
    return window_.get();
}

// Keeps the screen position of the last pointer event the window received. A drag holds the
// pointer to the window until the button is released, so after a drag that is where the
// pointer rests, wherever the window went meanwhile.
class QuickMeetingPanelWindow::PointerMemory : public QObject {
public:
    std::optional<QPointF> last;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            last = static_cast<QMouseEvent *>(event)->globalPosition();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

void QuickMeetingPanelWindow::make()
{
    if (window_)
        return;
    window_ = floating::makeWindow();
    if (!pointer_)
        pointer_ = std::make_unique<PointerMemory>();
    pointer_->last.reset();
    window_->installEventFilter(pointer_.get());
    shown_ = makeView(engine_.get(), "MeetingPanelView", controller_, ui_, window_->contentItem());
    if (shown_) {
        floating::fillWindow(*window_, *shown_);
        followShape(*window_, *shown_, *shapeGuard_);
    }
    floating::markFloating(*window_);
    if (frame_)
        floating::setFrame(*window_, *frame_);
}

bool QuickMeetingPanelWindow::isVisible() const
{
    return window_ && window_->isVisible();
}

QRectF QuickMeetingPanelWindow::frame() const
{
    // What was asked last: the window's own geometry follows the window system's answer.
    return frame_.value_or(QRectF());
}

void QuickMeetingPanelWindow::setFrame(const QRectF &frame)
{
    slide_.stop();
    frame_ = frame;
    if (window_)
        floating::setFrame(*window_, frame);
}

void QuickMeetingPanelWindow::rereadPointer()
{
    QQuickWindow *shown = window();
    if (!shown || !shown->isVisible() || !pointer_ || !pointer_->last)
        return;
    // A move of no button where the pointer rests: the views' hover follows it as it would a
    // move of the pointer itself, in the window where it now stands.
    const QPointF global = *pointer_->last;
    const QPointF local = shown->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton,
        QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(shown, &move);
}

void QuickMeetingPanelWindow::orderFront()
{
    slide_.stop();
    make();
    window_->setOpacity(1);
    floating::orderFront(*window_);
}

void QuickMeetingPanelWindow::orderOut()
{
    slide_.stop();
    if (window_)
        floating::orderOut(*window_);
}

void QuickMeetingPanelWindow::slideIn(const QRectF &from, const QRectF &to, int ms)
{
    slide_.stop();
    make();
    frame_ = to;
    QObject::disconnect(&slide_, nullptr, nullptr, nullptr);
    QQuickWindow *window = window_.get();
    QObject::connect(
        &slide_, &QVariantAnimation::valueChanged, window, [window, from, to](const QVariant &value) {
            const double t = value.toDouble();
            window->setOpacity(t);
            floating::setFrame(*window,
                QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t, to.width(),
                    to.height()));
        });
    window->setOpacity(0);
    floating::setFrame(*window, from);
    floating::orderFront(*window);
    slide_.setDuration(ms);
    slide_.start();
}

QuickMeetingPanelWindow::Measure &QuickMeetingPanelWindow::measuring()
{
    if (!measure_) {
        measure_ = std::make_unique<Measure>();
        measure_->content = makeView(engine_.get(), "MeetingPanelView", controller_, measure_->contentState,
            measure_->window.contentItem());
    }
    return *measure_;
}

double QuickMeetingPanelWindow::barHeight(const MeetingPanelUI &)
{
    return foldedBarHeight;
}

QSizeF QuickMeetingPanelWindow::measure(const MeetingPanelUI &ui)
{
    // The window is made at the first placement of a phase that shows. A card is as large
    // whatever it shows, so the view the window shows gives its size: the root view kept for
    // measuring (a second copy of the card, its texts laid out twice) is made only for the
    // recording bar, whose size settles only once its rows are laid out.
    make();
    if (shown_ && &ui == &ui_ && shown_->property("sizeIsFixed").toBool())
        return fitting(shown_);
    Measure &m = measuring();
    copyState(m.contentState, ui, ui.hover(), ui.expanded());
    m.control.polishItems();
    return fitting(m.content);
}

desktop::Screens QtMeetingPanelDesktop::screens()
{
    return desktop::qtScreens();
}

QPointF QtMeetingPanelDesktop::pointer()
{
    return desktop::qtPointer();
}

void QtMeetingPanelDesktop::watch(QObject *context, std::function<void()> changed)
{
    auto *watch = new ScreenWatch(context);
    QObject::connect(watch, &ScreenWatch::changed, context, std::move(changed));
}
