/*
 * Tests StyleChoices, the model behind the Style page, with one row per app kind (messages, email,
 * other), each with a tone and a sample sentence. A pick is stored under "style.<kind>". The tests
 * check the defaults when nothing is stored, and that each row's description names apps the
 * app-kind table files under that kind. A pick must be stored at once and change only its row, and
 * a mis-cased kind or an unknown tone must be refused. Values are read once at construction from
 * Prefs::d(), which is the demo suite in demo mode.
 */
#include "pages/style_choices.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "store/app_kind.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

using style_page::StyleChoices;

namespace {

// Returns the first row whose "kind" matches exactly, or an empty map when none does.
QVariantMap rowOf(const StyleChoices &choices, const QString &kind)
{
    for (const QVariant &row : choices.rows()) {
        if (row.toMap().value(QStringLiteral("kind")).toString() == kind)
            return row.toMap();
    }
    return {};
}

struct DefaultCase {
    QString kind;
    QString title;
    QString tone;
    QString sample;
};

TEST(StyleChoicesTest, UnsetKeysShowEachKindsDefault)
{
    // In the order rows() gives: messages, email, other.
    const DefaultCase cases[] = {
        {QStringLiteral("messages"), QStringLiteral("Messages perso"), QStringLiteral("casual"),
            QStringLiteral("ok je regarde ça ce soir et je te redis")},
        {QStringLiteral("email"), QStringLiteral("Emails"), QStringLiteral("formal"),
            QStringLiteral("Bien reçu. Je regarde cela ce soir et je reviens vers vous rapidement.")},
        {QStringLiteral("other"), QStringLiteral("Tout le reste"), QStringLiteral("normal"),
            QStringLiteral("OK, je regarde ça ce soir et je te redis.")},
    };
    StyleChoices choices;
    const QVariantList rows = choices.rows();
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QVariantMap row = rows[i].toMap();
        EXPECT_EQ(row.value(QStringLiteral("kind")).toString(), cases[i].kind);
        EXPECT_EQ(row.value(QStringLiteral("title")).toString(), cases[i].title);
        EXPECT_EQ(row.value(QStringLiteral("tone")).toString(), cases[i].tone);
        EXPECT_EQ(row.value(QStringLiteral("sample")).toString(), cases[i].sample);
    }
    // spoken is the casual messages sample wrapped in « ».
    EXPECT_EQ(StyleChoices::spoken(), QStringLiteral("« ok je regarde ça ce soir et je te redis »"));
}

// Each row names Linux applications, and the ones it names are those the application-kind
// table files under that row (by their desktop-file ids; Gmail by a browser window's title).
TEST(StyleChoicesTest, EachRowNamesApplicationsThatTheKindTableFilesThere)
{
    struct Named {
        const char *name;
        const char *appId;
        const char *title;
    };
    // Only Gmail has a title: it is matched by a browser window titled for it, with app id
    // "firefox".
    const std::pair<AppKind, QList<Named>> rows[] = {
        {AppKind::messages,
            {{"WhatsApp", "whatsapp", nullptr}, {"Signal", "signal-desktop", nullptr},
                {"Discord", "discord", nullptr}, {"Telegram", "org.telegram.desktop", nullptr},
                {"Slack", "slack", nullptr}}},
        {AppKind::email,
            {{"Thunderbird", "thunderbird", nullptr}, {"Evolution", "org.gnome.evolution", nullptr},
                {"Geary", "org.gnome.geary", nullptr}, {"Gmail", "firefox", "Boîte de réception - Gmail"}}},
        {AppKind::other, {{"LibreOffice Writer", "libreoffice-writer", nullptr}}},
    };
    for (const auto &[kind, named] : rows) {
        // The init-capture copies the structured binding, which a lambda cannot capture directly
        // before C++20.
        const auto text = std::find_if(style_page::kinds().cbegin(), style_page::kinds().cend(),
            [kind = kind](const style_page::KindText &row) { return row.kind == kind; });
        ASSERT_NE(text, style_page::kinds().cend());
        for (const Named &app : named) {
            EXPECT_TRUE(text->description.contains(QString::fromUtf8(app.name))) << app.name;
            // A null title becomes std::nullopt, so the kind comes from the app id alone.
            const auto title = app.title ? std::optional(QString::fromUtf8(app.title)) : std::nullopt;
            EXPECT_EQ(app_kind::of(QString::fromUtf8(app.appId), title), kind) << app.name;
        }
        // None of these names may appear in any row's description.
        for (const char *apple : {"Messages,", "Mail,", "Outlook", "Spark", "Notes,"})
            EXPECT_FALSE(text->description.contains(QString::fromUtf8(apple))) << apple;
    }
}

