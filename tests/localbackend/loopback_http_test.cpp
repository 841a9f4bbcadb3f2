// The server's peer check (only this machine's loopback passes) and its reading of the
// multipart form that the relay client sends.
#include "audio/relay/relay.h"
#include "loopback_http/loopback_peer.h"
#include "loopback_http/multipart_form.h"

#include <gtest/gtest.h>

TEST(LoopbackPeer, OnlyLoopbackAddressesPass)
{
    const struct {
        const char *address;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"10.0.0.1", false},
        {"192.168.1.20", false},
        {"128.0.0.1", false},
        {"0.0.0.0", false},
        {"::", false},
        {"::ffff:10.0.0.1", false},
        {"fe80::1", false},
        {"2001:db8::1", false},
        {"", false},
        {"localhost", false},
        {"127.0.0.1 ", false},
    };
    for (const auto &one : cases)
        EXPECT_EQ(loopback_http::isLoopbackPeer(one.address), one.loopback) << one.address;
}

// The body is built by Relay::multipartBody, so client and server must agree on the form: each
// value comes back as text under its field name, with the flag true as "1".
TEST(MultipartForm, ReadsTheRelayClientsFormFieldByField)
{
    // Binary audio bytes, CR LF and a dash line inside the file must come back as they were.
    const QByteArray audio("\x00\x01\r\n--nimbo\r\n\xff", 14);
    const QByteArray boundary = "nimbo-0B6A8C3E-2D4F-4A1B-9C8D-7E6F5A4B3C2D";
    const RelayAudio sent{
        audio, QStringLiteral("parlio.m4a"), 3, QStringLiteral("fr"), QStringLiteral("Zoé, Nimbo"), true};

    const auto fields = loopback_http::parseMultipartForm(
        "multipart/form-data; boundary=" + boundary, Relay::multipartBody(boundary, sent));

    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at(QStringLiteral("fichier")), audio);
    EXPECT_EQ(fields->at(QStringLiteral("secondes")), "3");
    EXPECT_EQ(fields->at(QStringLiteral("langue")), "fr");
    // Compared after UTF-8 decoding, so the accented letter must come through byte for byte.
    EXPECT_EQ(QString::fromUtf8(fields->at(QStringLiteral("vocabulaire"))), QStringLiteral("Zoé, Nimbo"));
    EXPECT_EQ(fields->at(QStringLiteral("horodatage")), "1");
    EXPECT_EQ(fields->at(QStringLiteral("app")), "parlio");
}

TEST(MultipartForm, RefusesWhatIsNotAWellFormedForm)
{
    // The smallest readable form. Each refused case below drops one piece of it: the multipart
    // type, the boundary, the closing delimiter, the part's name, or any delimiter at all.
    const QByteArray good = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--b--";
    const struct {
        QByteArray type;
        QByteArray body;
        bool readable;
    } cases[] = {
        {"multipart/form-data; boundary=b", good, true},
        {"multipart/form-data; boundary=\"b\"", good, true},
        {"application/json", good, false},
        {"multipart/form-data", good, false},
        {"multipart/form-data; boundary=b", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx",
            false},
        {"multipart/form-data; boundary=b", "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n--b--", false},
        {"multipart/form-data; boundary=b", "nothing here", false},
    };
    for (const auto &one : cases)
        EXPECT_EQ(loopback_http::parseMultipartForm(one.type, one.body).has_value(), one.readable)
            << one.body.constData();
}
