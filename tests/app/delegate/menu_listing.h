#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

// A menu written as lines a test can compare: "---" for a separator, "[x] " or "[ ] " before
// a checkable item, " (Ctrl+Q)" after an item with a shortcut, " [inactif]" after a disabled
// one, " >" after a submenu's title, whose items follow indented by two blanks.
inline QStringList menuListing(const QMenu &menu, const QString &indent = {})
{
    QStringList lines;
    for (QAction *item : menu.actions()) {
        if (item->isSeparator()) {
            lines.append(indent + QStringLiteral("---"));
            continue;
        }
        QString line = indent;
        if (item->isCheckable())
            line += item->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        line += item->text();
        if (!item->shortcut().isEmpty())
            line += QStringLiteral(" (") + item->shortcut().toString() + QStringLiteral(")");
        if (!item->isEnabled())
            line += QStringLiteral(" [inactif]");
        if (item->menu()) {
            lines.append(line + QStringLiteral(" >"));
            lines += menuListing(*item->menu(), indent + QStringLiteral("  "));
            continue;
        }
        lines.append(line);
    }
    return lines;
}

// The item reached by following `path` ("Langue/English"), or none.
inline QAction *menuItem(const QMenu &menu, const QString &path)
{
    const QStringList steps = path.split(QLatin1Char('/'));
    const QMenu *current = &menu;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QAction *found = nullptr;
        for (QAction *item : current->actions()) {
            if (item->text() == steps.at(i))
                found = item;
        }
        if (!found || i == steps.size() - 1)
            return found;
        current = found->menu();
        if (!current)
            return nullptr;
    }
    return nullptr;
}
