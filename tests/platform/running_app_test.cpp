#include "platform/running_app.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An identity whose processes run the executables the test names.
class NamedExecutables final : public platform::AppIdentity {
public:
    using AppIdentity::AppIdentity;
    QHash<qint64, QString> executables;

protected:
    QString executableOf(qint64 pid) const override { return executables.value(pid); }
};

void writeEntry(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + body);
}

struct IdentityCase {
    const char *name;
    platform::WindowFacts window;
    QString executable;
    QString id;
    QString appName;
    QString pathEnd;
};

class Identity : public ::testing::TestWithParam<IdentityCase> { };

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
    NamedExecutables identity({apps});
    identity.executables.insert(c.window.pid, c.executable);
    const platform::RunningApp app = identity.identify(c.window);
    EXPECT_EQ(app.id, c.id);
    EXPECT_EQ(app.name, c.appName);
    EXPECT_TRUE(app.path.endsWith(c.pathEnd)) << app.path.toStdString();
    EXPECT_EQ(app.pid, c.window.pid);
}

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

} // namespace
