#include "app/delegate/status_menu.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace {

using Act = std::function<void(MenuAction, const QString &)>;

// The keys the menu shows beside its items, acting while it is open. Qt runs an item's
// shortcut only while a window that holds the menu is active, and neither the pill (which
// never takes the focus) nor the tray icon is such a window: the open menu, which has the
// keyboard, reads them itself.
class MenuKeys final : public QObject {
public:
    static constexpr QStringView name = u"statusMenuKeys";

    explicit MenuKeys(QMenu &menu)
        : QObject(&menu)
    {
        setObjectName(name.toString());
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (QAction *item : menu->actions()) {
            if (!item->isEnabled() || item->shortcut().isEmpty()
                || item->shortcut().matches(pressed) != QKeySequence::ExactMatch)
                continue;
            // As a click on the item does: the menu goes, then the item acts.
            menu->hide();
            item->trigger();
            return true;
        }
        return false;
    }
};

// An informational line: disabled, without an action.
void addLine(QMenu &menu, const QString &text)
{
    menu.addAction(text)->setEnabled(false);
}

QAction *addItem(QMenu &menu, const QString &title, MenuAction action, const Act &act,
    const QString &shortcut = {}, const QString &code = {})
{
    QAction *item = menu.addAction(title);
    if (!shortcut.isEmpty())
        item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + shortcut));
    item->setData(code);
    // The menu is rebuilt at every opening, so an item never outlives the state it shows;
    // the code is copied into the connection rather than read back from the item.
    QObject::connect(item, &QAction::triggered, item, [act, action, code] { act(action, code); });
    return item;
}

QAction *addCheckItem(QMenu &menu, const QString &title, MenuAction action, const Act &act, bool checked,
    const QString &code = {})
{
    QAction *item = addItem(menu, title, action, act, {}, code);
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

void addQuit(QMenu &menu, const Act &act)
{
    addItem(menu, QStringLiteral("Quitter Parlio"), MenuAction::quit, act, QStringLiteral("Q"));
}

void addLanguages(QMenu &menu, const StatusMenuState &state, const Act &act)
{
    QMenu *languages = menu.addMenu(QStringLiteral("Langue"));
    const std::pair<QString, QString> entries[] = {
        {QStringLiteral("Français"), QStringLiteral("fr")},
        {QStringLiteral("English"), QStringLiteral("en")},
        {QStringLiteral("Détection automatique"), QString()},
    };
    for (const auto &[title, code] : entries)
        addCheckItem(*languages, title, MenuAction::setLanguage, act, code == state.language, code);
}

void addTranslations(QMenu &menu, const StatusMenuState &state, const Act &act)
{
    QMenu *targets = menu.addMenu(QStringLiteral("Traduire en"));
    for (const auto &[code, title] : state.translateOptions)
        addCheckItem(*targets, title, MenuAction::setTranslation, act, code == state.translateTo, code);
}

} // namespace

void buildStatusMenu(QMenu &menu, const StatusMenuState &state, const Act &act)
{
    // clear() deletes the items but not the submenus made by addMenu(), which are children.
    for (QMenu *submenu : menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        delete submenu;
    menu.clear();
    if (!menu.findChild<QObject *>(MenuKeys::name.toString(), Qt::FindDirectChildrenOnly))
        new MenuKeys(menu);
    if (!state.signedIn) {
        addLine(menu, QStringLiteral("Connecte-toi à Parlio pour dicter"));
        addItem(menu, QStringLiteral("Me connecter…"), MenuAction::openHub, act);
        menu.addSeparator();
        addQuit(menu, act);
        return;
    }
    if (state.pendingVersion) {
        addItem(menu,
            QStringLiteral("Installer la nouvelle version ") + *state.pendingVersion + QStringLiteral("…"),
            MenuAction::installUpdate, act);
        menu.addSeparator();
    }
    addLine(menu, QStringLiteral("Maintiens ") + state.hotkeyHint + QStringLiteral(", parle, relâche"));
    if (state.translateHotkeyLabel) {
        addLine(menu,
            QStringLiteral("Maintiens ") + *state.translateHotkeyLabel + QStringLiteral(" : Nimbo écrit en ")
                + state.translateTargetName.toLower());
    }
    addLine(menu,
        QString::number(state.wordsDictated) + QStringLiteral(" mots dictés · environ ")
            + QString::number(state.minutesSaved) + QStringLiteral(" min gagnées"));
    addItem(menu, QStringLiteral("Ouvrir Parlio…"), MenuAction::openHub, act, QStringLiteral("O"));
    addItem(menu, QStringLiteral("Réglages…"), MenuAction::openSettings, act, QStringLiteral(","));
    addItem(menu,
        state.meetingRecording ? QStringLiteral("Terminer les notes de réunion")
                               : QStringLiteral("Prendre des notes de réunion"),
        MenuAction::toggleMeeting, act);
    if (!state.trusted)
        addItem(
            menu, QStringLiteral("⚠︎ Autoriser l'accessibilité…"), MenuAction::openAccessibility, act);
    menu.addSeparator();
    addLanguages(menu, state, act);
    addTranslations(menu, state, act);
    addCheckItem(
        menu, QStringLiteral("Mode chuchotement"), MenuAction::toggleWhisper, act, state.whisperMode);
    addCheckItem(menu, QStringLiteral("Remettre au propre (euh, ponctuation)"), MenuAction::toggleCleanup,
        act, state.cleanupLevel != QStringLiteral("none"));
    addItem(menu, QStringLiteral("Mots à bien écrire…"), MenuAction::editVocabulary, act);
    addCheckItem(
        menu, QStringLiteral("Afficher Nimbo à l'écran"), MenuAction::togglePill, act, state.showPill);
    menu.addSeparator();
    addQuit(menu, act);
}
