#include "app/selection/selection_reader.h"

#include "app/paste/app_lists.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/paste/paster.h"
#include "audio/text_rules_unicode.h"
#include "platform/accessibility.h"
#include "platform/running_app.h"
#include "platform/timeline.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>

namespace {

constexpr qsizetype minimumCharacters = 2;

// Ctrl+C must not reach a terminal (it stops the running program) nor an editor that
// copies the current line when nothing is selected, whether the application or the
// focused object says it is one.
bool copyKeyRefused(const std::optional<platform::RunningApp> &front)
{
    if (!front)
        return false;
    if (app_lists::refusesCopyKey(*front))
        return true;
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    const std::optional<platform::AccessibleRef> object = accessibility.focusedElement(front->pid);
    const std::optional<platform::AccessibleFacts> facts
        = object ? accessibility.facts(*object) : std::nullopt;
    return facts && facts->role == u"terminal";
}

} // namespace

std::optional<std::optional<Selection>> SelectionReader::viaAccessibility()
{
    const std::optional<platform::RunningApp> front = platform::frontApplication();
    // Nothing in front, or Parlio itself: there is no selection to work on (and the copy
    // key must not be sent to ourselves).
    if (!front || front->pid == QCoreApplication::applicationPid())
        return std::optional<Selection>();
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    const std::optional<platform::AccessibleRef> object = accessibility.focusedElement(front->pid);
    // An application without an accessibility tree (or one that does not answer) may still
    // have a selection: the copy key can tell.
    if (!object)
        return accessibility.answers(front->pid)
            ? std::optional<std::optional<Selection>>(std::optional<Selection>())
            : std::nullopt;
    const std::optional<QString> selected = accessibility.selectedText(*object);
    if (!selected)
        return std::nullopt;
    // Texts from other applications are compared in one normal form.
    const QString text = selected->trimmed().normalized(QString::NormalizationForm_C);
    if (text_rules::characterCount(text) < minimumCharacters)
        return std::nullopt;
    const std::optional<platform::AccessibleFacts> facts = accessibility.facts(*object);
    const bool editable = facts && facts->has(platform::AccessibleState::Editable)
        && !facts->has(platform::AccessibleState::ReadOnly);
    return std::optional<Selection>(Selection{text, editable});
}

void SelectionReader::viaCopy(std::function<void(std::optional<Selection>)> completion)
{
    if (copyKeyRefused(platform::frontApplication())) {
        completion(std::nullopt);
        return;
    }
    ClipboardWatch &watch = ClipboardWatch::shared();
    // Only another application's change is the copy's: an earlier paste's restore may land
    // during the wait, and the contents it puts back are not selected text.
    const qint64 before = watch.othersChangeCount();
    watch.poll();
    // While an earlier paste's restore waits, the clipboard holds our dictated text: the
    // user's own contents are the ones that paste kept.
    PasteRestore::Original original = PasteRestore::shared().userContents();
    Paster::sendKey(Paster::keyC, true);

    platform::Timeline::shared().after(copyWait, QCoreApplication::instance(),
        [before, wasUserCopy = original.wasUserCopy, snapshot = std::move(original.snapshot),
            completion = std::move(completion)] {
            ClipboardWatch &watch = ClipboardWatch::shared();
            if (watch.othersChangeCount() == before) {
                completion(std::nullopt);
                return;
            }
            const QMimeData *data = watch.clipboard()->mimeData(QClipboard::Clipboard);
            const QString text = data && data->hasText()
                ? data->text().trimmed().normalized(QString::NormalizationForm_C)
                : QString();
            // What our copy put there is not the user's: their contents come back, be it text,
            // an image or a password, and an empty clipboard stays empty.
            if (snapshot.isEmpty()) {
                watch.setCount(watch.write(new QMimeData));
                if (wasUserCopy)
                    watch.setUserCount(-1);
            } else {
                Paster::restore(snapshot, wasUserCopy);
            }
            if (text_rules::characterCount(text) < minimumCharacters)
                completion(std::nullopt);
            else
                completion(Selection{text, false});
        });
}
