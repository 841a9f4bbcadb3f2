/*
 * Reads another process's accessible objects for the tests through platform::Accessibility. walk
 * visits them breadth first from the process's application object and stops when the visitor
 * returns true, when the queue empties, or after objectLimit objects. shownTexts collects every
 * non-empty name, and find keeps the first object whose name and role both match. extents asks the
 * object's Component interface for its box over a named connection to the accessibility bus, whose
 * address comes from the session bus.
 */
#include "screen_reader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

namespace screen_reader {

namespace {

// Objects past this many are never visited, so a very large tree gives partial results instead of
// an endless walk.
constexpr int objectLimit = 5000;

// Visits the process's objects breadth first until `visit` says it is done.
void walk(qint64 pid, const std::function<bool(const platform::AccessibleRef &)> &visit)
{
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    const std::optional<platform::AccessibleRef> application = accessibility.application(pid);
    if (!application)
        return;
    QList<platform::AccessibleRef> waiting{*application};
    for (int visited = 0; !waiting.isEmpty() && visited < objectLimit; ++visited) {
        const platform::AccessibleRef object = waiting.takeFirst();
        if (visit(object))
            return;
        waiting += accessibility.children(object, 200);
    }
}

QDBusConnection accessibilityBus()
{
    const QString name = QStringLiteral("screen-reader-test");
    // The named connection is reused once it is made; only the first call asks org.a11y.Bus for
    // the address.
    QDBusConnection bus(name);
    if (bus.isConnected())
        return bus;
    const QDBusMessage reply
        = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
            QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    const QString address = reply.arguments().value(0).toString();
    return QDBusConnection::connectToBus(address, name);
}

} // namespace

QStringList shownTexts(qint64 pid)
{
    QStringList texts;
    walk(pid, [&texts](const platform::AccessibleRef &object) {
        if (const std::optional<QString> name = platform::Accessibility::shared().name(object);
            name && !name->isEmpty())
            texts << *name;
        return false;
    });
    return texts;
}

std::optional<platform::AccessibleRef> find(qint64 pid, const QString &name, const QStringList &roles)
{
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    std::optional<platform::AccessibleRef> found;
    walk(pid, [&](const platform::AccessibleRef &object) {
        if (accessibility.name(object) != name)
            return false;
        const std::optional<platform::AccessibleFacts> facts = accessibility.facts(object);
        if (facts && roles.contains(facts->role))
            found = object;
        // Returning true ends the walk at the first match. A name match with another role lets the
        // walk go on.
        return found.has_value();
    });
    return found;
}

std::optional<QRect> extents(const platform::AccessibleRef &object)
{
    // 0: screen coordinates.
    QDBusMessage ask = QDBusMessage::createMethodCall(object.service, object.path,
        QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"));
    ask << quint32(0);
    const QDBusMessage reply = accessibilityBus().call(ask, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QDBusArgument box = reply.arguments().at(0).value<QDBusArgument>();
    int x = 0, y = 0, width = 0, height = 0;
    box.beginStructure();
    box >> x >> y >> width >> height;
    box.endStructure();
    // An empty box gives no rectangle, so callers such as typeInto and clickOn never click a point
    // where nothing is drawn.
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QRect(x, y, width, height);
}

} // namespace screen_reader
