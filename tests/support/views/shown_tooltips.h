#pragma once

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QWidget>

// The tooltip windows the application shows now, whoever made them: top-level labels of the
// tooltip kind, each a window of its own.
inline QList<QLabel *> shownTooltipWindows()
{
    QList<QLabel *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::ToolTip) {
            if (auto *label = qobject_cast<QLabel *>(widget))
                shown.append(label);
        }
    }
    return shown;
}
