/*
 * Builds the fake desktop for each paste test: it clears the real clipboard, installs fake
 * windows, key sender, timeline and accessibility as the shared platform services while keeping
 * raw pointers so tests can steer them, then installs a ClipboardWatch on the fixture's clock and
 * a PasteRestore on its timeline. TearDown undoes every install through the reset registry. The
 * helpers read the clipboard as a paste target would and tell whether the paste item is still on
 * it.
 */
#include "paste_fixture.h"

#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_provider.h"
#include "app/paste/paste_restore.h"
#include "platform/reset_registry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

void PasteFixture::SetUp()
{
    // Cleared first so a copy left by an earlier test is not taken for the user's.
    QGuiApplication::clipboard()->clear();
    auto ownedWindows = std::make_unique<fakes::FakeDesktopWindows>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and the
    // tests reach the fake through it.
    windows = ownedWindows.get();
    // Window 77 of pid 4242; the focus tests register accessible objects under that pid and the
    // window tests key titles by that id.
    windows->front = platform::WindowFacts{77, 4242, QStringLiteral("gedit"), QStringLiteral("Gedit"), false};
    platform::DesktopWindows::install(std::move(ownedWindows));
    auto ownedKeys = std::make_unique<fakes::FakeKeySender>();
    keys = ownedKeys.get();
    platform::KeySender::install(std::move(ownedKeys));
    ClipboardWatch::install(std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), clock));
    auto ownedTimeline = std::make_unique<fakes::ManualTimeline>();
    timeline = ownedTimeline.get();
    platform::Timeline::install(std::move(ownedTimeline));
    auto ownedAccessibility = std::make_unique<fakes::FakeAccessibility>();
    accessibility = ownedAccessibility.get();
    platform::Accessibility::install(std::move(ownedAccessibility));
    // Made after the timeline is installed, as it is built on that instance.
    PasteRestore::install(std::make_unique<PasteRestore>(*timeline));
}

void PasteFixture::TearDown()
{
    // The clipboard watch reads this fixture's clock: what the test made goes while it lives.
    platform::resets::undoAll();
}

ClipboardWatch &PasteFixture::watch()
{
    return ClipboardWatch::shared();
}

void PasteFixture::copy(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString PasteFixture::readClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Reading the text/plain bytes makes the clipboard ask the paste item for its data the way a
    // target's read does; an empty string when there is no data.
    return data ? QString::fromUtf8(data->data(QStringLiteral("text/plain"))) : QString();
}

bool PasteFixture::holdsPasteItem()
{
    // qobject_cast tells the paste item by its type without asking it for data, so the check
    // itself is not a read.
    return qobject_cast<const PasteProvider *>(QGuiApplication::clipboard()->mimeData()) != nullptr;
}

std::optional<QString> PasteFixture::restoredText()
{
    if (holdsPasteItem())
        return std::nullopt;
    return QGuiApplication::clipboard()->text();
}

void PasteFixture::putParlioInFront()
{
    // Only the pid changes; the window id and class stay those set in SetUp.
    windows->front->pid = QCoreApplication::applicationPid();
}
