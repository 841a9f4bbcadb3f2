#include "checks/view_settle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace checks {

namespace {

// How often the wait looks again, and how long the loop must have been idle.
constexpr int lookEveryMs = 5;
constexpr int quietMs = 40;
// The "Loading" value of Image's and Loader's status.
constexpr int loading = 2;

// Notes when the last event was delivered, whatever its receiver, except the wait's own timer.
class Activity final : public QObject {
public:
    Activity(const QElapsedTimer &clock, const QObject &own)
        : clock_(clock)
        , own_(own)
    {
    }
    qint64 last() const { return last_; }

protected:
    bool eventFilter(QObject *receiver, QEvent *) override
    {
        if (receiver != &own_)
            last_ = clock_.elapsed();
        return false;
    }

private:
    const QElapsedTimer &clock_;
    const QObject &own_;
    qint64 last_ = 0;
};

bool waits(const QObject &object)
{
    if (object.inherits("QQmlTimer"))
        return object.property("running").toBool();
    if (object.inherits("QQuickImageBase") || object.inherits("QQuickLoader"))
        return object.property("status").toInt() == loading;
    return false;
}

// Whether `object` or what it holds waits: the items below an item, and the other objects
// (timers among them) each object holds.
bool waitsBelow(const QObject &object)
{
    if (waits(object))
        return true;
    for (const QObject *child : object.children()) {
        if (!qobject_cast<const QQuickItem *>(child) && waitsBelow(*child))
            return true;
    }
    if (const auto *item = qobject_cast<const QQuickItem *>(&object)) {
        for (const QQuickItem *child : item->childItems()) {
            if (waitsBelow(*child))
                return true;
        }
    }
    return false;
}

} // namespace

void settleView(const QQuickWindow &window, int ms)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.setInterval(lookEveryMs);
    Activity activity(clock, look);
    QCoreApplication::instance()->installEventFilter(&activity);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        const bool quiet = now - activity.last() >= quietMs;
        if (now >= ms || (quiet && !waitsBelow(*window.contentItem())))
            loop.quit();
    });
    look.start();
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&activity);
}

} // namespace checks
