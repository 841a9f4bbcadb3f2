/*
 * Sorts the application that receives a dictation into messages, email or other. of lower-cases
 * the application id and checks it against the messaging prefixes, then the mail prefixes. Only an
 * id that matches a browser prefix goes on to the window title, which is searched first for
 * webmail words and then for messaging words. rawValue and fromRawValue convert a kind to and from
 * its stored string. fromRawValue compares against each case's rawValue, so the two stay in step.
 */
#include "store/app_kind.h"

#include <QStringList>

namespace app_kind {

namespace {

// Each table lists the macOS ids first, then the desktop-file ids of the same
// applications on Linux. Matching is by prefix of the lower-cased id.
const QStringList messagingPrefixes{
    QStringLiteral("com.apple.mobilesms"),
    QStringLiteral("net.whatsapp.whatsapp"),
    QStringLiteral("desktop.whatsapp"),
    QStringLiteral("com.hnc.discord"),
    QStringLiteral("ru.keepcoder.telegram"),
    QStringLiteral("com.tinyspeck.slackmacgap"),
    QStringLiteral("org.whispersystems.signal-desktop"),
    QStringLiteral("com.facebook.archon"),
    QStringLiteral("com.microsoft.teams2"),
    // Linux
    QStringLiteral("whatsapp"),
    QStringLiteral("com.github.eneshecan.whatsappforlinux"),
    QStringLiteral("discord"),
    QStringLiteral("com.discordapp.discord"),
    QStringLiteral("org.telegram.desktop"),
    QStringLiteral("telegramdesktop"),
    QStringLiteral("slack"),
    QStringLiteral("com.slack.slack"),
    QStringLiteral("signal-desktop"),
    QStringLiteral("org.signal.signal"),
    QStringLiteral("caprine"),
    QStringLiteral("com.sindresorhus.caprine"),
    QStringLiteral("teams-for-linux"),
    QStringLiteral("com.github.ismaelmartinez.teams_for_linux"),
};

// These are checked only after the messaging prefixes, so an id that matches both tables is
// classed as messages.
const QStringList mailPrefixes{
    QStringLiteral("com.apple.mail"),
    QStringLiteral("com.microsoft.outlook"),
    QStringLiteral("com.readdle.smartemail-mac"),
    QStringLiteral("com.superhuman.electron"),
    QStringLiteral("com.mimestream.mimestream"),
    // Linux
    QStringLiteral("org.gnome.evolution"),
    QStringLiteral("evolution"),
    QStringLiteral("thunderbird"),
    QStringLiteral("org.mozilla.thunderbird"),
    QStringLiteral("org.gnome.geary"),
    QStringLiteral("geary"),
    QStringLiteral("org.kde.kmail"),
    QStringLiteral("kmail"),
    QStringLiteral("mailspring"),
    QStringLiteral("com.getmailspring.mailspring"),
};

// A match here only sends classification on to the title; without a title, or when the title
// matches no word, the result is other. A short entry also matches any longer id that begins with
// it.
const QStringList browserPrefixes{
    QStringLiteral("com.google.chrome"),
    QStringLiteral("com.apple.safari"),
    QStringLiteral("company.thebrowser.browser"),
    QStringLiteral("com.brave.browser"),
    QStringLiteral("org.mozilla.firefox"),
    QStringLiteral("com.microsoft.edgemac"),
    QStringLiteral("com.operasoftware.opera"),
    QStringLiteral("com.vivaldi.vivaldi"),
    QStringLiteral("app.zen-browser"),
    // Linux
    QStringLiteral("google-chrome"),
    QStringLiteral("chromium"),
    QStringLiteral("org.chromium.chromium"),
    QStringLiteral("brave-browser"),
    QStringLiteral("firefox"),
    QStringLiteral("microsoft-edge"),
    QStringLiteral("opera"),
    QStringLiteral("vivaldi"),
    QStringLiteral("app.zen_browser.zen"),
    QStringLiteral("zen-browser"),
    QStringLiteral("org.gnome.epiphany"),
    QStringLiteral("librewolf"),
};

// These words are searched for as substrings of the lower-cased title, so they must be written in
// lower case.
const QStringList mailTitleWords{
    QStringLiteral("gmail"),
    QStringLiteral("outlook"),
    QStringLiteral("proton mail"),
    QStringLiteral("yahoo mail"),
    QStringLiteral("icloud mail"),
    QStringLiteral("zimbra"),
    QStringLiteral("roundcube"),
};

// These are checked after the mail words, so a title that contains a word from both lists is
// classed as email.
const QStringList messagingTitleWords{
    QStringLiteral("whatsapp"),
    QStringLiteral("messenger"),
    QStringLiteral("slack"),
    QStringLiteral("discord"),
    QStringLiteral("telegram"),
    QStringLiteral("microsoft teams"),
    QStringLiteral("google chat"),
    QStringLiteral("messagerie | linkedin"),
    QStringLiteral("messaging | linkedin"),
};

bool startsWithAny(const QString &text, const QStringList &prefixes)
{
    // The first matching prefix wins, and an empty list gives false. An empty id matches only an
    // empty prefix, and the tables hold none.
    for (const QString &prefix : prefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

bool containsAny(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (text.contains(word))
            return true;
    }
    return false;
}

} // namespace

QString rawValue(AppKind kind)
{
    // other is handled after the switch, so a value outside the three cases, such as a cast
    // integer, also gives "other".
    switch (kind) {
    case AppKind::messages:
        return QStringLiteral("messages");
    case AppKind::email:
        return QStringLiteral("email");
    case AppKind::other:
        break;
    }
    return QStringLiteral("other");
}

std::optional<AppKind> fromRawValue(const QString &raw)
{
    // Any string that matches no case, including one that differs only in case, gives nullopt.
    for (AppKind kind : allCases) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

AppKind of(const std::optional<QString> &appId, const std::optional<QString> &windowTitle)
{
    // A missing id becomes an empty string, which matches no prefix and ends as other.
    const QString id = appId.value_or(QString()).toLower();
    if (startsWithAny(id, messagingPrefixes))
        return AppKind::messages;
    if (startsWithAny(id, mailPrefixes))
        return AppKind::email;
    // This covers both the non-browser case and the browser-without-title case, so the title is
    // read only when it exists.
    if (!startsWithAny(id, browserPrefixes) || !windowTitle)
        return AppKind::other;
    const QString title = windowTitle->toLower();
    // Mail is checked before messaging: a webmail title that also mentions a messaging word stays
    // email.
    if (containsAny(title, mailTitleWords))
        return AppKind::email;
    if (containsAny(title, messagingTitleWords))
        return AppKind::messages;
    return AppKind::other;
}

} // namespace app_kind
