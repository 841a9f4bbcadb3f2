#pragma once

#include "store/hotkey_def.h"
#include "store/snippet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The starting values that views take from the settings when they are first shown. A view
// reads each of them once, when it is created, and keeps its own copy from then on: a
// copy does not follow changes made elsewhere while the view stays on screen.
// All read the current store, Prefs::d(), so a demo run starts from the demo settings.
namespace view_state {

namespace settings_page {
bool muteDictating(); // "muteWhileDictating", false when unset
bool pill();
// True once the pill has been moved: a remembered spot, or else an older position.
bool pillMoved();
bool whisper(); // "whisperMode", false when unset
bool localMode(); // "localTranscription", false when unset
bool learn();
bool readScreen();
bool liveText();
QString appearance(); // "appearance", "auto" when unset
QString language();
QString cleanupLevel();
QString translate(); // "translateTo", empty when unset
QString micUID(); // "micUID", empty when unset
} // namespace settings_page

namespace shortcuts_pane {
bool pressEnter(); // "pressEnterCommand", false when unset
}

namespace hotkey_editor {
QList<HotkeyDef> keys();
}

namespace translate_hotkey_editor {
std::optional<HotkeyDef> key();
QString target();
} // namespace translate_hotkey_editor

namespace sound_button {
bool on();
}

namespace snippets_page {
QList<Snippet> items();
}

namespace style_page {
// Each application kind's raw value with its style, kinds in their declared order.
QList<std::pair<QString, QString>> styles();
} // namespace style_page

namespace dictionary_page {
// "vocabulary" cut at every comma, each piece trimmed of spaces and tabs, empty pieces
// dropped, order kept.
QStringList words();
// The same cut applied to any text.
QStringList wordsOf(const QString &vocabulary);
} // namespace dictionary_page

} // namespace view_state
