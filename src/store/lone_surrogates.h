#pragma once

#include <QString>

// Half of a surrogate pair without its other half: text that UTF-8 cannot hold, which the
// readers of Parlio's files give back as the replacement character. Writers put that character
// in its place themselves, so that what they write reads back as it was written.
namespace lone_surrogates {

inline constexpr char16_t replacement = u'\uFFFD';

// `text` with each lone surrogate made the replacement character.
QString replaced(const QString &text);

} // namespace lone_surrogates
