#pragma once

#include "app/paste/clipboard_snapshot.h"
#include "platform/running_app.h"

#include <QString>

#include <optional>

// Puts text at the cursor of whatever application has the keyboard focus, the way a user
// would: the text goes on the clipboard and Ctrl+V is pressed (Ctrl+Shift+V in a
// terminal); the user's own clipboard comes back once the target has read the text. Also
// answers what the dictation road asks around a paste: which window had the focus, its
// title, and whether the same window still has it. Main thread only.
class Paster {
public:
    Paster() = delete;

    // What has the keyboard focus: something that takes typed text, something that
    // certainly does not, or no answer.
    enum class Focus { text, none, unknown };

    // The key codes callers pass to sendKey(): the positions of V, C and Return.
    static constexpr quint16 keyV = 9;
    static constexpr quint16 keyC = 8;
    static constexpr quint16 keyReturn = 36;

    static void paste(const QString &text);
    static ClipboardSnapshot snapshot();
    static void restore(const ClipboardSnapshot &snapshot, bool wasUserCopy);
    // Presses and releases one of the keys above, with Ctrl when `command`.
    static void sendKey(quint16 virtualKey, bool command);

    // Classifies the object that has the keyboard focus in the application in front.
    static Focus focus();

    // The application's focused window: the active window when it is the application's,
    // nothing when the application is absent or not in front.
    static std::optional<quint64> focusedWindow(const std::optional<platform::RunningApp> &app);
    // The window's title; nothing when it has none or is gone.
    static std::optional<QString> title(std::optional<quint64> window);
    // Whether that application is still in front with that window focused.
    static bool stillOn(const std::optional<platform::RunningApp> &app, std::optional<quint64> window);
};
