/*
 * Tests how platform::AppIdentity turns a window's facts and its process's executable into a
 * RunningApp. Each test writes desktop entries into temporary applications folders and reads back
 * the id, name and path. NamedExecutables answers the process lookup from a pid-to-executable
 * table that the test fills, so no real process is needed. The cases cover matching by window
 * class, by StartupWMClass, by an entry in a subfolder and by an executable run behind env. They
 * also cover no entry at all, sibling entries of one program in either order, a FIFO linked in as
 * an entry, and one id in two folders.
 */
#include "platform/running_app.h"

#include "support/watched_fifo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An identity whose processes run the executables the test names.
class NamedExecutables final : public platform::AppIdentity {
public:
    using AppIdentity::AppIdentity;
    // Filled by each test before identify; a pid that is not in it gives an empty string through
    // QHash::value.
    QHash<qint64, QString> executables;

protected:
    // The only override, so all matching beyond the executable lookup runs in AppIdentity's own
    // code.
    QString executableOf(qint64 pid) const override { return executables.value(pid); }
};

// Writes a minimal application entry: the shared header followed by the given keys, each ending in
// a newline.
void writeEntry(const QString &path, const QByteArray &body)
{
    // QFile::open does not make folders, so the parent is made first; the kde4 subfolder depends
    // on this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT inside a void helper only leaves the helper, but the failure is still recorded on the
    // test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

// One case: the window's facts, the executable its pid runs, and the expected id, name and end of
// path.
struct IdentityCase {
    const char *name;
    platform::WindowFacts window;
    QString executable;
    // Lower case in every case: the entry org.gnome.Nautilus.desktop yields org.gnome.nautilus,
    // and kde4/kate.desktop yields kde4-kate, with the subfolder joined by a dash.
    QString id;
    QString appName;
    // Only the end is compared because the temporary folder differs on each run; with no entry,
    // the path is the executable itself.
    QString pathEnd;
};

class Identity : public ::testing::TestWithParam<IdentityCase> { };

// Every case writes the same four entries into its own fresh temporary folder.
TEST_P(Identity, ComesFromTheDesktopEntryElseFromTheWindow)
{
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    writeEntry(apps + u"/org.gnome.Nautilus.desktop", "Name=Fichiers\nExec=nautilus --new-window %U\n");
    writeEntry(apps + u"/firefox-esr.desktop",
        "Name=Firefox ESR\nExec=/usr/lib/firefox-esr/firefox-esr %u\nStartupWMClass=Firefox-esr\n");
    writeEntry(apps + u"/kde4/kate.desktop", "Name=Kate\nExec=kate -b %U\n");
    writeEntry(apps + u"/signal.desktop", "Name=Signal\nExec=env BAMF=1 /opt/Signal/signal-desktop %U\n");
    const IdentityCase &c = GetParam();
    // The temporary folder is the only applications folder, so no entry installed on the machine
    // can match.
    NamedExecutables identity({apps});
    // The executable is keyed by the window's pid, which identify must look up through
    // executableOf.
    identity.executables.insert(c.window.pid, c.executable);
    const platform::RunningApp app = identity.identify(c.window);
    EXPECT_EQ(app.id, c.id);
    EXPECT_EQ(app.name, c.appName);
    EXPECT_TRUE(app.path.endsWith(c.pathEnd)) << app.path.toStdString();
    EXPECT_EQ(app.pid, c.window.pid);
}

// Traced cases: in StartupWmClass, the class Firefox-esr matches the StartupWMClass key while the
// instance Navigator matches nothing. In ExecutableBehindEnv, the class Signal-app names no entry,
// yet the entry is found through the executable behind "env BAMF=1". In NoEntry nothing matches,
// so the id is xterm, the name is the class XTerm, and the path is /usr/bin/xterm.
INSTANTIATE_TEST_SUITE_P(Cases, Identity,
    ::testing::Values(
        IdentityCase{"DesktopIdFromWmClass",
            {1, 10, QStringLiteral("org.gnome.Nautilus"), QStringLiteral("org.gnome.Nautilus"), false},
            QStringLiteral("/usr/bin/nautilus"), QStringLiteral("org.gnome.nautilus"),
            QStringLiteral("Fichiers"), QStringLiteral("/org.gnome.Nautilus.desktop")},
        IdentityCase{"StartupWmClass",
            {2, 11, QStringLiteral("Navigator"), QStringLiteral("Firefox-esr"), false},
            QStringLiteral("/usr/lib/firefox-esr/firefox-esr"), QStringLiteral("firefox-esr"),
            QStringLiteral("Firefox ESR"), QStringLiteral("/firefox-esr.desktop")},
        IdentityCase{"EntryInASubFolder", {3, 12, QStringLiteral("kate"), QStringLiteral("kate"), false},
            QStringLiteral("/usr/bin/kate"), QStringLiteral("kde4-kate"), QStringLiteral("Kate"),
            QStringLiteral("/kde4/kate.desktop")},
        IdentityCase{"ExecutableBehindEnv",
            {4, 13, QStringLiteral("signal"), QStringLiteral("Signal-app"), false},
            QStringLiteral("/opt/Signal/signal-desktop"), QStringLiteral("signal"), QStringLiteral("Signal"),
            QStringLiteral("/signal.desktop")},
        IdentityCase{"NoEntry", {5, 14, QStringLiteral("xterm"), QStringLiteral("XTerm"), false},
            QStringLiteral("/usr/bin/xterm"), QStringLiteral("xterm"), QStringLiteral("XTerm"),
            QStringLiteral("/usr/bin/xterm")}),
    [](const ::testing::TestParamInfo<IdentityCase> &info) { return std::string(info.param.name); });

// Packages that install several entries running one executable: the main one names the
// window, whatever order the folder lists them in.
TEST(IdentityAmongSiblings, TheMainEntryOfAProgramNamesItsWindows)
{
    // Five programs, each with a main entry next to settings, panel or helper entries that run the
    // same executable with arguments or carry NoDisplay=true.
    const QList<QPair<const char *, QByteArray>> entries{
        {"org.xfce.mousepad.desktop", "Name=Mousepad\nGenericName=Text Editor\nExec=mousepad %U\n"},
        {"org.xfce.mousepad-settings.desktop",
            "Name=Text Editor Settings\nExec=mousepad --preferences\nCategories=Settings;\n"},
        {"org.gnome.Settings.desktop", "Name=Paramètres\nExec=gnome-control-center\n"},
        {"gnome-wifi-panel.desktop", "Name=Wi-Fi\nExec=gnome-control-center wifi\nNoDisplay=true\n"},
        {"gnome-display-panel.desktop", "Name=Écrans\nExec=gnome-control-center display\nNoDisplay=true\n"},
        {"xfce4-terminal.desktop", "Name=Terminal Xfce\nExec=xfce4-terminal\n"},
        {"xfce4-terminal-settings.desktop",
            "Name=Paramètres du terminal Xfce\nExec=xfce4-terminal --preferences\n"},
        {"libreoffice-startcenter.desktop",
            "Name=LibreOffice\nExec=libreoffice %U\nStartupWMClass=libreoffice-startcenter\n"},
        {"libreoffice-writer.desktop",
            "Name=LibreOffice Writer\nExec=libreoffice --writer %U\nStartupWMClass=libreoffice-writer\n"},
        {"org.gnome.gedit.desktop", "Name=gedit\nExec=gedit %U\n"},
        {"gedit-new-window.desktop",
            "Name=Nouvelle fenêtre gedit\nExec=gedit --new-window\nNoDisplay=true\n"},
    };
    struct Case {
        QString instance, className, executable, id;
    };
    // For example, gnome-control-center must resolve to org.gnome.settings rather than a NoDisplay
    // panel. libreoffice-writer is picked through its StartupWMClass, though the executable is
    // soffice.bin and the Exec lines run libreoffice.
    const QList<Case> cases{
        {QStringLiteral("mousepad"), QStringLiteral("Mousepad"), QStringLiteral("/usr/bin/mousepad"),
            QStringLiteral("org.xfce.mousepad")},
        {QStringLiteral("gnome-control-center"), QStringLiteral("Gnome-control-center"),
            QStringLiteral("/usr/bin/gnome-control-center"), QStringLiteral("org.gnome.settings")},
        {QStringLiteral("xfce4-terminal"), QStringLiteral("Xfce4-terminal"),
            QStringLiteral("/usr/bin/xfce4-terminal"), QStringLiteral("xfce4-terminal")},
        {QStringLiteral("libreoffice"), QStringLiteral("libreoffice-writer"),
            QStringLiteral("/usr/lib/libreoffice/program/soffice.bin"), QStringLiteral("libreoffice-writer")},
        {QStringLiteral("gedit"), QStringLiteral("Gedit"), QStringLiteral("/usr/bin/gedit"),
            QStringLiteral("org.gnome.gedit")},
        // Nothing but the executable: the entry that runs it plainly and is shown.
        {QStringLiteral("editor"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/mousepad"),
            QStringLiteral("org.xfce.mousepad")},
    };
    // Writing the entries in both orders checks that the choice does not depend on the order the
    // files are made or listed.
    for (const bool reversed : {false, true}) {
        QTemporaryDir dir;
        const QString apps = dir.filePath(QStringLiteral("applications"));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Walks backwards when reversed: with 11 entries, i = 0 writes entries[10].
            const auto &entry = entries[reversed ? entries.size() - 1 - i : i];
            writeEntry(apps + u'/' + QLatin1String(entry.first), entry.second);
        }
        NamedExecutables identity({apps});
        for (const Case &c : cases) {
            SCOPED_TRACE(c.executable.toStdString() + (reversed ? " reversed" : ""));
            // insert replaces the previous case's executable for pid 20, so one identity serves
            // every case.
            identity.executables.insert(20, c.executable);
            EXPECT_EQ(identity.identify({7, 20, c.instance, c.className, false}).id, c.id);
        }
    }
}

// An applications folder may hold a link to a FIFO named like an entry: it is never opened,
// which would hold the window for good, and the other entries name their windows as usual.
TEST(IdentityAmongSiblings, IconFileNotRegularEntryIsNeverWaitedOn)
{
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    writeEntry(apps + u"/org.xfce.mousepad.desktop", "Name=Mousepad\nExec=mousepad %U\n");
    // The test relies on fifo.opened() reporting any opening of the FIFO.
    test_support::WatchedFifo fifo(dir.filePath(QStringLiteral("fifo")));
    ASSERT_TRUE(fifo.made());
    // The link carries the .desktop suffix, so it is listed among the real entries.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("fifo")), apps + u"/fifo.desktop"));
    NamedExecutables identity({apps});
    identity.executables.insert(20, QStringLiteral("/usr/bin/mousepad"));
    EXPECT_EQ(identity.identify({7, 20, QStringLiteral("mousepad"), QStringLiteral("Mousepad"), false}).id,
        QStringLiteral("org.xfce.mousepad"));
    // Asking for the link's id directly still gives an empty path, so it is not taken as an entry.
    EXPECT_EQ(identity.desktopFileFor({QStringLiteral("fifo")}), QString());
    // Checked last, after both lookups have had a chance to open the FIFO.
    EXPECT_FALSE(fifo.opened());
}

// A user's own copy of an entry hides the system's one of the same id.
TEST(IdentityAmongSiblings, AnEntryInAFolderOfHigherPriorityHidesTheSameId)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own"));
    const QString system = dir.filePath(QStringLiteral("system"));
    writeEntry(own + u"/org.xfce.mousepad.desktop", "Name=Mon éditeur\nExec=mousepad %U\n");
    writeEntry(system + u"/org.xfce.mousepad.desktop", "Name=Mousepad\nExec=mousepad %U\n");
    // The folders are given in priority order, so the entry in own must win over the one in
    // system.
    NamedExecutables identity({own, system});
    identity.executables.insert(20, QStringLiteral("/usr/bin/mousepad"));
    const platform::RunningApp app
        = identity.identify({7, 20, QStringLiteral("mousepad"), QStringLiteral("Mousepad"), false});
    EXPECT_EQ(app.name, QStringLiteral("Mon éditeur"));
    EXPECT_TRUE(app.path.startsWith(own));
}

} // namespace
