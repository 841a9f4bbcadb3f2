/*
 * Reads other applications' accessibility trees over AT-SPI2, on a named D-Bus connection opened
 * to the address that the session's org.a11y.Bus gives. Every request goes through call or calls.
 * These reconnect when needed, skip services still in their quiet period, block for at most
 * callTimeoutMs_, and put a service that let a call time out into quietUntil_ for quietMs_. When
 * focus is followed, onStateChanged keeps focusedPaths_ current from focus events, and
 * focusedElement reads that map before falling back to a bounded breadth-first search. Process ids
 * are matched to bus names through the bus daemon, and the answers are cached in pids_.
 */
#include "platform/atspi_accessibility.h"

#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>

#include <deque>

namespace platform {

namespace {

SharedSlot<Accessibility> accessibilitySlot;

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// A fixed connection name, so every instance in the process gets the same bus connection from
// connectToBus.
const QString connectionName = QStringLiteral("parlio-atspi");
const QString focusedEvent = QStringLiteral("object:state-changed:focused");

// The bounded search for a focused object when no focus event told us.
constexpr int searchNodes = 400;
// searchNodes caps how many objects the search asks for their state; searchChildren caps the
// children taken from each object, windows included.
constexpr int searchChildren = 200;

// Reads an a(so) array of (bus name, object path) pairs. Every element is consumed even past
// `limit`, so the argument ends balanced, but only the first `limit` are kept. A value that is not
// an array gives an empty list.
QList<AccessibleRef> readObjectList(const QVariant &value, int limit)
{
    QList<AccessibleRef> objects;
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::ArrayType)
        return objects;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        if (objects.size() < limit)
            objects.append({service, path.path()});
    }
    arg.endArray();
    return objects;
}

// The state set comes as two 32-bit words: word 0 holds bits 0–31 and word 1 holds bits 32–63, as
// AccessibleFacts::has reads them. For example, words {0x1000, 0x8} set bit 12 (Focused) and bit
// 35. The value may arrive still marshalled or already as a list of uint, and both forms are read.
quint64 readStates(const QVariant &value)
{
    QList<uint> words;
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentType() == QDBusArgument::ArrayType)
        arg >> words;
    else
        words = value.value<QList<uint>>();
    quint64 states = 0;
    if (words.size() > 0)
        states |= words.at(0);
    if (words.size() > 1)
        states |= quint64(words.at(1)) << 32;
    return states;
}

} // namespace

Accessibility &Accessibility::shared()
{
    return accessibilitySlot.get([] { return std::make_unique<AtspiAccessibility>(); });
}

void Accessibility::install(std::unique_ptr<Accessibility> accessibility)
{
    accessibilitySlot.install(std::move(accessibility));
}

AtspiAccessibility::AtspiAccessibility(int callTimeoutMs, int quietMs, bool followFocus)
    : callTimeoutMs_(callTimeoutMs)
    , quietMs_(quietMs)
    , followFocus_(followFocus)
{
    clock_.start();
    // Connecting here also registers for focus events, so following starts at construction; a
    // failed attempt is retried by connected() at the next call.
    connect();
}

AtspiAccessibility::~AtspiAccessibility() = default;

bool AtspiAccessibility::connected()
{
    // An open connection is reused. Otherwise connect() runs again, a blocking GetAddress of up to
    // one second on each call while the bus stays unreachable.
    return (bus_ && bus_->isConnected()) || connect();
}

bool AtspiAccessibility::connect()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
        QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QString address = reply.arguments().constFirst().toString();
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
    if (!bus.isConnected()) {
        // The failed named connection is dropped, so the next attempt can create it afresh under
        // the same name.
        QDBusConnection::disconnectFromBus(connectionName);
        return false;
    }
    bus_ = bus;
    if (!followFocus_)
        return true;
    // Applications send focus events only while somebody has asked for them.
    QDBusMessage registration
        = QDBusMessage::createMethodCall(registryService, QStringLiteral("/org/a11y/atspi/registry"),
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
    registration << focusedEvent;
    // The registration's reply is not checked, and the connection counts as made either way.
    bus_->call(registration, QDBus::Block, 1000);
    // Empty service and path match this signal from every application on the bus.
    bus_->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
        QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)));
    return true;
}

void AtspiAccessibility::onStateChanged(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    // StateChanged carries the state name first and its new value (1 on, 0 off) second; only focus
    // changes are kept.
    if (args.size() < 2 || args.at(0).toString() != u"focused")
        return;
    // Each application keeps one entry. A newer focus replaces the older one, and a loss removes
    // the entry only if it names the recorded path, so a late loss from an old object does not
    // erase a newer focus.
    if (args.at(1).toInt() == 1)
        focusedPaths_.insert(message.service(), message.path());
    else if (focusedPaths_.value(message.service()) == message.path())
        focusedPaths_.remove(message.service());
}

