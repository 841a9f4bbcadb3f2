// --meetingtest run as the real program with a signed-in user against a relay on 127.0.0.1
// scripted like the hosted one: two recordings become a printed meeting, and the copies it
// made in the meetings folder are gone afterwards.
#include "parlio_process.h"
#include "relay_path.h"
#include "support/printers.h"

#include "fakes/fake_backend.h"

#include "account/session_store.h"
#include "account/stored_session.h"
#include "platform/wav_pcm.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using checks_test::relayPath;
using checks_test::runParlio;
using loopback_http::HttpAnswer;
using loopback_http::HttpRequest;

namespace {

// Builds one segment in the relay's answer shape: "debut" and "fin" are the start and end in
// seconds, and "texte" is the spoken text.
QJsonObject segment(double start, double end, const QString &text)
{
    return {{QStringLiteral("debut"), start}, {QStringLiteral("fin"), end}, {QStringLiteral("texte"), text}};
}

// Wraps the segments in a 200 JSON answer whose whole-text field is only an ellipsis placeholder,
// so the timing and wording come from the segments alone.
HttpAnswer timed(const QJsonArray &segments)
{
    return HttpAnswer::json(200,
        QJsonObject{{QStringLiteral("texte"), QStringLiteral("…")}, {QStringLiteral("segments"), segments}});
}

// `seconds` of a tone, 16 kHz mono.
void writeWav(const QString &path, double seconds)
{
    // Holds 16-bit mono samples; ten seconds gives 160000 samples, or 320000 bytes.
    QByteArray pcm;
    for (int i = 0; i < int(seconds * 16000); ++i) {
        // Each sample is sin(i × 0.06) at 30 % of full scale, rounded: the peak is about 0.3 ×
        // 32767 ≈ 9830.
        const auto value = qint16(std::lround(std::sin(i * 0.06) * 0.3 * 32767));
        // Appends the two bytes of the sample in the host's byte order.
        pcm.append(reinterpret_cast<const char *>(&value), 2);
    }
    QFile file(path);
    // A failed open returns from this helper only, and no file is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Wraps the PCM in a WAV header for 16000 Hz and one channel.
    file.write(platform::wavPcmFile({16000, 1, pcm}));
}

QByteArray goldenText(const QString &name)
{
    // PARLIO_CHECKS_GOLDEN is a folder given at build time. A missing file yields a placeholder
    // text, so the comparison fails with a visible difference rather than an empty string.
    QFile file(QStringLiteral(PARLIO_CHECKS_GOLDEN "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("(no golden file)");
}

class MeetingCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A signed-in user whose session expires 3600 s (one hour) after now, written where
        // SessionStore looks before the program starts.
        StoredSession session{QStringLiteral("A1"), QStringLiteral("R1"),
            QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("ana@example.org"),
            QStringLiteral("u1"), QStringLiteral("Ana")};
        QFile file(SessionStore::file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is limited to its owner before the tokens are written into it.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(QJsonDocument(session.toJson(true)).toJson());
        file.close();

        // Tells the relay calls apart by up to 80 bytes of the multipart body from `filename="`
        // on. A name with -micro.m4a or -son.m4a gets a transcript, and any other request gets the
        // summary answer.
        backend.setHandler(relayPath, [](const HttpRequest &request) {
            const QByteArray name = request.body.mid(request.body.indexOf("filename=\""), 80);
            // Segments are given out of time order, and both recordings have one starting at 7.5
            // s.
            if (name.contains("-micro.m4a"))
                return timed({segment(7.5, 9, QStringLiteral("Je m'occupe du devis.")),
                    segment(1, 2, QStringLiteral("Salut à tous."))});
            if (name.contains("-son.m4a"))
                return timed({segment(3, 5, QStringLiteral("On valide le budget ?")),
                    segment(7.5, 8, QStringLiteral("Parfait, merci."))});
            // The summary's "texte" is itself a JSON string holding the title, summary, decisions
            // and actions.
            return HttpAnswer::json(200,
                QJsonObject{{QStringLiteral("texte"),
                    QStringLiteral(
                        R"({"titre":"Budget du trimestre","resume":["Le budget est validé."],)"
                        R"("decisions":["Budget validé"],"actions":[{"qui":"Toi","quoi":"Envoyer le devis"}]})")}});
        });
        // Points the program at the fake backend; the model hub goes to port 9 on loopback and
        // D-Bus to a socket path that does not exist.
        environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), backend.url().toString());
        environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-publique-de-test"));
        environment.insert(QStringLiteral("PARLIO_MODEL_HUB"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/parlio-bus"));
        // HOME comes from the test's own environment; the recordings are written there.
        home = QDir(qEnvironmentVariable("HOME"));
    }

    // What the meetings folder holds after the run.
    static QStringList meetingsFolder()
    {
        // Only files are listed, so an empty list means that no copy remains in Parlio/reunions
        // under XDG_DATA_HOME.
        return QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio/reunions"))
            .entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // The lines from the status on, its time replaced by "<t>".
    static QString printed(const checks_test::ProgramRun &run)
    {
        QStringList lines = run.lines();
        // Drops everything printed before the first status line; if there is none, the result is
        // just "\n".
        while (!lines.isEmpty() && !lines.first().startsWith(QStringLiteral("STATUT ")))
            lines.removeFirst();
        // Matches the elapsed time with exactly one decimal. For example, "STATUT failed en 12.3 s
        // · …" becomes "STATUT failed en <t> s · …", which keeps the golden text stable.
        static const QRegularExpression time(QStringLiteral(R"(^(STATUT \S+ en )\d+\.\d( s · ))"));
        if (!lines.isEmpty())
            lines.first().replace(time, QStringLiteral("\\1<t>\\2"));
        return lines.join(u'\n') + u'\n';
    }

    fakes::FakeBackend backend;
    QProcessEnvironment environment;
    QDir home;
};

TEST_F(MeetingCheck, PrintsTheMeetingTheTwoRecordingsGive)
{
    // Two ten-second tones stand for the microphone and the other side of the meeting.
    writeWav(home.filePath(QStringLiteral("micro.wav")), 10);
    writeWav(home.filePath(QStringLiteral("autres.wav")), 10);
    const auto run = runParlio({QStringLiteral("--meetingtest"), home.filePath(QStringLiteral("micro.wav")),
                                   home.filePath(QStringLiteral("autres.wav"))},
        environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(printed(run), QString::fromUtf8(goldenText(QStringLiteral("meetingtest.txt"))));
    EXPECT_TRUE(meetingsFolder().isEmpty()) << meetingsFolder().join(u' ').toStdString();
    // Three relay calls: one per recording, plus one that falls to the handler's summary branch.
    EXPECT_EQ(backend.count(relayPath), 3);
}

TEST_F(MeetingCheck, TwoMissingFilesStillPrintTheStatusAndEndWithZero)
{
    // Neither file exists. The program still exits 0 with a status line and an empty title, and it
    // never calls the relay.
    const auto run = runParlio({QStringLiteral("--meetingtest"), QStringLiteral("absent-micro.m4a"),
                                   QStringLiteral("absent-son.m4a")},
        environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        printed(run), QStringLiteral("STATUT failed en <t> s · Rien entendu pendant la réunion.\nTITRE \n"));
    EXPECT_TRUE(meetingsFolder().isEmpty()) << meetingsFolder().join(u' ').toStdString();
    EXPECT_EQ(backend.count(relayPath), 0);
}

} // namespace
