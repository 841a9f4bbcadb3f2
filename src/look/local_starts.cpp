/*
 * Exposes to QML, as plain calls, the values that view_state keeps for the settings page,
 * shortcuts pane, hotkey editors, sound button, snippets, style and dictionary pages. Each method
 * reads its store again on every call and holds nothing itself; simple values pass through
 * unchanged, and lists and records are turned into QVariant lists and maps, which JavaScript sees
 * as arrays and objects.
 */
#include "look/local_starts.h"

#include "store/view_state.h"

#include <QJsonObject>

namespace look {

namespace vs = view_state;

LocalStarts::LocalStarts(QObject *parent)
    : QObject(parent)
{
}

bool LocalStarts::muteDictating() const
{
    return vs::settings_page::muteDictating();
}
bool LocalStarts::pill() const
{
    return vs::settings_page::pill();
}
bool LocalStarts::pillMoved() const
{
    return vs::settings_page::pillMoved();
}
bool LocalStarts::whisper() const
{
    return vs::settings_page::whisper();
}
bool LocalStarts::localMode() const
{
    return vs::settings_page::localMode();
}
bool LocalStarts::learn() const
{
    return vs::settings_page::learn();
}
bool LocalStarts::readScreen() const
{
    return vs::settings_page::readScreen();
}
bool LocalStarts::liveText() const
{
    return vs::settings_page::liveText();
}
QString LocalStarts::appearance() const
{
    return vs::settings_page::appearance();
}
QString LocalStarts::language() const
{
    return vs::settings_page::language();
}
QString LocalStarts::cleanupLevel() const
{
    return vs::settings_page::cleanupLevel();
}
QString LocalStarts::translate() const
{
    return vs::settings_page::translate();
}
QString LocalStarts::micUID() const
{
    return vs::settings_page::micUID();
}
bool LocalStarts::pressEnter() const
{
    return vs::shortcuts_pane::pressEnter();
}
QString LocalStarts::translateTarget() const
{
    return vs::translate_hotkey_editor::target();
}
bool LocalStarts::sounds() const
{
    return vs::sound_button::on();
}
QStringList LocalStarts::dictionaryWords() const
{
    return vs::dictionary_page::words();
}

QVariantList LocalStarts::hotkeys() const
{
    QVariantList keys;
    // Each HotkeyDef goes through its JSON form, so QML gets an array of plain objects in the
    // order the store gives.
    for (const HotkeyDef &key : vs::hotkey_editor::keys())
        keys.append(key.toJson().toVariantMap());
    return keys;
}

QVariant LocalStarts::translateHotkey() const
{
    const auto key = vs::translate_hotkey_editor::key();
    // No key becomes a JavaScript null, not undefined, so QML can compare it with null.
    return key ? QVariant(key->toJson().toVariantMap()) : QVariant::fromValue(nullptr);
}

QVariantList LocalStarts::snippets() const
{
    QVariantList items;
    for (const Snippet &snippet : vs::snippets_page::items())
        items.append(QVariantMap{{QStringLiteral("id"), uuidText(snippet.id)},
            {QStringLiteral("trigger"), snippet.trigger}, {QStringLiteral("text"), snippet.text}});
    return items;
}

QVariantMap LocalStarts::styles() const
{
    QVariantMap styles;
    for (const auto &[kind, style] : vs::style_page::styles())
        styles.insert(kind, style);
    return styles;
}

} // namespace look