std::optional<QDBusMessage> AtspiAccessibility::call(const QString &service, const QString &path,
    const QString &interface, const QString &method, const QVariantList &arguments)
{
    if (!connected() || service.isEmpty())
        return std::nullopt;
    // A quiet service gets no call at all, so a hung application does not cost a full timeout on
    // every request.
    if (quiet(service))
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus_->call(message, QDBus::Block, callTimeoutMs_);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return reply;
    const QDBusError::ErrorType error = QDBusError(reply).type();
    // Only a missing answer silences the service. An error reply, such as an unknown method,
    // leaves it to be asked again next time.
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        quietUntil_.insert(service, clock_.elapsed() + quietMs_);
    return std::nullopt;
}

QList<std::optional<QDBusMessage>> AtspiAccessibility::calls(
    const AccessibleRef &object, const QString &interface, const QStringList &methods)
{
    // Pre-sized with empty entries, so each index matches its method even when some or all calls
    // fail.
    QList<std::optional<QDBusMessage>> replies(methods.size());
    if (!connected() || object.service.isEmpty() || quiet(object.service))
        return replies;
    QList<QDBusPendingCall> pending;
    for (const QString &method : methods)
        pending.append(bus_->asyncCall(
            QDBusMessage::createMethodCall(object.service, object.path, interface, method), callTimeoutMs_));
    for (qsizetype i = 0; i < pending.size(); ++i) {
        // All calls were already sent, so their timeouts run side by side and the waits in order
        // add up to about the slowest call.
        pending[i].waitForFinished();
        const QDBusMessage reply = pending.at(i).reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            replies[i] = reply;
            continue;
        }
        const QDBusError::ErrorType error = QDBusError(reply).type();
        // The same rule as in call: a timeout later in the batch renews the quiet deadline.
        if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
            quietUntil_.insert(object.service, clock_.elapsed() + quietMs_);
    }
    return replies;
}

