// Which call applications the record streams show, and where their files are: one entry
// per name in the server's order; monitors, corked streams and our own process left out;
// sandbox ids before executable names; paths only from our own desktop index or the
// executable of a process outside a sandbox.
#include "meeting/call_apps.h"

#include "fakes/fake_recording_streams.h"
#include "platform/running_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fakes::FakeRecordingStreams;
using platform::RecordingStream;

// The pid passed to recording() as this process's own; recording() leaves out any stream that
// carries it.
constexpr qint64 ownPid = 4242;

// Starts from the fake's stream for a binary and pid, then sets the sandbox id; an empty id means
// the stream runs outside a sandbox.
RecordingStream stream(const QString &binary, qint64 pid, QString sandboxId = {})
{
    RecordingStream s = FakeRecordingStreams::of(binary, pid);
    s.sandboxId = std::move(sandboxId);
    return s;
}

// The expected id and display name pair; the name is read as UTF-8 so that non-ASCII names compare
// correctly.
CallApp app(const char *id, const char *name)
{
    return {QString::fromLatin1(id), QString::fromUtf8(name)};
}

// Calls recording() with the built-in table, the fixed own pid and default options, under which
// corked streams are left out.
QList<CallApp> using_(const QList<RecordingStream> &streams)
{
    return CallApps::recording(streams, CallTable::known(), ownPid, {});
}

TEST(CallApps, NamesEachKnownApplicationOnceInTheServersOrder)
{
    RecordingStream onMonitor = stream(QStringLiteral("discord"), 10);
    onMonitor.fromMonitor = true;
    RecordingStream corked = stream(QStringLiteral("chromium"), 11);
    corked.corked = true;
    // Dropped here are the monitor stream, the corked chromium, pacat (not in the table) and
    // chromium at ownPid. "Discord" and "discord" count as one application, and firefox-esr counts
    // as Telegram because its sandbox id is org.telegram.desktop.
    const QList<RecordingStream> streams{
        onMonitor,
        corked,
        stream(QStringLiteral("pacat"), 12),
        stream(QStringLiteral("telegram-desktop"), 13),
        stream(QStringLiteral("Discord"), 14),
        stream(QStringLiteral("discord"), 15),
        stream(QStringLiteral("firefox-esr"), 16, QStringLiteral("org.telegram.desktop")),
        stream(QStringLiteral("chromium"), ownPid),
    };
    const QList<CallApp> expected{
        app("ru.keepcoder.telegram", "Telegram"), app("com.hnc.discord", "Discord")};
    EXPECT_EQ(using_(streams), expected);

    const QList<CallApp> holding{app("org.chromium.chromium", "Chromium"),
        app("ru.keepcoder.telegram", "Telegram"), app("com.hnc.discord", "Discord")};
    // With corkedCount set, the corked chromium is counted and leads the list, while the one at
    // ownPid is still left out.
    EXPECT_EQ(CallApps::recording(streams, CallTable::known(), ownPid, {.corkedCount = true}), holding);
}

struct IdentityCase {
    const char *binary;
    const char *sandboxId;
    const char *expectedId; // null: not a call application
};

