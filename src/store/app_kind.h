#pragma once

#include <QString>

#include <array>
#include <optional>

// The kind of application that receives a dictation; it picks the writing style.
enum class AppKind { messages, email, other };

namespace app_kind {

inline constexpr std::array<AppKind, 3> allCases{AppKind::messages, AppKind::email, AppKind::other};

QString rawValue(AppKind kind);
// Exact match of the raw value ("Email" is not "email").
std::optional<AppKind> fromRawValue(const QString &raw);

// Classifies by application id (macOS bundle id or lower-case Linux desktop-file id) and,
// for browsers, by the window title.
AppKind of(const std::optional<QString> &appId, const std::optional<QString> &windowTitle);

} // namespace app_kind
