#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The word lists of the command detection, every word in the normalised form of
// `TextRules::normalize()` (lower case, no accents, single blanks).
namespace transformer_words {

const QSet<QString> &imperatives();
const QSet<QString> &infinitives();
// Imperatives that cannot be read as anything else after "ça".
const QSet<QString> &unambiguous();
// Words after "réponds" that make a reply, which may be long.
const QSet<QString> &replyTargets();

// In the order they are looked for.
const QStringList &politeEndings();
// The 10 polite lead-ins followed by the 6 neutral ones.
const QStringList &leadIns();
qsizetype politeLeadInCount();
const QStringList &looseOpenings();
const QStringList &fixedOpenings();

} // namespace transformer_words
