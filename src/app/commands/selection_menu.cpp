#include "app/commands/selection_menu.h"

#include <QClipboard>
#include <QGuiApplication>

SelectionMenu::SelectionMenu(QObject *parent)
    : QObject(parent)
{
}

SelectionMenu::~SelectionMenu()
{
    delete menu_;
}

void SelectionMenu::popup(QPointF screen, const QString &selected)
{
    delete menu_;
    menu_ = new QMenu;
    menu_->setObjectName(QStringLiteral("selectionMenu"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copyAction = menu_->addAction(QStringLiteral("Copier"));
    copyAction->setEnabled(!selected.isEmpty());
    connect(copyAction, &QAction::triggered, this, [selected] { copy(selected); });
    menu_->popup(screen.toPoint());
}

void SelectionMenu::copy(const QString &selected)
{
    QString text = selected;
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    // Not Parlio's own write: the clipboard watch takes it for the user's copy, which a
    // command on copied text may then use.
    QGuiApplication::clipboard()->setText(text);
}
