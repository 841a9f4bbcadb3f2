#pragma once

#include "store/app_kind.h"
#include "store/hotkey_def.h"
#include "store/snippet.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace store {
class Defaults;
}

// A remembered place of a floating panel: the screen's number and a point on it.
struct ScreenSpot {
    quint32 screen = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const ScreenSpot &, const ScreenSpot &) = default;
};

// The one place that knows how settings are stored. Most settings are read and written
// directly on `Prefs::d()` by the code that owns them; the accessors here are for the
// settings whose reading is more than a plain lookup.
class Prefs {
public:
    Prefs() = delete;

    // The current store: the user's settings, or the demo suite once useDemoDefaults() ran.
    static store::Defaults &d();
    // The user's own settings, for the flags that keep their real value in demo mode.
    static store::Defaults &standard();
    static bool demo();
    // Switches, for the rest of the run, to an emptied demo suite.
    static void useDemoDefaults();
    // The demo suite's file name, beside the settings.
    static QString demoSuiteFileName();
    // Forgets the current store so that the next use opens the standard one again.
    // For tests, which give each case a fresh settings folder.
    static void resetForTesting();

    static QList<HotkeyDef> builtInHotkeys();
    // The stored keys that read (the built-in ones when none does); setHotkeys() stores the
    // first two given and carries the stored elements that do not read, as setSnippets() does.
    static QList<HotkeyDef> hotkeys();
    static void setHotkeys(const QList<HotkeyDef> &keys);
    // Stores the built-in keys and nothing else: what a reset leaves.
    static void restoreBuiltInHotkeys();
    static QString hotkeyHint();
    static std::optional<HotkeyDef> translateHotkey();
    static void setTranslateHotkey(const std::optional<HotkeyDef> &key);
    static std::optional<HotkeyDef> storedKey(const QString &key);
    static void storeKey(const std::optional<HotkeyDef> &value, const QString &key);
    static QString translateKeyTarget();

    static QString cleanupLevel();
    static QString style(AppKind kind);

    static bool showPill();
    static bool screenNames();
    static bool interfaceSounds();
    static bool learnWords();
    static bool meetingLiveText();

    static std::optional<ScreenSpot> pillSpot();
    static std::optional<ScreenSpot> meetingSpot();
    static std::optional<QPointF> pillPosition();

    // The texts of the "history" list; elements of another kind are skipped, and kept in place
    // by remember().
    static QStringList history();
    static void setHistory(const QStringList &texts);
    static void remember(const QString &text);

    static QString displayName();
    // The first name the demo data greets.
    static QString demoFirstName();

    // The snippets that read, in stored order. A stored element that does not read hides none
    // of them, and setSnippets() writes it back after the given list, as it was: no save loses
    // an entry this version could not show.
    static QList<Snippet> snippets();
    static void setSnippets(const QList<Snippet> &snippets);

    static const QList<std::pair<QString, QString>> &translateOptions();
    static QString languageName(const QString &code);

    // Keys and defaults of the settings read directly on d().
    static QString language(); // "language", "fr"
    static QString translateTo(); // "translateTo", ""
    static QString vocabulary(); // "vocabulary", "Nimbo, Parlio, Lustrin"
};