std::optional<QVariant> AtspiAccessibility::property(
    const AccessibleRef &object, const QString &interface, const QString &name)
{
    const auto reply = call(object.service, object.path, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"), {interface, name});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // Get answers with a variant, and its inner QVariant is returned.
    return reply->arguments().constFirst().value<QDBusVariant>().variant();
}

bool AtspiAccessibility::quiet(const QString &service) const
{
    // The default -1 is below any elapsed time, so a service that was never silenced is never
    // quiet.
    return quietUntil_.value(service, -1) > clock_.elapsed();
}

bool AtspiAccessibility::answers(qint64 pid)
{
    const std::optional<AccessibleRef> app = application(pid);
    // A process found in the registry still counts as not answering while its service is quiet.
    return app && !quiet(app->service);
}

qint64 AtspiAccessibility::pidOf(const QString &service)
{
    // Only successful answers are cached; a failed lookup returns 0 and is asked again next time.
    if (const auto known = pids_.constFind(service); known != pids_.cend())
        return *known;
    if (!connected())
        return 0;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixProcessID"));
    ask << service;
    const QDBusMessage reply = bus_->call(ask, QDBus::Block, callTimeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const qint64 pid = reply.arguments().constFirst().toLongLong();
    // Unique bus names are never given twice, so the answer holds for good.
    pids_.insert(service, pid);
    return pid;
}

std::optional<AccessibleRef> AtspiAccessibility::application(qint64 pid)
{
    // This process's own pid is refused, because a blocking call to itself would wait on the
    // thread that has to answer it.
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return std::nullopt;
    const auto reply = call(registryService, rootPath, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    // Each application under the registry root is matched by its pid, up to 1000 of them. Because
    // pids_ caches answers, only new bus names cost a call to the bus daemon.
    for (const AccessibleRef &app : readObjectList(reply->arguments().constFirst(), 1000)) {
        if (pidOf(app.service) == pid)
            return app;
    }
    return std::nullopt;
}

std::optional<AccessibleRef> AtspiAccessibility::focusedElement(qint64 pid)
{
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return std::nullopt;
    // Recorded focus is preferred over a search. A process with several bus names yields whichever
    // name comes first in the hash's order.
    for (auto it = focusedPaths_.cbegin(); it != focusedPaths_.cend(); ++it) {
        if (pidOf(it.key()) == pid)
            return AccessibleRef{it.key(), it.value()};
    }
    const std::optional<AccessibleRef> app = application(pid);
    if (!app)
        return std::nullopt;
    return searchFocus(*app);
}

// Breadth first from the application's active window (all its windows when none says it
// is active), within a number of objects and the time of one call.
std::optional<AccessibleRef> AtspiAccessibility::searchFocus(const AccessibleRef &application)
{
    // One call's time limit bounds the whole search, in addition to the node cap. The deadline is
    // checked only between objects, so a call already running can pass it.
    const QDeadlineTimer deadline(callTimeoutMs_);
    const QList<AccessibleRef> windows = children(application, searchChildren);
    std::deque<AccessibleRef> queue;
    for (const AccessibleRef &window : windows) {
        const std::optional<AccessibleFacts> f = facts(window);
        if (f && f->has(AccessibleState::Active))
            queue.push_back(window);
    }
    // When no window reports itself active, every window is searched, in the order given.
    if (queue.empty())
        queue.insert(queue.end(), windows.cbegin(), windows.cend());
    int visited = 0;
    while (!queue.empty() && visited < searchNodes && !deadline.hasExpired()) {
        const AccessibleRef object = queue.front();
        queue.pop_front();
        ++visited;
        const auto reply = call(object.service, object.path, accessibleInterface, QStringLiteral("GetState"));
        // An object that does not answer is skipped, together with its subtree.
        if (!reply)
            continue;
        if (!reply->arguments().isEmpty()
            && (readStates(reply->arguments().constFirst()) & (quint64(1) << int(AccessibleState::Focused))))
            return object;
        // Children go to the back of the queue, so objects nearer the window are checked first.
        for (const AccessibleRef &child : children(object, searchChildren))
            queue.push_back(child);
    }
    return std::nullopt;
}

std::optional<AccessibleFacts> AtspiAccessibility::facts(const AccessibleRef &object)
{
    // Asked together: the focus read at a dictation's release waits for these answers.
    const QList<std::optional<QDBusMessage>> replies = calls(object, accessibleInterface,
        {QStringLiteral("GetRoleName"), QStringLiteral("GetState"), QStringLiteral("GetInterfaces")});
    // The role answer is required; missing states or interfaces fall back to 0 and false.
    const std::optional<QDBusMessage> &role = replies.at(0);
    if (!role || role->arguments().isEmpty())
        return std::nullopt;
    AccessibleFacts facts;
    facts.role = role->arguments().constFirst().toString();
    if (const std::optional<QDBusMessage> &states = replies.at(1); states && !states->arguments().isEmpty())
        facts.states = readStates(states->arguments().constFirst());
    if (const std::optional<QDBusMessage> &interfaces = replies.at(2);
        interfaces && !interfaces->arguments().isEmpty()) {
        const QStringList names = interfaces->arguments().constFirst().toStringList();
        facts.text = names.contains(textInterface);
        facts.editableText = names.contains(QStringLiteral("org.a11y.atspi.EditableText"));
    }
    return facts;
}

std::optional<QString> AtspiAccessibility::selectedText(const AccessibleRef &object)
{
    const auto count = call(object.service, object.path, textInterface, QStringLiteral("GetNSelections"));
    if (!count || count->arguments().isEmpty())
        return std::nullopt;
    // A zero selection count gives "" without further calls; only the first selection is ever
    // read.
    if (count->arguments().constFirst().toInt() <= 0)
        return QString();
    const auto range = call(object.service, object.path, textInterface, QStringLiteral("GetSelection"), {0});
    if (!range || range->arguments().size() < 2)
        return std::nullopt;
    const int start = range->arguments().at(0).toInt();
    const int end = range->arguments().at(1).toInt();
    // An empty or reversed range also counts as nothing selected.
    if (end <= start)
        return QString();
    const auto text
        = call(object.service, object.path, textInterface, QStringLiteral("GetText"), {start, end});
    if (!text || text->arguments().isEmpty())
        return std::nullopt;
    return text->arguments().constFirst().toString();
}

std::optional<QString> AtspiAccessibility::text(const AccessibleRef &object)
{
    // An end offset of -1 asks for the text through to its end.
    const auto text = call(object.service, object.path, textInterface, QStringLiteral("GetText"), {0, -1});
    if (!text || text->arguments().isEmpty())
        return std::nullopt;
    return text->arguments().constFirst().toString();
}

std::optional<QString> AtspiAccessibility::name(const AccessibleRef &object)
{
    const std::optional<QVariant> value = property(object, accessibleInterface, QStringLiteral("Name"));
    if (!value)
        return std::nullopt;
    return value->toString();
}

QList<AccessibleRef> AtspiAccessibility::children(const AccessibleRef &object, int limit)
{
    const auto reply = call(object.service, object.path, accessibleInterface, QStringLiteral("GetChildren"));
    if (!reply || reply->arguments().isEmpty())
        return {};
    return readObjectList(reply->arguments().constFirst(), limit);
}

} // namespace platform
