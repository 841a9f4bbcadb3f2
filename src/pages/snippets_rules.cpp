/*
 * Holds the snippet editing rules apart from any view: trimming, the add check, building a
 * snippet, list updates, the fixed ideas and quoting. The list functions take their list by value
 * and return the result, so the caller's list changes only when it stores what they return.
 */
#include "pages/snippets_rules.h"

#include <algorithm>

namespace snippets {

bool isTriggerSpace(QChar c)
{
    // Separator_Space covers the plain space, the no-break space and the other Zs characters. A
    // line break is a control character, so a trigger such as "abc\n" keeps its break.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimTrigger(const QString &trigger)
{
    qsizetype start = 0;
    qsizetype end = trigger.size();
    // The two scans stop when they meet, so an all-space trigger such as " \t " ends with start ==
    // end and gives "".
    while (start < end && isTriggerSpace(trigger.at(start)))
        ++start;
    while (end > start && isTriggerSpace(trigger.at(end - 1)))
        --end;
    return trigger.mid(start, end - start);
}

bool canAdd(const QString &trigger, const QString &text)
{
    return !trimTrigger(trigger).isEmpty() && !text.isEmpty();
}

std::optional<Snippet> fromForm(const QString &trigger, const QString &text)
{
    if (!canAdd(trigger, text))
        return std::nullopt;
    return Snippet::make(trimTrigger(trigger), text);
}

QList<Snippet> withAdded(QList<Snippet> list, const Snippet &snippet)
{
    list.prepend(snippet);
    return list;
}

QList<Snippet> withRemoved(QList<Snippet> list, const QUuid &id)
{
    // removeIf drops every match, so all entries sharing that id go at once.
    list.removeIf([&id](const Snippet &s) { return s.id == id; });
    return list;
}

const QList<Idea> &ideas()
{
    static const QList<Idea> list{
        {QStringLiteral("mon adresse"), QStringLiteral("12 rue des Lilas, 75011 Paris")},
        {QStringLiteral("mon lien de rendez-vous"),
            QStringLiteral("Choisis un créneau ici : https://agenda.exemple.fr/rendez-vous")},
        {QStringLiteral("réponse absence"),
            QStringLiteral("Merci pour ton message. Je ne suis pas là cette semaine, je te "
                           "réponds lundi.")},
        {QStringLiteral("ma signature"), QStringLiteral("Bonne journée, Camille Martin")},
    };
    return list;
}

QString quotedTrigger(const QString &trigger)
{
    return QStringLiteral("« ") % trigger % QStringLiteral(" »");
}

} // namespace snippets
