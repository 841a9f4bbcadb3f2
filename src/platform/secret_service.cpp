/*
 * Reads, writes and deletes secrets through the freedesktop Secret Service on the session bus.
 * Each public call builds one Conversation, which opens a "plain" session in its constructor and
 * closes it in its destructor; the call gives up when the session did not open. Items are found by
 * the same two attributes, service and account, and their values travel as the protocol's Secret
 * struct through the streaming operators below. Every message blocks for at most the configured
 * limit, never starts the service and never allows interactive authorization.
 */
#include "platform/secret_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

namespace {

// The Secret struct of the protocol: (session, parameters, value, content type).
struct SecretValue {
    QDBusObjectPath session;
    // Sent empty by store(): a plain session carries the value as is, with no parameters.
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

using Attributes = QMap<QString, QString>;

} // namespace

// Lets QVariant carry both types, which qDBusRegisterMetaType and qdbus_cast need.
Q_DECLARE_METATYPE(SecretValue)
Q_DECLARE_METATYPE(Attributes)

namespace {

// The fields go out in the struct's order (object path, bytes, bytes, string); any other order
// would not match the signature the service expects.
QDBusArgument &operator<<(QDBusArgument &out, const SecretValue &secret)
{
    out.beginStructure();
    out << secret.session << secret.parameters << secret.value << secret.contentType;
    out.endStructure();
    return out;
}

// Reads back in exactly the order written above.
const QDBusArgument &operator>>(const QDBusArgument &in, SecretValue &secret)
{
    in.beginStructure();
    in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    in.endStructure();
    return in;
}

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
// The protocol's "/" path means "no prompt" and also "no object"; it marks a session, collection
// or item that was not really given.
const QString noPrompt = QStringLiteral("/");

// The static's initialization runs the registration once per process, even when Conversations
// start on several threads.
void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<Attributes>();
        return true;
    }();
    Q_UNUSED(done);
}

// lookup, store and remove all use this one map, so searches find exactly what store created.
Attributes attributesOf(const platform::SecretName &name)
{
    return {{QStringLiteral("service"), name.service}, {QStringLiteral("account"), name.account}};
}

// One conversation with the service: the bus, the time limit and an open "plain" session.
// Plain transfer is enough on the session bus, which only this user's processes reach.
class Conversation {
public:
    explicit Conversation(int limitMs)
        : bus_(QDBusConnection::sessionBus())
        , limitMs_(limitMs)
    {
        registerTypes();
        // Without a bus the conversation stays closed and every public method falls back at once.
        if (!bus_.isConnected() || !bus_.interface())
            return;
        // Never activate a service that is not running: starting one could prompt.
        if (!bus_.interface()->isServiceRegistered(serviceName).value())
            return;
        // The empty string is the plain algorithm's input; the reply holds the output first and
        // the session path second.
        const QDBusMessage reply = call(servicePath, serviceInterface, QStringLiteral("OpenSession"),
            {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return;
        session_ = qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));
        open_ = !session_.path().isEmpty() && session_.path() != noPrompt;
    }

    ~Conversation()
    {
        // Only a session that really opened is closed; a failed open leaves nothing on the
        // service.
        if (open_)
            call(session_.path(), QStringLiteral("org.freedesktop.Secret.Session"), QStringLiteral("Close"),
                {});
    }

    Conversation(const Conversation &) = delete;
    Conversation &operator=(const Conversation &) = delete;

    bool open() const { return open_; }
    const QDBusObjectPath &session() const { return session_; }

    QDBusMessage call(
        const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interface, method);
        message.setArguments(arguments);
        // No activation and no authorization prompt: a call either answers from a running service
        // or fails.
        message.setAutoStartService(false);
        message.setInteractiveAuthorizationAllowed(false);
        // A timeout comes back as an error reply, which every caller treats like any other
        // failure.
        return bus_.call(message, QDBus::Block, limitMs_);
    }

    // Unlocked and locked items carrying the name's attributes.
    std::pair<QList<QDBusObjectPath>, QList<QDBusObjectPath>> search(const platform::SecretName &name)
    {
        const QDBusMessage reply = call(servicePath, serviceInterface, QStringLiteral("SearchItems"),
            {QVariant::fromValue(attributesOf(name))});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        return {qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)),
            qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1))};
    }

    std::optional<QVariant> property(const QString &path, const QString &interface, const QString &name)
    {
        const QDBusMessage reply = call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        // Get answers with a variant wrapped in a QDBusVariant; this unwraps it.
        return qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant();
    }

