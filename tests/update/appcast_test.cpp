#include "update/appcast.h"
#include "update/release_notes.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel>
  <title>Parlio</title>
  <item>
    <title>Parlio 1.4.0</title>
    <sparkle:shortVersionString>1.4.0</sparkle:shortVersionString>
    <sparkle:criticalUpdate sparkle:version="1.4.0"/>
    <description><![CDATA[<ul><li>Plus rapide</li></ul>]]></description>
    <link>https://parlio.fr/telecharger</link>
  </item>
  <item>
    <title>Parlio 1.10.2</title>
    <enclosure url="https://parlio.fr/parlio-1.10.2.tar.gz" sparkle:shortVersionString="1.10.2" length="1"/>
  </item>
  <item>
    <title>Sans version</title>
    <link>https://parlio.fr/</link>
  </item>
  <item>
    <sparkle:shortVersionString>1.2</sparkle:shortVersionString>
    <link>file:///usr/bin/xterm</link>
  </item>
</channel>
</rss>)";

TEST(Appcast, ReadsVersionNotesCriticalFlagAndPageOfEachItem)
{
    const QList<FeedItem> items = appcast::parse(feed).value_or(QList<FeedItem>());
    ASSERT_EQ(items.size(), 3); // the item without a version is skipped
    EXPECT_EQ(items[0].displayVersion, u"1.4.0");
    EXPECT_TRUE(items[0].critical);
    EXPECT_EQ(items[0].notes, std::optional<QString>(QStringLiteral("<ul><li>Plus rapide</li></ul>")));
    EXPECT_EQ(items[0].page, QUrl(QStringLiteral("https://parlio.fr/telecharger")));
    // The version may ride on the enclosure, whose address is then the page.
    EXPECT_EQ(items[1].displayVersion, u"1.10.2");
    EXPECT_FALSE(items[1].critical);
    EXPECT_FALSE(items[1].notes.has_value());
    EXPECT_EQ(items[1].page, QUrl(QStringLiteral("https://parlio.fr/parlio-1.10.2.tar.gz")));
    // A page the browser would not open as a web page is dropped.
    EXPECT_EQ(items[2].displayVersion, u"1.2");
    EXPECT_FALSE(items[2].page.isValid());
}

// A feed with no release reads as an empty list: nothing newer.
TEST(Appcast, AFeedWithoutItemsReadsAsNoRelease)
{
    const std::optional<QList<FeedItem>> items = appcast::parse(R"(<?xml version="1.0"?>
<rss version="2.0"><channel><title>Parlio</title></channel></rss>)");
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(items->isEmpty());
}

// Release notes written as XHTML elements rather than as escaped text: a well-formed feed,
// which reads whole, each item's notes the same HTML fragment as the escaped form gives, and
// the link's address found inside its markup.
TEST(Appcast, WellFormedFeedReadsWhateverMarkupItsItemsHold)
{
    const std::optional<QList<FeedItem>> items = appcast::parse(
        R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"
     xmlns:h="http://www.w3.org/1999/xhtml">
<channel>
  <title>Parlio</title>
  <item>
    <title>Parlio 1.3.0</title>
    <sparkle:shortVersionString>1.3.0</sparkle:shortVersionString>
    <description><h2>Nouveautés</h2><ul>
      <li>Dictée <b>plus rapide</b></li>
      <li class="fix">R&amp;D : le micro &lt;USB&gt; revient<br/> seul</li>
    </ul></description>
    <link><a href="https://parlio.fr/1.3.0">https://parlio.fr/telecharger/1.3.0</a></link>
  </item>
  <item>
    <sparkle:shortVersionString>1.2.1</sparkle:shortVersionString>
    <sparkle:criticalUpdate/>
    <description><h:div><!-- notes --><h:ul><h:li>Correctif</h:li></h:ul></h:div></description>
    <link>https://parlio.fr/telecharger/<span>1.2.1</span></link>
  </item>
</channel>
</rss>)");
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 2);
    const FeedItem &newer = items->at(0);
    EXPECT_EQ(newer.displayVersion, u"1.3.0");
    EXPECT_FALSE(newer.critical);
    EXPECT_EQ(newer.page, QUrl(QStringLiteral("https://parlio.fr/telecharger/1.3.0")));
    EXPECT_EQ(UpdatePopupView::highlights(newer.notes, 3),
        QStringList(
            {QStringLiteral("Dictée plus rapide"), QStringLiteral("R&D : le micro <USB> revient seul")}));
    const FeedItem &fix = items->at(1);
    EXPECT_EQ(fix.displayVersion, u"1.2.1");
    EXPECT_TRUE(fix.critical);
    EXPECT_EQ(fix.page, QUrl(QStringLiteral("https://parlio.fr/telecharger/1.2.1")));
    EXPECT_EQ(UpdatePopupView::highlights(fix.notes, 3), QStringList({QStringLiteral("Correctif")}));
}

struct NotesForm {
    const char *label;
    QByteArray description;
};

class WellFormedFeedReadsNotes : public testing::TestWithParam<NotesForm> { };

