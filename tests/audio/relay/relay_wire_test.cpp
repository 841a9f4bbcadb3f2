// What the relay client sends: the multipart form of an audio file and the JSON of a text
// request, byte for byte where it matters.
#include "relay_fixture.h"

#include "audio_files.h"

#include "account/device.h"

#include <QJsonObject>
#include <QRegularExpression>

using fakes::FakeRelay;
using std::chrono::seconds;

namespace {

// RelayWireTest adds nothing to RelayFixture. It groups the wire tests so that each one gets a
// fresh FakeRelay and the settings, account doubles and fixed machine id that are installed before
// every test.
class RelayWireTest : public RelayFixture { };

// This drives transcribe end to end and then inspects the one POST it made. The boundary is random
// on each attempt, so only its shape is checked against the pattern, while the body is compared
// with the golden file through FakeRelay::normalisedBody.
TEST_F(RelayWireTest, AudioRequestMatchesTheGoldenBody)
{
    // Not audio: its length cannot be read, so it is announced as one second.
    const QString file = test_audio::writeFile(QStringLiteral("parlio.m4a"), "AUDIO\r\nBYTES\x00\x01"_qba);
    relay->answer(FakeRelay::text(QStringLiteral("Bonjour")));

    const auto text
        = run(Relay::transcribe(file, QStringLiteral("fr"), QStringLiteral("Nimbo, Parlio"), seconds(5)));
    // The failure's message is streamed so that a refused request shows why. ASSERT stops the test
    // before the posts are read.
    ASSERT_TRUE(text.ok()) << text.failure().message().toStdString();
    EXPECT_EQ(text.value(), QStringLiteral("Bonjour"));

    const auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 1);
    const auto &sent = posts[0];
    EXPECT_EQ(sent.path, QStringLiteral("/functions/v1/nimbo-ia"));
    // Both header values come from the account doubles reset before each test: the publishable
    // key, and "A1" as the signed-in account's token.
    EXPECT_EQ(sent.header("apikey"), QByteArrayLiteral("publishable-test-key"));
    EXPECT_EQ(sent.header("Authorization"), QByteArrayLiteral("Bearer A1"));
    // The anchors ^ and $ allow nothing after the boundary. The boundary is "nimbo-" followed by
    // five groups of uppercase hex digits of 8, 4, 4, 4 and 12 characters.
    const QRegularExpression type(
        QStringLiteral("^multipart/form-data; "
                       "boundary=nimbo-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(type.match(QString::fromLatin1(sent.header("Content-Type"))).hasMatch())
        << sent.header("Content-Type").toStdString();
    EXPECT_EQ(
        FakeRelay::normalisedBody(sent), test_audio::golden(QStringLiteral("relay_audio_request.golden")));
}

// transcribeDetailed asks for timestamps, so this golden body holds "horodatage". It holds no
// "langue", because an empty QString is treated like no language (see the next test's second
// case).
TEST_F(RelayWireTest, TimedRequestWithoutLanguageMatchesTheGoldenBody)
{
    const QString file = test_audio::writeFile(QStringLiteral("piste.m4a"), "PISTE"_qba);
    // This scripts a timed answer with an empty list of segments; only the request is under test
    // here.
    relay->answer(FakeRelay::timed(QStringLiteral("Salut"), {}));
    ASSERT_TRUE(run(Relay::transcribeDetailed(file, QString(), QString(), seconds(5))).ok());
    ASSERT_EQ(relay->posts().size(), 1);
    EXPECT_EQ(FakeRelay::normalisedBody(relay->posts()[0]),
        test_audio::golden(QStringLiteral("relay_timed_request.golden")));
}

// audioRequest builds the call without any network. Each case lists the form part names in the
// order they appear in the body.
TEST_F(RelayWireTest, OptionalFieldsAppearOnlyWhenGivenAndKeepTheirOrder)
{
    struct Case {
        std::optional<QString> language;
        std::optional<QString> vocabulary;
        bool timestamps;
        QStringList fields;
    };
    const QStringList always{
        QStringLiteral("app"), QStringLiteral("device_hash"), QStringLiteral("secondes")};
    const QString file = QStringLiteral("fichier");
    // Walking the cases: nullopt and an empty string both leave the field out. The fixed fields
    // app, device_hash and secondes always lead. Whichever of langue, vocabulaire and horodatage
    // are set follow in that order, and fichier is always last.
    const QList<Case> cases{
        {std::nullopt, std::nullopt, false, always + QStringList{file}},
        {QString(), QString(), false, always + QStringList{file}},
        {QStringLiteral("fr"), QString(), false, always + QStringList{QStringLiteral("langue"), file}},
        {QString(), QStringLiteral("Nimbo"), true,
            always + QStringList{QStringLiteral("vocabulaire"), QStringLiteral("horodatage"), file}},
        {QStringLiteral("en"), QStringLiteral("Nimbo"), true,
            always
                + QStringList{QStringLiteral("langue"), QStringLiteral("vocabulaire"),
                    QStringLiteral("horodatage"), file}},
    };
    for (const Case &c : cases) {
        const RelayAudio audio{"x"_qba, QStringLiteral("a.m4a"), 1, c.language, c.vocabulary, c.timestamps};
        fakes::RecordedRequest request;
        const BackendCall call = Relay::audioRequest(QStringLiteral("T"), audio, seconds(30));
        // The recorded request gets the Content-Type so that FakeRelay::form can split the body on
        // the boundary it names.
        request.headers["content-type"]
            = call.request.header(QNetworkRequest::ContentTypeHeader).toByteArray();
        request.body = call.body;
        QStringList names;
        for (const auto &[name, value] : FakeRelay::form(request))
            names << name;
        // The expected list is joined into the message so that a failing case can be told apart.
        EXPECT_EQ(names, c.fields) << c.fields.join(u',').toStdString();
    }
}

// The announced value is the ceiling of frames / rate, with a floor of 1. For example, 32160 /
// 16000 = 2.01 gives 3, 32000 / 16000 = 2.0 gives 2, 0 frames gives 1, and 132301 / 44100 ≈
// 3.00002 gives 4.
TEST_F(RelayWireTest, SecondsAreTheDurationRoundedUpAndAtLeastOne)
{
    struct Case {
        qsizetype frames;
        int rate;
        QByteArray announced;
    };
    const QList<Case> cases{
        {3200, 16000, "1"}, // 0.2 s
        {32160, 16000, "3"}, // 2.01 s
        {32000, 16000, "2"}, // exactly 2 s
        {0, 16000, "1"}, // nothing heard
        {44100 * 3 + 1, 44100, "4"},
    };
    // One scripted answer serves every request of the loop; each iteration asserts its own
    // success.
    relay->answer(FakeRelay::text(QStringLiteral("ok")));
    for (const Case &c : cases) {
        const QString file = test_audio::writeWav(QStringLiteral("take.wav"), c.frames, c.rate);
        // Relay::duration reads the WAV's length, so it must equal frames / rate before any
        // rounding.
        EXPECT_NEAR(Relay::duration(file), static_cast<double>(c.frames) / c.rate, 1e-9);
        // Clearing here leaves posts() with only this iteration's request, so index 0 is the
        // current case.
        relay->server.clearRequests();
        ASSERT_TRUE(run(Relay::transcribe(file, std::nullopt, std::nullopt, seconds(5))).ok());
        ASSERT_EQ(relay->posts().size(), 1);
        EXPECT_EQ(FakeRelay::field(relay->posts()[0], QStringLiteral("secondes")), c.announced) << c.frames;
    }
    // A file that cannot be read gives a duration of 0, yet transcribe still announces at least 1.
    EXPECT_EQ(Relay::duration(QStringLiteral("/nonexistent/take.m4a")), 0);
}

// The recorder's AAC files: the encoder's priming frames and the last packet's padding are
// not the user's speech, and a take of exactly two seconds is announced as two.
TEST_F(RelayWireTest, RecordedTakesAnnounceTheFramesTheUserRecorded)
{
    struct Case {
        qsizetype frames;
        int rate;
        QByteArray announced;
    };
    // These are the same rule on encoded AAC: 8000 / 16000 = 0.5 gives 1, 48000 / 48000 = 1.0
    // gives 1, and 96480 / 48000 = 2.01 gives 3.
    const QList<Case> cases{
        {32000, 16000, "2"},
        {32160, 16000, "3"},
        {8000, 16000, "1"},
        {48000, 48000, "1"},
        {48000 * 2 + 480, 48000, "3"},
    };
    relay->answer(FakeRelay::text(QStringLiteral("ok")));
    for (const Case &c : cases) {
        const QString file = test_audio::writeM4a(QStringLiteral("take.m4a"), c.frames, c.rate);
        // An empty path means the M4A could not be written, and the checks after it would then
        // test nothing.
        ASSERT_FALSE(file.isEmpty());
        // The duration must equal the frames written, which shows that priming and padding are not
        // counted.
        EXPECT_NEAR(Relay::duration(file), static_cast<double>(c.frames) / c.rate, 1e-9) << c.frames;
        relay->server.clearRequests();
        ASSERT_TRUE(run(Relay::transcribe(file, std::nullopt, std::nullopt, seconds(5))).ok());
        ASSERT_EQ(relay->posts().size(), 1);
        EXPECT_EQ(FakeRelay::field(relay->posts()[0], QStringLiteral("secondes")), c.announced) << c.frames;
    }
}

TEST_F(RelayWireTest, FileNameIsTheLastPathComponentAndTheBytesFollowUnchanged)
{
    // The length is given explicitly because the literal starts with a NUL. The bytes hold CR LF
    // and a fake "--nimbo-" boundary to show that the content is not split or escaped.
    const QByteArray bytes("\x00\xff\r\n--nimbo-\r\n", 14);
    const QString file = test_audio::writeFile(QStringLiteral("parlio-morceau-1.m4a"), bytes);
    relay->answer(FakeRelay::text(QStringLiteral("ok")));
    ASSERT_TRUE(run(Relay::transcribe(file, std::nullopt, std::nullopt, seconds(5))).ok());
    const auto sent = relay->posts().value(0);
    // After the file bytes comes "\r\n--", the next delimiter. The part carries only the last path
    // component as its filename, and audio/mp4 as its type.
    const QByteArray part
        = "Content-Disposition: form-data; name=\"fichier\"; filename=\"parlio-morceau-1.m4a\"\r\n"
          "Content-Type: audio/mp4\r\n\r\n"_qba
        + bytes + "\r\n--";
    EXPECT_TRUE(sent.body.contains(part));
    // The fake boundary inside the bytes does not end the part, because the real boundary carries
    // a random suffix.
    EXPECT_EQ(FakeRelay::field(sent, QStringLiteral("fichier")), bytes);
}

// The file is streamed as the request goes out, never held whole: a track of several
// megabytes still arrives byte for byte as the form in memory would hold it, and the attempt
// with a renewed token sends it again from its first byte.
TEST_F(RelayWireTest, ALargeFileArrivesWholeOnEveryAttempt)
{
    // The pattern from (i * 7919) >> 5 keeps the bytes varied across the file. The 17 extra bytes
    // keep the size off a round number of mebibytes.
    QByteArray bytes(6 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919) >> 5);
    const QString file = test_audio::writeFile(QStringLiteral("reunion-micro.m4a"), bytes);
    // The first attempt is answered 401 and the second succeeds, so two posts are expected, the
    // second sent with a renewed token.
    relay->queue(FakeRelay::failure(401));
    relay->answer(FakeRelay::text(QStringLiteral("ok")));
    ASSERT_TRUE(run(Relay::transcribeDetailed(file, QStringLiteral("fr"), std::nullopt, seconds(30))).ok());

    const auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 2);
    // This is what each body must hold: the bytes, the file name, 1 announced (the bytes are not
    // readable audio), the language "fr" and timestamps on, as transcribeDetailed asks.
    const RelayAudio audio{
        bytes, QStringLiteral("reunion-micro.m4a"), 1, QStringLiteral("fr"), std::nullopt, true};
    for (const auto &sent : posts) {
        const QByteArray type = sent.header("Content-Type");
        // Each attempt has its own boundary, so it is read from that post's Content-Type; 9 is the
        // length of "boundary=".
        const QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
        // The declared Content-Length must match what actually arrived, for both attempts.
        EXPECT_EQ(sent.header("Content-Length").toLongLong(), sent.body.size());
        // EXPECT_TRUE on == is used instead of EXPECT_EQ so that a failure does not print two
        // bodies of several megabytes.
        EXPECT_TRUE(sent.body == Relay::multipartBody(boundary, audio))
            << "a body of " << sent.body.size() << " bytes";
    }
}

