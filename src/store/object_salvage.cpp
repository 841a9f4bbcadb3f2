#include "store/object_salvage.h"

#include <QByteArray>
#include <QJsonDocument>

namespace store {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One member read as an object of its own: the JSON reader checks its key, escapes, UTF-8 and
// depth. An empty member (a trailing comma, an empty object) adds nothing.
void keepMember(QByteArrayView member, QJsonObject &kept)
{
    QByteArray alone;
    alone.reserve(member.size() + 2);
    alone.append('{').append(member).append('}');
    const QJsonObject object = QJsonDocument::fromJson(alone).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        kept.insert(it.key(), it.value());
}

// The member the text ends inside: whole only when its value ended with its own closing
// character, which a number or a word (true, null…) lacks.
bool closedItself(QByteArrayView member)
{
    qsizetype end = member.size();
    while (end > 0 && isBlank(member[end - 1]))
        --end;
    if (end == 0)
        return false;
    const char last = member[end - 1];
    return last == '"' || last == '}' || last == ']';
}

} // namespace

QJsonObject wholeMembers(QByteArrayView text)
{
    QJsonObject kept;
    qsizetype at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at == text.size() || text[at] != '{')
        return kept;
    qsizetype memberStart = ++at;
    qsizetype depth = 0; // of lists and objects inside the current member
    bool inString = false;
    bool escaped = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case ']':
            // A stray closing bracket damages its member only: reading the member refuses it.
            if (depth > 0)
                --depth;
            break;
        case '}':
            if (depth > 0) {
                --depth;
                break;
            }
            keepMember(text.sliced(memberStart, at - memberStart), kept);
            return kept; // the object's end: what follows is not the settings'
        case ',':
            if (depth == 0) {
                keepMember(text.sliced(memberStart, at - memberStart), kept);
                memberStart = at + 1;
            }
            break;
        default:
            break;
        }
    }
    // Cut short: the member under way is whole only when nothing of it can be missing.
    const QByteArrayView last = text.sliced(memberStart);
    if (!inString && depth == 0 && closedItself(last))
        keepMember(last, kept);
    return kept;
}

} // namespace store
