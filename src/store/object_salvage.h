#pragma once

#include <QByteArrayView>
#include <QJsonObject>

namespace store {

// The members of a damaged JSON object text that read whole, so that one bad byte, a broken
// escape or a value nested too deep costs the member that holds it (or, when it falls between
// two members, those two) and never the others. A member is kept only where it stands at the
// top level of the object: a key nested inside a damaged value never becomes a member.
//
// - Laid out one member a line (as the settings writer, `jq .` or an editor lays it out, with
//   any indentation of spaces or tabs), the lines that begin with the members' own indentation
//   and a key tell where each member begins, whatever a stray quote or bracket does to the
//   nesting, and each member is read on its own. That indentation is the first member's line's
//   and the last indented line's; where a damaged byte makes them differ, the one other lines
//   share. A nested member is indented further; one whose line lost a tab is told by the value
//   left open on the lines before it and the line closing that value after it.
// - Otherwise the members are read in turn from the opening brace; after one that does not
//   read, the reading goes on from the next place where members that read whole run to the
//   object's closing brace at the end of the text, trying each possible start in turn but an
//   escaped quote. A key met by a read that failed is never such a start (it lies inside a
//   value, or in an object the text was cut short after), which keeps the search linear on
//   hostile input.
//
// Without the layout, a closing brace lost or added inside a value cannot always be told from
// the object's own: a value may then take the members after it along, and the members read
// after an object value are dropped when a closing brace ends the reading before another
// closing brace further on, since they may be that object's own. A closing brace with none
// after it is the object's own: what follows it (the zeros a crash leaves, a stray byte) lies
// outside the object and costs no member.
//
// A text cut short keeps the members before the cut, and the last one only when its value
// closed itself (a string, list or object: a number at the cut may have lost digits).
// Nesting is followed on the heap, never by recursion.
QJsonObject wholeMembers(QByteArrayView text);

} // namespace store