// However a feed writes one set of notes, the item carries the same HTML fragment.
TEST_P(WellFormedFeedReadsNotes, AsTheSameHtmlFragment)
{
    const QList<FeedItem> items = appcast::parse(
        QByteArrayLiteral(
            R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>
<sparkle:shortVersionString>1.3.0</sparkle:shortVersionString><description>)")
        + GetParam().description + QByteArrayLiteral("</description></item></channel></rss>"))
                                      .value_or(QList<FeedItem>());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].notes,
        std::optional<QString>(QStringLiteral(R"(<p title="a &quot;b&quot;">Ça &amp; là<br/>ici</p>)")));
}

INSTANTIATE_TEST_SUITE_P(Forms, WellFormedFeedReadsNotes,
    testing::Values(NotesForm{"InCdata", R"(<![CDATA[<p title="a &quot;b&quot;">Ça &amp; là<br/>ici</p>]]>)"},
        NotesForm{
            "Escaped", R"(&lt;p title="a &amp;quot;b&amp;quot;"&gt;Ça &amp;amp; là&lt;br/&gt;ici&lt;/p&gt;)"},
        NotesForm{"AsElements", R"(<p title='a "b"'>Ça &amp; là<br/>ici</p>)"},
        // Namespaced XHTML, with a comment and an empty element written in two tags.
        NotesForm{"AsNamespacedElements",
            R"(<x:p xmlns:x="http://www.w3.org/1999/xhtml" title="a &quot;b&quot;">Ça &amp;<!-- et --> là<x:br></x:br>ici</x:p>)"}),
    [](const auto &info) { return std::string(info.param.label); });

struct DamagedFeedCase {
    const char *label;
    QByteArray bytes;
};

class DamagedFeed : public testing::TestWithParam<DamagedFeedCase> { };

// Bytes that are not a whole feed do not read at all, which is not the same as a feed with
// nothing newer: even the items read whole before a fault are not believed, since what came
// after it is unknown.
TEST_P(DamagedFeed, DoesNotReadAtAll)
{
    EXPECT_FALSE(appcast::parse(GetParam().bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(Bytes, DamagedFeed,
    testing::Values(DamagedFeedCase{"NotXml", "pas du tout du XML"}, DamagedFeedCase{"Empty", ""},
        DamagedFeedCase{"AnErrorPage", "<html><body>Erreur 500</body></html>"},
        // Cut after its first item, which is whole.
        DamagedFeedCase{"CutShort", feed.left(feed.indexOf("</item>") + 7)},
        // A bare "&" inside the second item: the first is whole, the second loses its flag
        // and its page.
        DamagedFeedCase{"BrokenInside",
            R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
  <item><sparkle:shortVersionString>1.3.0</sparkle:shortVersionString><link>https://parlio.fr/1.3</link></item>
  <item>
    <sparkle:shortVersionString>2.0.0</sparkle:shortVersionString>
    <description>R&D</description>
    <sparkle:criticalUpdate/>
    <link>https://parlio.fr/2.0</link>
  </item>
</channel></rss>)"}),
    [](const auto &info) { return std::string(info.param.label); });

// The page is handed to the browser: only secure pages, and plain http on this machine.
TEST(Appcast, OnlySecureReleasePagesAreKept)
{
    const auto pageOf = [](const char *link) {
        const QByteArray xml
            = QByteArrayLiteral(
                  R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>
<sparkle:shortVersionString>1.3</sparkle:shortVersionString><link>)")
            + link + QByteArrayLiteral("</link></item></channel></rss>");
        const QList<FeedItem> items = appcast::parse(xml).value_or(QList<FeedItem>());
        return items.isEmpty() ? QUrl() : items.first().page;
    };
    EXPECT_EQ(pageOf("https://parlio.fr/t"), QUrl(QStringLiteral("https://parlio.fr/t")));
    EXPECT_FALSE(pageOf("http://parlio.fr/t").isValid());
    EXPECT_EQ(pageOf("http://127.0.0.1:8080/t"), QUrl(QStringLiteral("http://127.0.0.1:8080/t")));
    EXPECT_FALSE(pageOf("ftp://parlio.fr/t").isValid());
}

TEST(Appcast, NewestAfterComparesNumberByNumber)
{
    const QList<FeedItem> items = appcast::parse(feed).value_or(QList<FeedItem>());
    // 1.10.2 is newer than 1.4.0 although it sorts before it as text.
    EXPECT_EQ(appcast::newestAfter(items, QStringLiteral("1.3"))->displayVersion, u"1.10.2");
    EXPECT_FALSE(appcast::newestAfter(items, QStringLiteral("1.10.2")).has_value());
    EXPECT_FALSE(appcast::newestAfter(items, QStringLiteral("2.0")).has_value());
    EXPECT_EQ(appcast::compareVersions(QStringLiteral("1.2"), QStringLiteral("1.2.0")), 0);
    EXPECT_EQ(appcast::compareVersions(QStringLiteral("1.2.1"), QStringLiteral("1.2")), 1);
}

} // namespace
