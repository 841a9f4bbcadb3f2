#pragma once

#include "platform/accessibility.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

namespace platform {

// AT-SPI2 over QtDBus, on its own connection to the accessibility bus (whose address the
// session bus's org.a11y.Bus gives). Follows "object:state-changed:focused" events to know
// each application's focused object. One instance per thread: the shared one lives on the
// main thread; a walk of the tree on a worker thread makes its own there (with a shorter
// call limit if it needs one), which shares the bus connection but not the caches.
class AtspiAccessibility final : public QObject, public Accessibility {
    Q_OBJECT
public:
    // `callTimeoutMs` limits every call to an application; `quietMs` is how long an
    // application that let a call run out is left alone. `followFocus` false: a short-lived
    // client (a walk of the tree on a worker thread) that neither registers for focus
    // events nor listens to them, so that each walk adds nothing to the registry.
    explicit AtspiAccessibility(int callTimeoutMs = 250, int quietMs = 2000, bool followFocus = true);
    ~AtspiAccessibility() override;

    std::optional<AccessibleRef> focusedElement(qint64 pid) override;
    std::optional<AccessibleFacts> facts(const AccessibleRef &object) override;
    std::optional<QString> selectedText(const AccessibleRef &object) override;
    std::optional<QString> text(const AccessibleRef &object) override;
    std::optional<QString> name(const AccessibleRef &object) override;
    QList<AccessibleRef> children(const AccessibleRef &object, int limit) override;
    std::optional<AccessibleRef> application(qint64 pid) override;
    bool answers(qint64 pid) override;

    // Whether the accessibility bus could be reached (tries again when it could not).
    bool connected();

private Q_SLOTS:
    void onStateChanged(const QDBusMessage &message);

private:
    bool connect();
    // A call to an application, within the time limit; nothing when it failed.
    std::optional<QDBusMessage> call(const QString &service, const QString &path, const QString &interface,
        const QString &method, const QVariantList &arguments = {});
    // Argument-less calls of one object's methods, all sent before the first answer is
    // awaited: one round trip instead of one per method. In the methods' order, each
    // answer or nothing.
    QList<std::optional<QDBusMessage>> calls(
        const AccessibleRef &object, const QString &interface, const QStringList &methods);
    std::optional<QVariant> property(
        const AccessibleRef &object, const QString &interface, const QString &name);
    qint64 pidOf(const QString &service);
    bool quiet(const QString &service) const;
    std::optional<AccessibleRef> searchFocus(const AccessibleRef &application);

    int callTimeoutMs_;
    int quietMs_;
    bool followFocus_;
    std::optional<QDBusConnection> bus_;
    QElapsedTimer clock_;
    QHash<QString, qint64> quietUntil_; // service → time before which it is not asked
    QHash<QString, qint64> pids_; // service → process id
    QHash<QString, QString> focusedPaths_; // service → path of its focused object
};

} // namespace platform
