#pragma once

#include <QString>

// The six-digit code that confirms a new account, as typed or pasted by the user.
namespace confirmation_code {

constexpr int length = 6;

// The decimal digits of `typed`, in order, each turned into its ASCII digit: a code typed
// with full-width or other-script digits becomes the same code the backend sent. Blanks,
// hyphens, letters and other numeric signs (fractions, superscripts, Roman numerals) go.
QString digits(const QString &typed);

// What the code field keeps of its text: the digits above, cut to the first six.
QString fieldText(const QString &typed);

} // namespace confirmation_code
