#pragma once

#include "platform/running_app.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Accessibility;
}

// The names visible in the window the user dictates into (a chat's contact, an e-mail's
// correspondents), read through the accessibility tree when a dictation starts and given
// to the transcription chain as hints for how names are written. Nothing is kept between
// readings: each dictation reads afresh.
class ScreenNames {
public:
    // Makes the accessibility client of one reading, on the worker thread that walks.
    using AccessibilityMaker = std::function<std::unique_ptr<platform::Accessibility>()>;

    // Readings through the clients `makeAccessibility` makes (tests hand in their own);
    // none: the real one, AT-SPI with 0.1 s per call.
    explicit ScreenNames(AccessibilityMaker makeAccessibility = {});

    // How far one reading goes.
    static constexpr int callTimeoutMs = 100; // each accessibility call
    static constexpr int budgetMs = 300; // the whole reading
    static constexpr int maxElements = 600;
    static constexpr qsizetype maxCharacters = 20000;
    static constexpr int maxChildren = 80; // queued per element
    static constexpr int maxNames = 25;

    // Called on the main thread when a dictation starts; returns at once. `done` runs once,
    // on the main thread, with 0 to 25 names: at once with none when the "screenNames"
    // setting is off, when there is no application or when it is Parlio itself; otherwise
    // once the focused window of `app` was read on a worker thread (which needs nothing of
    // this object once started).
    void read(const std::optional<platform::RunningApp> &app, std::function<void(QStringList)> done) const;

    // Up to 25 words of `text` that look like names, most frequent first, skipping those in
    // `known` (whatever their case).
    static QStringList names(const QString &text, const QStringList &known);

    // The texts of the focused window of process `pid`, breadth first, joined with line
    // feeds: at most 600 elements, until 20,000 characters, the first 80 children of each,
    // until `deadline`. Only what is showing is read: a hidden object (a closed menu, a popup
    // not open) and everything inside it are skipped, as are password fields and what they
    // hold. Runs on the thread that owns `accessibility`.
    static QString collect(platform::Accessibility &accessibility, qint64 pid, QDeadlineTimer deadline);

private:
    AccessibilityMaker makeAccessibility_;
};
