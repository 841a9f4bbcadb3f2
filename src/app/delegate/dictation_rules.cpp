/*
 * Pure decisions for one dictation: each function maps the take's facts or measurements to a
 * label, threshold or yes/no, with no shared state, so callers may use them in any order.
 */
#include "app/delegate/dictation_rules.h"

#include <QStringList>

#include <algorithm>

namespace dictation {

QString badge(const BadgeFacts &facts)
{
    // A fallback note wins over every other badge, even when the note is empty.
    if (facts.fellBack)
        return facts.fallbackNote;
    QString shown;
    if (facts.selection)
        shown = QStringLiteral("Consigne");
    else if (!facts.target.isEmpty())
        shown = QStringLiteral("→ ") + facts.target.toUpper();
    else if (facts.whisper)
        shown = QStringLiteral("Chut");
    // Hands-free shows only when nothing else claimed the badge: whisper plus hands-free shows
    // "Chut".
    if (facts.handsFree && shown.isEmpty())
        shown = QStringLiteral("Mains libres");
    return shown;
}

double silenceThreshold(bool whisper, bool usingChosenMic)
{
    if (whisper)
        return 0.02;
    return usingChosenMic ? 0.04 : 0.08;
}

double shownLevel(double level, bool whisper)
{
    const double gain = whisper ? 2.5 : 1.0;
    // Capped at 1: in whisper mode a level of 0.5 gives 1.25, shown as 1.
    return std::min(gain * level, 1.0);
}

bool keepsInterrupted(double seconds, double peak)
{
    return seconds > 1.2 && peak > 0.08;
}

QString noticeText(const QString &notice, bool toClipboard)
{
    if (!toClipboard)
        return notice;
    QString shown = notice;
    return shown.replace(QStringLiteral(" collé"), QStringLiteral(" copié"));
}

bool tooShortToDictate(const QString &text)
{
    // Empty pieces are skipped, so "a  b" counts 2 words; 8 or fewer is too short.
    return text.split(u' ', Qt::SkipEmptyParts).size() < 9;
}

HeldKey heldKeyOf(const HotkeyDef &key)
{
    if (key.kind != QStringLiteral("mod"))
        return HeldKey::notModifier;
    // Left and right Ctrl.
    if (key.keyCode == 59 || key.keyCode == 62)
        return HeldKey::control;
    return HeldKey::otherModifier;
}

} // namespace dictation
