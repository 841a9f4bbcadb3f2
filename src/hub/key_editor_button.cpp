/*
 * Picks the button's look by testing recording, then taken, then a label shown through
 * shownKeyLabel, and otherwise the caller's empty text.
 */
#include "hub/key_editor_button.h"

#include "store/key_label.h"

KeyButtonLook KeyButtonLook::of(bool recording, bool taken, const std::optional<QString> &label, const QString &emptyText)
{
    if (recording)
        return {QStringLiteral("Touche ou bouton…"), QStringLiteral("recording")};
    if (taken)
        return {QStringLiteral("Déjà prise"), QStringLiteral("soft")};
    if (label)
        return {shownKeyLabel(*label), QStringLiteral("ink")};
    return {emptyText, QStringLiteral("soft")};
}
