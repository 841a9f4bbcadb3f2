/*
 * Stands in for platform::Accessibility with tables a test fills directly: objects keyed by path,
 * the focused reference of each pid, and the pids whose tree answers. add() fills all three, and
 * every query override reads them and increments `calls`, so a test can count the queries served.
 * References carry the bus name ":1.<pid>", but lookups use only the path, so two processes that
 * add the same path share one object.
 */
#pragma once

#include "platform/accessibility.h"

#include <QHash>
#include <QSet>

namespace fakes {

// An accessibility tree the test writes: objects by path, the focused object of each
// process, the processes whose tree answers. Counts the calls it serves.
class FakeAccessibility final : public platform::Accessibility {
public:
    // What a lookup of a path yields; a `selected` or `text` left empty makes that query return
    // nullopt.
    struct Object {
        platform::AccessibleFacts facts;
        std::optional<QString> selected;
        std::optional<QString> text;
        QString name;
        QList<platform::AccessibleRef> children;
    };

    // Adds an object of process `pid`, focused when asked.
    platform::AccessibleRef add(qint64 pid, const QString &path, Object object, bool focusedNow = false)
    {
        const platform::AccessibleRef ref{QStringLiteral(":1.%1").arg(pid), path};
        // Adding a path a second time replaces the earlier object.
        objects.insert(path, std::move(object));
        answering.insert(pid);
        if (focusedNow)
            focused.insert(pid, ref);
        return ref;
    }

    std::optional<platform::AccessibleRef> focusedElement(qint64 pid) override
    {
        ++calls;
        if (!focused.contains(pid))
            return std::nullopt;
        return focused.value(pid);
    }
    std::optional<platform::AccessibleFacts> facts(const platform::AccessibleRef &object) override
    {
        ++calls;
        if (!objects.contains(object.path))
            return std::nullopt;
        return objects.value(object.path).facts;
    }
    std::optional<QString> selectedText(const platform::AccessibleRef &object) override
    {
        ++calls;
        // An unknown path gives a default Object here, whose empty optional means nullopt.
        return objects.value(object.path).selected;
    }
    std::optional<QString> text(const platform::AccessibleRef &object) override
    {
        ++calls;
        return objects.value(object.path).text;
    }
    std::optional<QString> name(const platform::AccessibleRef &object) override
    {
        ++calls;
        if (!objects.contains(object.path))
            return std::nullopt;
        return objects.value(object.path).name;
    }
    QList<platform::AccessibleRef> children(const platform::AccessibleRef &object, int limit) override
    {
        ++calls;
        // mid(0, limit) caps the list at `limit`, and a limit above the count returns all the
        // children.
        return objects.value(object.path).children.mid(0, limit);
    }
    std::optional<platform::AccessibleRef> application(qint64 pid) override
    {
        ++calls;
        if (!answering.contains(pid))
            return std::nullopt;
        // Every answering process gets the same fixed root path under its own bus name.
        return platform::AccessibleRef{
            QStringLiteral(":1.%1").arg(pid), QStringLiteral("/org/a11y/atspi/accessible/root")};
    }
    // Unlike the other overrides, this one does not add to `calls`.
    bool answers(qint64 pid) override { return answering.contains(pid); }

    QHash<QString, Object> objects;
    QHash<qint64, platform::AccessibleRef> focused;
    QSet<qint64> answering;
    int calls = 0;
};

} // namespace fakes
