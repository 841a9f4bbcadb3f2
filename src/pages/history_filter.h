#pragma once

#include "store/dictation.h"

#include <QList>
#include <QString>

namespace history_filter {

// The entries of `history` (kept in order) whose text holds `query`, case ignored; all of
// them when `query` is empty. Only the text is searched, and the query is used as typed,
// blanks included.
QList<Dictation> filter(const QList<Dictation> &history, const QString &query);

} // namespace history_filter
