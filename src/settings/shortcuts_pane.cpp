/*
 * Holds the spoken-Enter switch, read once from the prefs and written back on each toggle, and a
 * counter that reset() raises after restoring the built-in hotkeys and removing the other three
 * key settings.
 */
#include "settings/shortcuts_pane.h"

#include "store/defaults.h"
#include "store/prefs.h"

ShortcutsPane::ShortcutsPane(QObject *parent)
    : QObject(parent)
    , pressEnter_(Prefs::d().boolean(QStringLiteral("pressEnterCommand")).value_or(false))
{
}

void ShortcutsPane::togglePressEnter()
{
    pressEnter_ = !pressEnter_;
    Prefs::d().setValue(QStringLiteral("pressEnterCommand"), pressEnter_);
    Q_EMIT pressEnterChanged();
}

void ShortcutsPane::reset()
{
    Prefs::restoreBuiltInHotkeys();
    for (const QString &key :
        {QStringLiteral("handsFreeHotkey"), QStringLiteral("enterHotkey"), QStringLiteral("translateHotkey")})
        Prefs::d().remove(key);
    ++version_;
    Q_EMIT versionChanged();
}