// The same inputs give different Content-Types, so the boundary is drawn again on every call, not
// derived from the audio.
TEST_F(RelayWireTest, EachAttemptDrawsANewBoundary)
{
    const RelayAudio audio{"x"_qba, QStringLiteral("a.m4a"), 1, std::nullopt, std::nullopt, false};
    const auto first = Relay::audioRequest(QStringLiteral("T"), audio, seconds(30));
    const auto second = Relay::audioRequest(QStringLiteral("T"), audio, seconds(30));
    EXPECT_NE(first.request.header(QNetworkRequest::ContentTypeHeader),
        second.request.header(QNetworkRequest::ContentTypeHeader));
}

// ask posts JSON. The optional keys json and effort appear only when set, and the same account
// headers are used as for audio.
TEST_F(RelayWireTest, TextRequestCarriesTheBodyAsJsonWithOptionalKeysOnlyWhenSet)
{
    relay->answer(FakeRelay::text(QStringLiteral("Réponse")));
    // The fields are, in order, the system text, the texte, the modele, then the optional json and
    // effort, matching the keys expected below.
    const RelayTextBody plain{QStringLiteral("Consignes"), QStringLiteral("<dictee>\nsalut\n</dictee>"),
        QStringLiteral("rapide"), std::nullopt, std::nullopt};
    const auto answer = run(Relay::ask(plain, seconds(5)));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), QStringLiteral("Réponse"));
    // A copy with both options set is compared with the first object plus those two keys.
    RelayTextBody full = plain;
    full.json = true;
    full.effort = QStringLiteral("low");
    ASSERT_TRUE(run(Relay::ask(full, seconds(5))).ok());

    const auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].header("Content-Type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(posts[0].header("Authorization"), QByteArrayLiteral("Bearer A1"));
    // device_hash is the same on each run because a fixed machine id is installed before every
    // test.
    const QJsonObject expected{
        {QStringLiteral("app"), QStringLiteral("parlio")},
        {QStringLiteral("device_hash"), Device::hash()},
        {QStringLiteral("system"), QStringLiteral("Consignes")},
        {QStringLiteral("texte"), QStringLiteral("<dictee>\nsalut\n</dictee>")},
        {QStringLiteral("modele"), QStringLiteral("rapide")},
    };
    // QJsonObject equality compares keys and values, not their order, so only the set of keys is
    // checked here.
    EXPECT_EQ(posts[0].json(), expected);
    QJsonObject withOptions = expected;
    withOptions.insert(QStringLiteral("json"), true);
    withOptions.insert(QStringLiteral("effort"), QStringLiteral("low"));
    EXPECT_EQ(posts[1].json(), withOptions);
}

} // namespace
