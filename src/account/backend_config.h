#pragma once

#include <QByteArray>
#include <QUrl>

// Where the hosted backend lives and the publishable key that every request carries.
struct BackendConfig {
    // The base address; invalid when none is configured or the configured one was refused.
    QUrl url;
    QByteArray key;

    // The build's defaults, each overridden by the environment variable of the same name
    // (PARLIO_BACKEND_URL, PARLIO_BACKEND_KEY) when that is set and not empty.
    static BackendConfig fromEnvironment();

    // A base address is accepted when it is HTTPS, or plain HTTP to this machine
    // (127.0.0.0/8, ::1, "localhost"). Anything else would send the tokens in clear.
    static bool acceptable(const QUrl &url);
};
