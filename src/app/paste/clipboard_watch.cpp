#include "app/paste/clipboard_watch.h"

#include "audio/text_rules_unicode.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/shared_slot.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

namespace {

constexpr std::chrono::milliseconds timeRefreshDelay{5};

platform::SharedSlot<ClipboardWatch> clipboardWatchSlot;

const QString concealedType = QStringLiteral("org.nspasteboard.ConcealedType");
const QString transientType = QStringLiteral("org.nspasteboard.TransientType");
const QString passwordHint = QStringLiteral("x-kde-passwordManagerHint");

// Parlio's own window in front: what changes the clipboard then is Parlio, not the user.
bool parlioInFront()
{
    const std::optional<platform::WindowFacts> front = platform::DesktopWindows::shared().active();
    return front && front->pid == QCoreApplication::applicationPid();
}

} // namespace

ClipboardWatch::ClipboardWatch(QClipboard *clipboard, const platform::Clock &clock)
    : clipboard_(clipboard)
    , clock_(clock)
{
    connect(clipboard_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard)
            return;
        ++changes_;
        if (!writing_)
            ++othersChanges_;
        // Another application copied: our next claim of the clipboard (putting the user's
        // contents back) must bear a later time than its copy, or it may not see the claim.
        // A few milliseconds on, the server's clock has surely moved past the copy.
        if (!clipboard_->ownsClipboard())
            QTimer::singleShot(
                timeRefreshDelay, this, [] { platform::DesktopWindows::shared().refreshApplicationTime(); });
    });
    count_ = changes_;
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ClipboardWatch::poll);
}

ClipboardWatch &ClipboardWatch::shared()
{
    return clipboardWatchSlot.get([] {
        return std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system());
    });
}

void ClipboardWatch::install(std::unique_ptr<ClipboardWatch> watch)
{
    clipboardWatchSlot.install(std::move(watch));
}

void ClipboardWatch::start()
{
    timer_.start();
}

bool ClipboardWatch::concealed() const
{
    const QMimeData *data = clipboard_->mimeData(QClipboard::Clipboard);
    if (!data)
        return false;
    const QStringList types = data->formats();
    if (types.contains(concealedType) || types.contains(transientType))
        return true;
    return types.contains(passwordHint) && data->data(passwordHint).trimmed() == "secret";
}

void ClipboardWatch::poll()
{
    if (changes_ == count_)
        return;
    count_ = changes_;
    if (parlioInFront() || concealed()) {
        userCount_ = -1;
        changedAt_ = QDateTime();
        return;
    }
    userCount_ = changes_;
    changedAt_ = clock_.now();
}

std::optional<QString> ClipboardWatch::recentText()
{
    poll();
    if (userCount_ < 0 || userCount_ != changes_)
        return std::nullopt;
    if (!changedAt_.isValid() || changedAt_.secsTo(clock_.now()) >= recentSeconds)
        return std::nullopt;
    const QMimeData *data = clipboard_->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return std::nullopt;
    const QString text = data->text().trimmed();
    if (text_rules::characterCount(text) < 4)
        return std::nullopt;
    return text;
}

void ClipboardWatch::forget()
{
    count_ = changes_;
    userCount_ = -1;
    changedAt_ = QDateTime();
}

qint64 ClipboardWatch::write(QMimeData *data)
{
    const qint64 before = changes_;
    writing_ = true;
    clipboard_->setMimeData(data, QClipboard::Clipboard);
    writing_ = false;
    // Platforms that tell of the change later still count it now, once.
    if (changes_ == before)
        ++changes_;
    return changes_;
}
