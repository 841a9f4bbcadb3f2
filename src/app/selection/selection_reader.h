#pragma once

#include "app/selection/selection.h"

#include <chrono>
#include <functional>
#include <optional>

// Reads the selected text of the application in front when a dictation starts: through the
// accessibility tree, or, where that does not tell, by pressing Ctrl+C and putting the
// user's clipboard back. Main thread.
class SelectionReader {
public:
    SelectionReader() = delete;

    // How long the copy key is given to change the clipboard.
    static constexpr std::chrono::milliseconds copyWait{180};

    // Outer nothing: cannot tell (a focused object that does not give its selected text);
    // inner nothing: no selection (no focused object at all).
    static std::optional<std::optional<Selection>> viaAccessibility();
    // Presses Ctrl+C and reads what it copied 0.18 s later; `completion` runs then, on the
    // main thread, or at once when the copy key must not be sent (terminals and editors
    // whose Ctrl+C copies the whole line). Whenever the key changed the clipboard, the
    // user's own contents are put back, whatever was copied.
    static void viaCopy(std::function<void(std::optional<Selection>)> completion);
};