TEST(StyleChoicesTest, PickStoresAtOnceAndChangesOnlyThatRow)
{
    StyleChoices choices;
    // Stored at once under "style.email"; the email sample becomes the normal one, while the
    // messages row keeps casual and its key is never written.
    choices.pick(QStringLiteral("email"), QStringLiteral("normal"));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("style.email")), QStringLiteral("normal"));
    EXPECT_EQ(Prefs::style(AppKind::email), QStringLiteral("normal"));
    EXPECT_EQ(rowOf(choices, QStringLiteral("email")).value(QStringLiteral("sample")).toString(),
        QStringLiteral("OK, je regarde ça ce soir et je te redis."));
    EXPECT_EQ(rowOf(choices, QStringLiteral("messages")).value(QStringLiteral("tone")).toString(),
        QStringLiteral("casual"));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("style.messages")));
}

TEST(StyleChoicesTest, UnknownStoredToneShowsNoPillUntilPicked)
{
    // An unknown stored tone is shown as is, with an empty sample; picking a known tone replaces
    // it.
    Prefs::d().setValue(QStringLiteral("style.other"), QStringLiteral("pirate"));
    StyleChoices choices;
    QVariantMap other = rowOf(choices, QStringLiteral("other"));
    EXPECT_EQ(other.value(QStringLiteral("tone")).toString(), QStringLiteral("pirate"));
    EXPECT_EQ(other.value(QStringLiteral("sample")).toString(), QString());
    choices.pick(QStringLiteral("other"), QStringLiteral("formal"));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("style.other")), QStringLiteral("formal"));
    other = rowOf(choices, QStringLiteral("other"));
    EXPECT_EQ(other.value(QStringLiteral("tone")).toString(), QStringLiteral("formal"));
}

TEST(StyleChoicesTest, ChoicesOutsideThePageChangeNothing)
{
    StyleChoices choices;
    // The kind is matched case-sensitively and the tone must be known, so neither pick writes any
    // key.
    choices.pick(QStringLiteral("Email"), QStringLiteral("normal"));
    choices.pick(QStringLiteral("email"), QStringLiteral("pirate"));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("style.Email")));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("style.email")));
}

TEST(StyleChoicesTest, ReadOnceWhenMadeAndDemoSuiteInDemoMode)
{
    // Values are read at construction: this object keeps casual after the store changes, while a
    // new one sees formal.
    StyleChoices choices;
    Prefs::d().setValue(QStringLiteral("style.messages"), QStringLiteral("formal"));
    EXPECT_EQ(choices.toneOf(AppKind::messages), QStringLiteral("casual"));
    EXPECT_EQ(StyleChoices().toneOf(AppKind::messages), QStringLiteral("formal"));

    Prefs::useDemoDefaults();
    StyleChoices demo;
    // The demo suite has no stored tone, so messages shows its default casual; the pick writes
    // there and the standard suite keeps formal.
    EXPECT_EQ(demo.toneOf(AppKind::messages), QStringLiteral("casual"));
    demo.pick(QStringLiteral("messages"), QStringLiteral("normal"));
    EXPECT_EQ(Prefs::d().text(QStringLiteral("style.messages")), QStringLiteral("normal"));
    EXPECT_EQ(Prefs::standard().text(QStringLiteral("style.messages")), QStringLiteral("formal"));
}

} // namespace
