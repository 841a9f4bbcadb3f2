/*
 * Reads the stored preferences that each page shows, one small function per setting, grouped by
 * the page that asks. An unset flag reads as false and an unset text as its fallback. The
 * dictionary's comma-separated vocabulary is split into trimmed words.
 */
#include "store/view_state.h"

#include "store/app_kind.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace view_state {

namespace {

bool flag(const char *key)
{
    // A value that is not stored reads as false.
    return Prefs::d().boolean(QString::fromLatin1(key)).value_or(false);
}

QString text(const char *key, const QString &fallback = {})
{
    return Prefs::d().text(QString::fromLatin1(key)).value_or(fallback);
}

// Only spaces and tabs are trimmed around a word; a newline stays part of it.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

namespace settings_page {
bool muteDictating()
{
    return flag("muteWhileDictating");
}
bool pill()
{
    return Prefs::showPill();
}
bool pillMoved()
{
    // Either a stored spot or a stored position counts as moved.
    return Prefs::pillSpot().has_value() || Prefs::pillPosition().has_value();
}
bool whisper()
{
    return flag("whisperMode");
}
bool localMode()
{
    return flag("localTranscription");
}
bool learn()
{
    return Prefs::learnWords();
}
bool readScreen()
{
    return Prefs::screenNames();
}
bool liveText()
{
    return Prefs::meetingLiveText();
}
QString appearance()
{
    return text("appearance", QStringLiteral("auto"));
}
QString language()
{
    return Prefs::language();
}
QString cleanupLevel()
{
    return Prefs::cleanupLevel();
}
QString translate()
{
    return Prefs::translateTo();
}
QString micUID()
{
    return text("micUID");
}
} // namespace settings_page

namespace shortcuts_pane {
bool pressEnter()
{
    return flag("pressEnterCommand");
}
} // namespace shortcuts_pane

namespace hotkey_editor {
QList<HotkeyDef> keys()
{
    return Prefs::hotkeys();
}
} // namespace hotkey_editor

namespace translate_hotkey_editor {
std::optional<HotkeyDef> key()
{
    return Prefs::translateHotkey();
}
QString target()
{
    return Prefs::translateKeyTarget();
}
} // namespace translate_hotkey_editor

namespace sound_button {
bool on()
{
    return Prefs::interfaceSounds();
}
} // namespace sound_button

namespace snippets_page {
QList<Snippet> items()
{
    return Prefs::snippets();
}
} // namespace snippets_page

namespace style_page {
QList<std::pair<QString, QString>> styles()
{
    QList<std::pair<QString, QString>> styles;
    // One pair per kind, in the order of app_kind::allCases: the kind's raw value, then its stored
    // style.
    for (const AppKind kind : app_kind::allCases)
        styles.append({app_kind::rawValue(kind), Prefs::style(kind)});
    return styles;
}
} // namespace style_page

namespace dictionary_page {

QStringList words()
{
    return wordsOf(Prefs::vocabulary());
}

QStringList wordsOf(const QString &vocabulary)
{
    QStringList words;
    // For "a, b ,,\tc" the pieces "a", " b ", "" and "\tc" give a, b and c: each piece is trimmed
    // of spaces and tabs, and an empty one is dropped, so an empty vocabulary gives no word.
    for (const QStringView piece : QStringView(vocabulary).split(u',')) {
        qsizetype begin = 0;
        qsizetype end = piece.size();
        while (begin < end && isBlank(piece[begin]))
            ++begin;
        while (end > begin && isBlank(piece[end - 1]))
            --end;
        if (end > begin)
            words.append(piece.sliced(begin, end - begin).toString());
    }
    return words;
}

} // namespace dictionary_page

} // namespace view_state
