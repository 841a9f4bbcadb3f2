/*
 * Maps what the accessibility tree says about the focused object onto Paster::Focus. Two fixed
 * sets of role names, one for text input and one for objects that certainly are not, feed
 * classify(), which also looks at the editable state and the editable-text flag. ownFocusedRole()
 * reads Parlio's own focus through Qt's in-process accessibility interface and renders Qt roles in
 * the same role names, so the sets can judge both.
 */
#include "app/paste/focus_kind.h"

#include "platform/accessibility.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QSet>

namespace focus_kind {

bool isTextRole(const QString &role)
{
    // Built once on first call. The match is exact and case-sensitive, so an empty role matches
    // nothing.
    static const QSet<QString> roles{QStringLiteral("text"), QStringLiteral("entry"),
        QStringLiteral("password text"), QStringLiteral("combo box"), QStringLiteral("editbar")};
    return roles.contains(role);
}

bool isNonTextRole(const QString &role)
{
    static const QSet<QString> roles{QStringLiteral("frame"), QStringLiteral("window"),
        QStringLiteral("push button"), QStringLiteral("list"), QStringLiteral("list box"),
        QStringLiteral("tree"), QStringLiteral("tree table"), QStringLiteral("table"),
        QStringLiteral("image"), QStringLiteral("icon"), QStringLiteral("label"), QStringLiteral("static"),
        QStringLiteral("application"), QStringLiteral("tool bar"), QStringLiteral("menu bar"),
        QStringLiteral("split pane")};
    return roles.contains(role);
}

Paster::Focus classify(const platform::AccessibleFacts &facts)
{
    if (isTextRole(facts.role))
        return Paster::Focus::text;
    // Reached only for roles outside the text set: an editable object with any other role, even
    // one from the non-text set, counts as text.
    if (facts.has(platform::AccessibleState::Editable) || facts.editableText)
        return Paster::Focus::text;
    if (isNonTextRole(facts.role))
        return Paster::Focus::none;
    return Paster::Focus::unknown;
}

// Parlio's own windows are read in-process: asking our own accessibility bridge over the
// bus would wait on the very thread that has to answer.
QString ownFocusedRole()
{
    QObject *focused = QGuiApplication::focusObject();
    QAccessibleInterface *object = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
    if (!object)
        return {};
    switch (object->role()) {
    case QAccessible::EditableText:
        return object->state().passwordEdit ? QStringLiteral("password text") : QStringLiteral("text");
    case QAccessible::ComboBox:
        return QStringLiteral("combo box");
    case QAccessible::Button:
        return QStringLiteral("push button");
    case QAccessible::StaticText:
        return QStringLiteral("label");
    case QAccessible::Window:
        return QStringLiteral("frame");
    default:
        // Neither role set holds this name, so isTextRole() rejects it like any other role.
        return QStringLiteral("unknown");
    }
}

} // namespace focus_kind