private:
    QDBusConnection bus_;
    int limitMs_;
    QDBusObjectPath session_;
    bool open_ = false;
};

} // namespace

namespace platform {

// The limit is truncated to int milliseconds, the unit QDBusConnection::call takes.
SecretService::SecretService(std::chrono::milliseconds callLimit)
    : limitMs_(static_cast<int>(callLimit.count()))
{
}

namespace {

// An empty attribute would widen a search beyond the one item meant.
bool named(const SecretName &name)
{
    return !name.service.isEmpty() && !name.account.isEmpty();
}

} // namespace

std::optional<QByteArray> SecretService::lookup(const SecretName &name)
{
    if (!named(name))
        return std::nullopt;
    Conversation talk(limitMs_);
    if (!talk.open())
        return std::nullopt;
    // Locked items are left alone: reading them would need an unlock prompt.
    const auto [unlocked, locked] = talk.search(name);
    Q_UNUSED(locked);
    // The first unlocked item that answers wins; an item whose GetSecret fails is skipped for the
    // next.
    for (const QDBusObjectPath &item : unlocked) {
        const QDBusMessage reply = talk.call(
            item.path(), itemInterface, QStringLiteral("GetSecret"), {QVariant::fromValue(talk.session())});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        // Only the value bytes are kept; the parameters and content type are dropped.
        return qdbus_cast<SecretValue>(reply.arguments().at(0)).value;
    }
    return std::nullopt;
}

bool SecretService::store(const SecretName &name, const QString &label, const QByteArray &secret)
{
    if (!named(name))
        return false;
    Conversation talk(limitMs_);
    if (!talk.open())
        return false;
    // Items go into the collection behind the "default" alias; none is created when it is missing.
    const QDBusMessage alias
        = talk.call(servicePath, serviceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty())
        return false;
    const QString collection = qvariant_cast<QDBusObjectPath>(alias.arguments().at(0)).path();
    // An empty or "/" path means there is no default collection.
    if (collection.isEmpty() || collection == noPrompt)
        return false;
    const auto locked = talk.property(collection, collectionInterface, QStringLiteral("Locked"));
    // When the lock state is unknown or locked, store gives up rather than ask for an unlock.
    if (!locked || locked->toBool())
        return false;

    QVariantMap properties;
    properties.insert(QStringLiteral("org.freedesktop.Secret.Item.Label"), label);
    properties.insert(
        QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributesOf(name)));
    const SecretValue value{talk.session(), {}, secret, QStringLiteral("text/plain")};
    // The final true asks the service to replace an item with the same attributes instead of
    // adding a second one.
    const QDBusMessage reply = talk.call(collection, collectionInterface, QStringLiteral("CreateItem"),
        {properties, QVariant::fromValue(value), true});
    // CreateItem answers with an item path and a prompt path; an item of "/" means a prompt was
    // needed, and since it is never answered, store reports false.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    const QString item = qvariant_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
    return !item.isEmpty() && item != noPrompt;
}

void SecretService::remove(const SecretName &name)
{
    if (!named(name))
        return;
    Conversation talk(limitMs_);
    if (!talk.open())
        return;
    const auto [unlocked, locked] = talk.search(name);
    // A deletion that needs a prompt answers with that prompt; it is never shown, so the
    // item simply stays.
    for (const auto &items : {unlocked, locked}) {
        // Replies are ignored: a deletion that fails or wants a prompt leaves the item in place.
        for (const QDBusObjectPath &item : items)
            talk.call(item.path(), itemInterface, QStringLiteral("Delete"), {});
    }
}

} // namespace platform
