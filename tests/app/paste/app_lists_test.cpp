/*
 * Checks the app_lists classification helpers: matchesPrefix through a table of name and prefix
 * pairs, then the terminal, copy-key-refusal and file-manager predicates on RunningApp values
 * built by appWith. The prefix table accepts a match only where the prefix stops at a word
 * boundary: the name ends there, a separator follows, or the prefix already ends in one. The
 * predicate test sets applications that must match beside near misses that must not, so a list
 * that grows too broad fails as surely as one that loses an entry.
 */
#include "app/paste/app_lists.h"

#include "platform/running_app.h"

#include <gtest/gtest.h>

namespace {

// One row of the prefix table: whether matchesPrefix should accept this prefix for this
// application name.
struct PrefixCase {
    const char *name;
    const char *prefix;
    bool matches;
};

class PrefixMatch : public ::testing::TestWithParam<PrefixCase> { };

TEST_P(PrefixMatch, EndsAtAWordBoundary)
{
    const PrefixCase &c = GetParam();
    // The streamed name and prefix label a failure, since the parameter index alone does not say
    // which row broke.
    EXPECT_EQ(app_lists::matchesPrefix(QString::fromUtf8(c.name), QString::fromUtf8(c.prefix)), c.matches)
        << c.name << " / " << c.prefix;
}

// Traced: "steam" against "st" fails because a letter follows, while "st-256color" passes on the
// hyphen; the row whose prefix ends in a dot passes though a digit follows, so a trailing
// separator is already a boundary; an empty name never matches.
INSTANTIATE_TEST_SUITE_P(Cases, PrefixMatch,
    ::testing::Values(PrefixCase{"st-256color", "st", true}, PrefixCase{"steam", "st", false},
        PrefixCase{"st", "st", true}, PrefixCase{"gnome-terminal-server", "gnome-terminal", true},
        PrefixCase{"com.todesktop.230313mzl4w4u92", "com.todesktop.", true},
        PrefixCase{"codeblocks", "code", false}, PrefixCase{"code-oss", "code", true},
        PrefixCase{"org.gnome.console", "org.gnome.console", true}, PrefixCase{"", "st", false}));

// Class and instance get the same string, so a predicate reading either field sees the given
// class; desktop marks the desktop's own icon window.
platform::RunningApp appWith(const QString &id, const QString &className, bool desktop = false)
{
    platform::RunningApp app;
    app.id = id;
    app.className = className;
    app.instance = className;
    app.desktopWindow = desktop;
    return app;
}

TEST(AppLists, TerminalsEditorsAndFileManagersAreTold)
{
    EXPECT_TRUE(app_lists::isTerminal(
        appWith(QStringLiteral("org.gnome.terminal"), QStringLiteral("gnome-terminal-server"))));
    EXPECT_TRUE(app_lists::isTerminal(appWith(QStringLiteral("kitty"), QStringLiteral("kitty"))));
    EXPECT_FALSE(app_lists::isTerminal(appWith(QStringLiteral("steam"), QStringLiteral("steam"))));
    // The same application that is not a terminal still refuses the copy key just below, so
    // refusesCopyKey covers more than terminals.
    EXPECT_FALSE(app_lists::isTerminal(appWith(QStringLiteral("code"), QStringLiteral("code"))));
    EXPECT_TRUE(app_lists::refusesCopyKey(appWith(QStringLiteral("code"), QStringLiteral("code"))));
    EXPECT_TRUE(app_lists::refusesCopyKey(appWith(QStringLiteral("xterm"), QStringLiteral("xterm"))));
    EXPECT_FALSE(
        app_lists::refusesCopyKey(appWith(QStringLiteral("org.gnome.gedit"), QStringLiteral("gedit"))));
    // Editors that copy the current line, as their desktop ids and windows name them.
    const QList<QPair<QString, QString>> lineCopying{
        {QStringLiteral("jetbrains-idea-ce"), QStringLiteral("jetbrains-idea-ce")},
        {QStringLiteral("com.jetbrains.pycharm-community"), QStringLiteral("jetbrains-pycharm-ce")},
        {QStringLiteral("pycharm-community_pycharm-community"), QStringLiteral("jetbrains-pycharm-ce")},
        {QStringLiteral("jetbrains-studio"), QStringLiteral("jetbrains-studio")},
        {QStringLiteral("sublime_text"), QStringLiteral("sublime_text")},
        {QStringLiteral("com.sublimetext.three"), QStringLiteral("sublime_text")},
        {QStringLiteral("emacs"), QStringLiteral("emacs")},
        {QStringLiteral("emacsclient"), QStringLiteral("emacs")},
    };
    // Several rows give an id that differs from the window class, as a packaged or client launch
    // names it, and each must still refuse the copy key.
    for (const auto &[id, className] : lineCopying)
        EXPECT_TRUE(app_lists::refusesCopyKey(appWith(id, className))) << id.toStdString();
    // Names that start like listed entries but are other applications, or unlisted editors, must
    // not refuse the copy key; id and class are the same string here.
    for (const QString &other : {QStringLiteral("org.kde.kate"), QStringLiteral("sublime-merge"),
             QStringLiteral("riderpad"), QStringLiteral("libreoffice-writer")})
        EXPECT_FALSE(app_lists::refusesCopyKey(appWith(other, other))) << other.toStdString();
    EXPECT_TRUE(app_lists::isFileManager(
        appWith(QStringLiteral("org.gnome.nautilus"), QStringLiteral("org.gnome.nautilus"))));
    // The third argument marks the desktop window, which counts as a file manager.
    EXPECT_TRUE(
        app_lists::isFileManager(appWith(QStringLiteral("xfdesktop"), QStringLiteral("xfdesktop"), true)));
    EXPECT_FALSE(app_lists::isFileManager(appWith(QStringLiteral("firefox"), QStringLiteral("firefox"))));
}

} // namespace
