#include "app/paste/app_lists.h"

#include "platform/running_app.h"

#include <QStringList>

namespace app_lists {

namespace {

const QStringList &terminals()
{
    static const QStringList list{QStringLiteral("com.apple.terminal"),
        QStringLiteral("com.googlecode.iterm2"), QStringLiteral("dev.warp."),
        QStringLiteral("gnome-terminal"), QStringLiteral("org.gnome.terminal"),
        QStringLiteral("org.gnome.console"), QStringLiteral("kgx"), QStringLiteral("org.gnome.ptyxis"),
        QStringLiteral("konsole"), QStringLiteral("org.kde.konsole"), QStringLiteral("xterm"),
        QStringLiteral("uxterm"), QStringLiteral("kitty"), QStringLiteral("alacritty"),
        QStringLiteral("terminator"), QStringLiteral("tilix"), QStringLiteral("com.gexperts.tilix"),
        QStringLiteral("xfce4-terminal"), QStringLiteral("mate-terminal"), QStringLiteral("lxterminal"),
        QStringLiteral("qterminal"), QStringLiteral("wezterm"), QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("foot"), QStringLiteral("urxvt"), QStringLiteral("st"), QStringLiteral("guake"),
        QStringLiteral("tilda"), QStringLiteral("yakuake"), QStringLiteral("org.kde.yakuake"),
        QStringLiteral("warp"), QStringLiteral("dev.warp")};
    return list;
}

// Editors whose Ctrl+C copies the current line when nothing is selected (VS Code and its
// kin, JetBrains IDEs, Sublime Text), or where it starts a command (Emacs).
const QStringList &lineCopyingEditors()
{
    static const QStringList list{QStringLiteral("com.microsoft.vscode"), QStringLiteral("com.todesktop."),
        QStringLiteral("code"), QStringLiteral("code-oss"), QStringLiteral("codium"),
        QStringLiteral("vscodium"), QStringLiteral("cursor"),
        // JetBrains: WM_CLASS "jetbrains-idea", "jetbrains-pycharm-ce"…, Flatpak ids
        // "com.jetbrains.PyCharm-Community", snap desktop ids "pycharm-community_…".
        QStringLiteral("jetbrains"), QStringLiteral("com.jetbrains."), QStringLiteral("intellij-idea"),
        QStringLiteral("pycharm"), QStringLiteral("webstorm"), QStringLiteral("phpstorm"),
        QStringLiteral("clion"), QStringLiteral("goland"), QStringLiteral("rubymine"),
        QStringLiteral("rider"), QStringLiteral("datagrip"), QStringLiteral("android-studio"),
        QStringLiteral("com.google.android.studio"),
        // Sublime Text: WM_CLASS "sublime_text", Flatpak "com.sublimetext.three".
        QStringLiteral("sublime_text"), QStringLiteral("com.sublimetext."),
        // Emacs's own windows (in a terminal, the terminal is in front).
        QStringLiteral("emacs"), QStringLiteral("emacsclient"), QStringLiteral("org.gnu.emacs")};
    return list;
}

const QStringList &fileManagers()
{
    static const QStringList list{QStringLiteral("com.apple.finder"), QStringLiteral("org.gnome.nautilus"),
        QStringLiteral("nautilus"), QStringLiteral("org.kde.dolphin"), QStringLiteral("dolphin"),
        QStringLiteral("nemo"), QStringLiteral("thunar"), QStringLiteral("pcmanfm"), QStringLiteral("caja")};
    return list;
}

bool inList(const platform::RunningApp &app, const QStringList &prefixes)
{
    for (const QString &name : {app.id, app.className, app.instance}) {
        for (const QString &prefix : prefixes) {
            if (matchesPrefix(name, prefix))
                return true;
        }
    }
    return false;
}

} // namespace

bool matchesPrefix(QStringView name, QStringView prefix)
{
    if (prefix.isEmpty() || !name.startsWith(prefix))
        return false;
    if (name.size() == prefix.size() || prefix.endsWith(u'.'))
        return true;
    const QChar next = name.at(prefix.size());
    return next == u'-' || next == u'.' || next == u'_' || next == u' ';
}

bool isTerminal(const platform::RunningApp &app)
{
    return inList(app, terminals());
}

bool refusesCopyKey(const platform::RunningApp &app)
{
    return isTerminal(app) || inList(app, lineCopyingEditors());
}

bool isFileManager(const platform::RunningApp &app)
{
    return app.desktopWindow || inList(app, fileManagers());
}

} // namespace app_lists
