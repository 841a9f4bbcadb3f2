#include "meeting/views/panel_menu.h"

#include <QMenu>

PanelMenu::PanelMenu(QObject *parent)
    : QObject(parent)
{
}

PanelMenu::~PanelMenu()
{
    delete menu_;
}

void PanelMenu::setItems(const QStringList &items)
{
    if (items_ == items)
        return;
    items_ = items;
    Q_EMIT itemsChanged();
}

void PanelMenu::popup(QPointF screen)
{
    delete menu_;
    menu_ = new QMenu;
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < items_.size(); ++i) {
        QAction *action = menu_->addAction(items_.at(i));
        connect(action, &QAction::triggered, this, [this, i] { Q_EMIT triggered(i); });
    }
    menu_->popup(screen.toPoint());
}
