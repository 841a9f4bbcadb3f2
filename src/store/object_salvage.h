#pragma once

#include <QByteArrayView>
#include <QJsonObject>

namespace store {

// The members of a damaged JSON object text that read whole, so that one bad byte, a broken
// escape or a value nested too deep costs the member that holds it (or, when it falls between
// two members, those two) and never the others. A member is kept only where it stands at the
// top level of the object: a key nested inside a damaged value never becomes a member.
//
// - Laid out as the settings writer lays it out (each member on its own line, indented by
//   four spaces, starting with its key: Qt's indented JSON), the lines tell where each member
//   begins, whatever a stray quote or bracket does to the nesting, and each member is read on
//   its own.
// - Otherwise the members are read in turn from the opening brace; after one that does not
//   read, the reading goes on from the next place where members that read whole run to the
//   object's closing brace at the end of the text, trying each possible start in turn. A key
//   met by a read that failed is never such a start (it lies inside a value, or in an object
//   the text was cut short after), which keeps the search linear on hostile input.
//
// Without the layout, a closing brace lost or added inside a value cannot always be told from
// the object's own: the value may then take the members after it along, or leave a member of
// its own at the top level (a brace in place of the last digit of a nested number, then a
// comma). The settings writer always lays its files out.
//
// A text cut short keeps the members before the cut, and the last one only when its value
// closed itself (a string, list or object: a number at the cut may have lost digits).
// Nesting is followed on the heap, never by recursion.
QJsonObject wholeMembers(QByteArrayView text);

} // namespace store