TEST(CallApps, MatchesWholeNamesInAnyCaseSandboxIdFirst)
{
    // Names must match whole but in any case, and a non-empty sandbox id is used instead of the
    // binary. Table ids are lowercase, so com.google.Chrome gives com.google.chrome.
    const IdentityCase cases[] = {
        {"discord", "", "com.hnc.discord"},
        {"DISCORD", "", "com.hnc.discord"},
        {"discord-ptb", "", nullptr},
        {"disc", "", nullptr},
        {"chromium", "", "org.chromium.chromium"},
        {"chromium-browser", "", "org.chromium.chromium"},
        {"chromium-browser-beta", "", nullptr},
        {"firefox-esr", "", "org.mozilla.firefox"},
        {"", "org.mozilla.firefox", "org.mozilla.firefox"},
        {"", "com.google.Chrome", "com.google.chrome"},
        {"", "com.brave.Browser", "com.brave.browser"},
        // Inside a sandbox the executable's name says nothing: the sandbox's id decides.
        {"discord", "org.example.Recorder", nullptr},
        {"bash", "com.hnc.discord", "com.hnc.discord"},
        {"", "", nullptr},
    };
    for (const IdentityCase &c : cases) {
        const RecordingStream s = stream(QString::fromLatin1(c.binary), 77, QString::fromLatin1(c.sandboxId));
        // entryOf returns a pointer into the table, or null when no name matches.
        const CallAppEntry *entry = CallTable::known().entryOf(s);
        if (!c.expectedId) {
            EXPECT_EQ(entry, nullptr) << c.binary << " / " << c.sandboxId;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.binary << " / " << c.sandboxId;
        EXPECT_EQ(entry->id, QString::fromLatin1(c.expectedId)) << c.binary << " / " << c.sandboxId;
    }
}

// What the sound server reports of each application that ships for Linux, as its own package,
// its Flatpak or its Snap runs it: the executable's name outside a sandbox, the sandbox's id
// (the Flatpak id, or the Snap's name) inside one.
struct LinuxNameCase {
    const char *name;
    bool sandboxed;
    const char *application;
};

TEST(CallApps, EveryLinuxNameOfAKnownApplicationGivesItsName)
{
    const LinuxNameCase cases[] = {
        {"zoom", false, "Zoom"},
        {"us.zoom.Zoom", true, "Zoom"},
        {"zoom-client", true, "Zoom"},
        {"firefox", false, "Firefox"},
        {"firefox-bin", false, "Firefox"},
        {"firefox-esr", false, "Firefox"},
        {"org.mozilla.firefox", true, "Firefox"},
        {"firefox", true, "Firefox"},
        {"chrome", false, "Google Chrome"},
        {"google-chrome", false, "Google Chrome"},
        {"com.google.Chrome", true, "Google Chrome"},
        {"chromium", false, "Chromium"},
        {"chromium-browser", false, "Chromium"},
        {"org.chromium.Chromium", true, "Chromium"},
        {"chromium", true, "Chromium"},
        {"brave", false, "Brave"},
        {"brave-browser", false, "Brave"},
        {"com.brave.Browser", true, "Brave"},
        {"brave", true, "Brave"},
        {"msedge", false, "Microsoft Edge"},
        {"microsoft-edge", false, "Microsoft Edge"},
        {"com.microsoft.Edge", true, "Microsoft Edge"},
        {"opera", false, "Opera"},
        {"com.opera.Opera", true, "Opera"},
        {"opera", true, "Opera"},
        {"slack", false, "Slack"},
        {"com.slack.Slack", true, "Slack"},
        {"slack", true, "Slack"},
        {"signal-desktop", false, "Signal"},
        {"org.signal.Signal", true, "Signal"},
        {"signal-desktop", true, "Signal"},
        {"teams-for-linux", false, "Microsoft Teams"},
        {"com.github.IsmaelMartinez.teams_for_linux", true, "Microsoft Teams"},
        {"teams-for-linux", true, "Microsoft Teams"},
        {"teams", false, "Microsoft Teams"},
        {"skypeforlinux", false, "Skype"},
        {"com.skype.Client", true, "Skype"},
        {"skype", true, "Skype"},
        {"Discord", false, "Discord"},
        {"com.discordapp.Discord", true, "Discord"},
        {"discord", true, "Discord"},
        {"telegram-desktop", false, "Telegram"},
        {"Telegram", false, "Telegram"},
        {"org.telegram.desktop", true, "Telegram"},
        {"telegram-desktop", true, "Telegram"},
        {"CiscoCollabHost", false, "Webex"},
        // Names that only look alike.
        {"zoomer", false, nullptr},
        {"chrome_crashpad_handler", false, nullptr},
        {"org.mozilla.Thunderbird", true, nullptr},
        {"slack-term", false, nullptr},
    };
    for (const LinuxNameCase &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // A sandboxed case runs under the binary "bwrap", which names no application, so only the
        // sandbox id can have matched.
        const RecordingStream s = c.sandboxed ? stream(QStringLiteral("bwrap"), 5, name) : stream(name, 5);
        const CallAppEntry *entry = CallTable::known().entryOf(s);
        if (!c.application) {
            EXPECT_EQ(entry, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.name << (c.sandboxed ? " (sandbox)" : "");
        // The display name is compared rather than the id, since several Linux names lead to one
        // entry.
        EXPECT_EQ(entry->name, QString::fromUtf8(c.application)) << c.name;
    }
}

// The offer names the application as the table gives it, whichever of its names was seen,
// and one application found under two names is offered once.
TEST(CallApps, AnApplicationSeenUnderTwoNamesIsNamedOnceUnderItsTableId)
{
    // firefox-bin and the sandbox id org.mozilla.firefox lead to one entry, listed once under its
    // table id. zoom's id is us.zoom.xos, which is not one of its Linux names.
    const QList<RecordingStream> streams{
        stream(QStringLiteral("firefox-bin"), 20),
        stream(QStringLiteral("bwrap"), 21, QStringLiteral("org.mozilla.firefox")),
        stream(QStringLiteral("zoom"), 22),
    };
    EXPECT_EQ(
        using_(streams), (QList<CallApp>{app("org.mozilla.firefox", "Firefox"), app("us.zoom.xos", "Zoom")}));
}

TEST(CallApps, UsingMicReadsTheSharedStreamsAndLeavesThisProcessOut)
{
    auto fake = std::make_unique<FakeRecordingStreams>();
    // applicationPid() is this test's real pid, which usingMic() must recognise as its own without
    // being told.
    fake->streams = {stream(QStringLiteral("discord"), QCoreApplication::applicationPid()),
        stream(QStringLiteral("chromium"), 31)};
    platform::RecordingStreams::install(std::move(fake));
    EXPECT_EQ(CallApps::usingMic(), QList<CallApp>{app("org.chromium.chromium", "Chromium")});
}

// An index of desktop entries in a folder of the test, and executables it names by pid,
// recording which pids were asked about.
class TestIdentity final : public platform::AppIdentity {
public:
    // The index covers only the test's folder. asked is held by reference, so the list passed in
    // must outlive this identity.
    TestIdentity(const QString &dir, QHash<qint64, QString> executables, QList<qint64> &asked)
        : AppIdentity({dir})
        , executables_(std::move(executables))
        , asked_(asked)
    {
    }

protected:
    // Records each pid asked about before answering; a pid missing from the table gives an empty
    // path.
    QString executableOf(qint64 pid) const override
    {
        asked_.append(pid);
        return executables_.value(pid);
    }

private:
    QHash<qint64, QString> executables_;
    QList<qint64> &asked_;
};

class CallAppsPaths : public ::testing::Test {
protected:
    // Every test writes into this temporary folder, so a folder that could not be made stops the
    // test early.
    void SetUp() override { ASSERT_TRUE(applications.isValid()); }

    // Writes a desktop entry with only Type, Name and Exec lines; the tests below show these are
    // enough for the entry to be found.
    void entry(const QString &file, const QString &name, const QString &exec)
    {
        QFile out(applications.filePath(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(name, exec).toUtf8());
    }
    // Each call installs a new identity over the folder as it is now, with the given pid table and
    // the shared asked list.
    void identity(QHash<qint64, QString> executables = {})
    {
        platform::AppIdentity::install(
            std::make_unique<TestIdentity>(applications.path(), std::move(executables), asked));
    }

    QTemporaryDir applications;
    QList<qint64> asked;
};

TEST_F(CallAppsPaths, ADesktopEntryOfTheRunningApplicationFirstElseItsExecutable)
{
    entry(QStringLiteral("org.telegram.desktop.desktop"), QStringLiteral("Telegram Desktop"),
        QStringLiteral("telegram-desktop -- %u"));
    // Pid 50 has no executable, so Telegram can only be found through its entry, whose Exec starts
    // with telegram-desktop. Discord has no entry and falls back to the executable of pid 51.
    identity({{51, QStringLiteral("/opt/discord/discord")}, {52, QStringLiteral("/usr/bin/bash")}});
    const QList<RecordingStream> streams{
        stream(QStringLiteral("telegram-desktop"), 50), stream(QStringLiteral("discord"), 51)};
    EXPECT_EQ(CallApps::path(QStringLiteral("ru.keepcoder.telegram"), streams, CallTable::known()),
        applications.filePath(QStringLiteral("org.telegram.desktop.desktop")));
    EXPECT_EQ(CallApps::path(QStringLiteral("com.hnc.discord"), streams, CallTable::known()),
        QStringLiteral("/opt/discord/discord"));
    // A process whose executable is not the one its stream names gives nothing.
    EXPECT_EQ(CallApps::path(QStringLiteral("com.hnc.discord"), {stream(QStringLiteral("discord"), 52)},
                  CallTable::known()),
        QString());
    // Zoom has no stream here, so it gets no path.
    EXPECT_EQ(CallApps::path(QStringLiteral("us.zoom.xos"), streams, CallTable::known()), QString());
}

TEST_F(CallAppsPaths, ASandboxedStreamIsFoundByItsSandboxIdNeverThroughItsProcessNumber)
{
    entry(QStringLiteral("com.discordapp.Discord.desktop"), QStringLiteral("Discord"),
        QStringLiteral("/usr/bin/flatpak run com.discordapp.Discord"));
    identity({{1, QStringLiteral("/usr/lib/systemd/systemd")}});
    // The stream's pid leads to systemd, so a path taken from the process would be wrong; only the
    // sandbox id com.discordapp.Discord can lead to the entry.
    const QList<RecordingStream> boxed{
        stream(QStringLiteral("Discord"), 1, QStringLiteral("com.discordapp.Discord"))};
    // The table lists Discord's Flatpak id for this test.
    const CallTable table({{QStringLiteral("com.hnc.discord"), QStringLiteral("Discord"),
        {QStringLiteral("discord"), QStringLiteral("com.discordapp.discord")}}});
    // The entry file's name carries the sandbox id, which the table lists in lowercase as
    // com.discordapp.discord.
    EXPECT_EQ(CallApps::path(QStringLiteral("com.hnc.discord"), boxed, table),
        applications.filePath(QStringLiteral("com.discordapp.Discord.desktop")));
    QFile::remove(applications.filePath(QStringLiteral("com.discordapp.Discord.desktop")));
    // A new identity is installed after the file is removed, so the second lookup does not rest on
    // anything the first one read.
    identity({{1, QStringLiteral("/usr/lib/systemd/systemd")}});
    EXPECT_EQ(CallApps::path(QStringLiteral("com.hnc.discord"), boxed, table), QString());
    // executableOf was never called, so pid 1's systemd path was never considered for the
    // sandboxed stream.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(CallAppsPaths, TheIconOfAnApplicationNotRunningComesFromTheEntryOfItsName)
{
    // An empty fake means no application is recording, so the icon cannot come from a running
    // stream.
    platform::RecordingStreams::install(std::make_unique<FakeRecordingStreams>());
    identity();
    // A path the caller gives is returned unchanged, even though no file was written there.
    EXPECT_EQ(CallApps::iconPath(QStringLiteral("Discord"), QStringLiteral("/x/discord.desktop")),
        QStringLiteral("/x/discord.desktop"));
    // With no path given and no matching entry, the result is empty.
    EXPECT_EQ(CallApps::iconPath(QStringLiteral("Discord"), QString()), QString());

    entry(QStringLiteral("discord.desktop"), QStringLiteral("Discord"),
        QStringLiteral("/usr/share/discord/Discord"));
    // The identity is installed again so the new entry is in the index, where it is found by its
    // Name line, Discord.
    identity();
    EXPECT_EQ(CallApps::iconPath(QStringLiteral("Discord"), QString()),
        applications.filePath(QStringLiteral("discord.desktop")));
}

} // namespace
