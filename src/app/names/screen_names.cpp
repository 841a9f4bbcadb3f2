// Reading the focused window of the application in front, on a worker thread.
#include "app/names/screen_names.h"

#include "app/names/learner.h"
#include "audio/text_rules_unicode.h"
#include "platform/accessibility.h"
#include "platform/atspi_accessibility.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <deque>

namespace {

std::unique_ptr<platform::Accessibility> makeAccessibility(const ScreenNames::AccessibilityMaker &make)
{
    if (make)
        return make();
    // Its own client on this thread: it shares the bus connection with the main thread's
    // but none of its caches, gives every call 0.1 s, and follows no focus events.
    return std::make_unique<platform::AtspiAccessibility>(ScreenNames::callTimeoutMs, 2000, false);
}

// A password field shows a secret: it and whatever it holds stay unread.
bool isPassword(const platform::AccessibleFacts &facts)
{
    return facts.role == u"password text";
}

// The application's window that is active; nothing when none says so.
std::optional<platform::AccessibleRef> activeWindow(platform::Accessibility &accessibility, qint64 pid)
{
    const std::optional<platform::AccessibleRef> app = accessibility.application(pid);
    if (!app)
        return std::nullopt;
    for (const platform::AccessibleRef &window : accessibility.children(*app, ScreenNames::maxChildren)) {
        const std::optional<platform::AccessibleFacts> facts = accessibility.facts(window);
        if (facts && facts->has(platform::AccessibleState::Active) && !isPassword(*facts))
            return window;
    }
    return std::nullopt;
}

} // namespace

ScreenNames::ScreenNames(AccessibilityMaker makeAccessibility)
    : makeAccessibility_(std::move(makeAccessibility))
{
}

QString ScreenNames::collect(platform::Accessibility &accessibility, qint64 pid, QDeadlineTimer deadline)
{
    const std::optional<platform::AccessibleRef> window = activeWindow(accessibility, pid);
    if (!window)
        return {};
    std::deque<platform::AccessibleRef> queue{*window};
    QStringList texts;
    int visited = 0;
    qsizetype characters = 0;
    const auto keep = [&](const QString &text) {
        const QString composed = text.normalized(QString::NormalizationForm_C);
        texts.append(composed);
        characters += text_rules::characterCount(composed);
    };
    while (!queue.empty() && visited < maxElements && characters < maxCharacters && !deadline.hasExpired()) {
        const platform::AccessibleRef element = queue.front();
        queue.pop_front();
        ++visited;
        const std::optional<platform::AccessibleFacts> facts = accessibility.facts(element);
        // Only what is drawn: a GTK window keeps every closed menu in its tree, whose words
        // would crowd out the names on screen. Nothing under a hidden object is drawn either.
        if (!facts || !facts->shown() || isPassword(*facts))
            continue;
        // The value, then the title. AT-SPI gives a label its text as its name too: the
        // same words are kept once.
        std::optional<QString> value;
        if (facts->text && !deadline.hasExpired())
            value = accessibility.text(element);
        if (value && !value->isEmpty())
            keep(*value);
        if (deadline.hasExpired())
            break;
        if (const std::optional<QString> title = accessibility.name(element);
            title && !title->isEmpty() && title != value)
            keep(*title);
        if (deadline.hasExpired())
            break;
        for (const platform::AccessibleRef &child : accessibility.children(element, maxChildren))
            queue.push_back(child);
    }
    return texts.join(u'\n');
}

void ScreenNames::read(
    const std::optional<platform::RunningApp> &app, std::function<void(QStringList)> done) const
{
    if (!Prefs::screenNames() || !app || app->pid <= 0 || app->pid == QCoreApplication::applicationPid()) {
        done({});
        return;
    }
    // The settings store belongs to the main thread: the known names are read here.
    const QStringList known = Learner::vocabulary();
    const qint64 pid = app->pid;
    QThreadPool::globalInstance()->start(
        [pid, known, make = makeAccessibility_, done = std::move(done)]() mutable {
            const QDeadlineTimer deadline(budgetMs);
            QStringList found;
            {
                const std::unique_ptr<platform::Accessibility> accessibility = makeAccessibility(make);
                found = names(collect(*accessibility, pid, deadline), known);
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done = std::move(done), found] { done(found); },
                Qt::QueuedConnection);
        });
}
