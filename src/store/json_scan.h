#pragma once

#include <QByteArrayView>

#include <functional>

// JSON values found by their structure alone, without building them: how far one value
// reaches, and which whole objects a damaged file of records still holds. Containers, members,
// commas and where each string ends are checked; what a string or a number holds is left to
// whoever decodes the value (its escapes, its bytes as UTF-8, its digits), so that no record a
// decoder would accept is refused here.
namespace json_scan {

// Just past the one value that begins at `begin` (after blanks), or nullptr when the text from
// there is not one whole value. Nesting is followed on the heap, never by recursion: any depth
// a file holds is read, and hostile nesting cannot exhaust the stack.
const char *valueEnd(const char *begin, const char *end);

// Hands `take`, in file order, the text of every whole object of `text` that lies in no other
// whole object: the records a file of records still holds wherever it is damaged. A whole object
// is read past as one, whether `take` could use it or not; where the text stops reading as an
// object, the search goes on from the next '{', so a record cut short or holding something no
// JSON holds does not take the whole records after it along.
void forEachWholeObject(QByteArrayView text, const std::function<void(QByteArrayView object)> &take);

} // namespace json_scan
