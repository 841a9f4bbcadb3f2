/*
 * Tests that sort an application, given its id and an optional window title, into messages, email
 * or other. They also check that raw kind names match exactly and that the snippet list
 * round-trips through the preferences. A table of id and title pairs drives one parameterized
 * test, and each row names its expected kind. The snippet tests write through Prefs and read both
 * the list and the stored bytes back.
 */
#include "store/app_kind.h"
#include "store/prefs.h"
#include "store/snippet.h"

#include "store/defaults.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

// One table row: an application id and a window title, either of which may be absent, and the kind
// the classifier must return for the pair.
struct KindCase {
    std::optional<QString> id;
    std::optional<QString> title;
    AppKind expected;
};

class AppKindOf : public ::testing::TestWithParam<KindCase> { };

TEST_P(AppKindOf, Classifies)
{
    EXPECT_EQ(app_kind::of(GetParam().id, GetParam().title), GetParam().expected)
        << GetParam().id.value_or(QStringLiteral("<none>")).toStdString() << " / "
        << GetParam().title.value_or(QStringLiteral("<none>")).toStdString();
}

// The rows expect an extended mail id to still give email. Matching ignores case ("GMAIL",
// "com.google.chrome"). A browser's title decides its kind, and a title naming both gmail and
// slack gives email. A title alone, or one under an editor's id, gives other.
INSTANTIATE_TEST_SUITE_P(Tables, AppKindOf,
    ::testing::Values(KindCase{QStringLiteral("com.apple.MobileSMS"), std::nullopt, AppKind::messages},
        KindCase{QStringLiteral("com.apple.mail"), std::nullopt, AppKind::email},
        KindCase{QStringLiteral("com.apple.mailextra"), std::nullopt, AppKind::email},
        KindCase{
            QStringLiteral("com.apple.Safari"), QStringLiteral("Boîte de réception - GMAIL"), AppKind::email},
        KindCase{QStringLiteral("com.google.Chrome"), QStringLiteral("(3) WhatsApp"), AppKind::messages},
        KindCase{QStringLiteral("com.google.chrome"), QStringLiteral("gmail et slack"), AppKind::email},
        KindCase{QStringLiteral("org.mozilla.firefox"), std::nullopt, AppKind::other},
        KindCase{QStringLiteral("com.example.editor"), QStringLiteral("Gmail"), AppKind::other},
        KindCase{std::nullopt, QStringLiteral("WhatsApp"), AppKind::other},
        // Desktop-file ids of the same applications on Linux.
        KindCase{QStringLiteral("org.telegram.desktop"), std::nullopt, AppKind::messages},
        KindCase{QStringLiteral("thunderbird"), std::nullopt, AppKind::email},
        KindCase{QStringLiteral("firefox-esr"), QStringLiteral("Discord | #général"), AppKind::messages},
        KindCase{QStringLiteral("chromium"), QStringLiteral("Proton Mail"), AppKind::email},
        KindCase{QStringLiteral("org.gnome.texteditor"), std::nullopt, AppKind::other}));

TEST(AppKind, RawValuesAreExact)
{
    // Raw names compare case for case, so "Email" gives no kind; the count pins the three kinds.
    EXPECT_EQ(app_kind::fromRawValue(QStringLiteral("email")), AppKind::email);
    EXPECT_FALSE(app_kind::fromRawValue(QStringLiteral("Email")));
    EXPECT_EQ(app_kind::allCases.size(), 3u);
}

TEST(Snippets, RoundTripKeepsIdsAndOrder)
{
    // The stored JSON under the "snippets" key must hold each id as upper-case text, and reading
    // back must give equal snippets in the same order.
    const QList<Snippet> list{Snippet::make(QStringLiteral("ma signature"), QStringLiteral("Camille\nParis")),
        Snippet::make(QStringLiteral("adresse"), QStringLiteral("1 rue de la Paix"))};
    Prefs::setSnippets(list);
    EXPECT_EQ(Prefs::snippets(), list);
    const QString json = QString::fromUtf8(*Prefs::d().data(QStringLiteral("snippets")));
    EXPECT_TRUE(json.contains(uuidText(list[0].id)));
    EXPECT_EQ(uuidText(list[0].id), uuidText(list[0].id).toUpper());
}

// Data that is not a JSON array holds no element to read or carry: no snippet shows.
TEST(Snippets, DataThatIsNoListReadsEmpty)
{
    // The first value does not parse at all. The second is a single, well-formed snippet object
    // rather than an array of them.
    const QByteArray cases[] = {
        "not json",
        R"({"id":"8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C52","trigger":"a","text":"b"})",
    };
    for (const QByteArray &stored : cases) {
        Prefs::d().setValue(QStringLiteral("snippets"), stored);
        EXPECT_TRUE(Prefs::snippets().isEmpty()) << stored.toStdString();
    }
}

} // namespace
