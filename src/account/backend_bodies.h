#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The token answer of the sign-in, refresh and code-confirmation endpoints.
struct SessionBody {
    struct User {
        std::optional<QString> id;
        std::optional<QString> email;
        // "user_metadata"."prenom"
        std::optional<QString> firstName;
    };

    QString accessToken;
    QString refreshToken;
    std::optional<double> expiresIn;
    std::optional<User> user;

    // Both tokens must be present as strings. An optional key that is null counts as
    // absent; one of the wrong kind makes the answer undecodable.
    static std::optional<SessionBody> decode(const QByteArray &json);
};

// The error answer of the authentication service.
struct ErrorBody {
    // "error_code"; nothing when the answer is not such an object or lacks the key.
    static std::optional<QString> code(const QByteArray &json);
};
