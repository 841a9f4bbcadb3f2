#pragma once

#include <QUrl>

// Pages of the product's web site that the sign-in form links to.
class AppLinks {
public:
    AppLinks() = delete;

    // Account creation: "inscription/".
    static const QUrl &signup();
    // The sign-in page at its forgotten-password anchor: "connexion/#oubli".
    static const QUrl &forgotPassword();
};
