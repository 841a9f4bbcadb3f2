#pragma once

#include <QByteArrayView>
#include <QJsonObject>

namespace store {

// The members of a damaged JSON object text that read whole: each `"key": value` between the
// object's top-level commas is read on its own, so one bad byte, a broken escape or a value
// nested too deep costs that member alone. A text cut short keeps the members before the cut,
// and the last one only when its value closed itself (a string, list or object: a number at
// the cut may have lost digits). A text that does not begin with `{` gives nothing.
// The scan keeps one nesting counter, never a stack, so no depth can exhaust it.
QJsonObject wholeMembers(QByteArrayView text);

} // namespace store
