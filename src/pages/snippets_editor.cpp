/*
 * Backs the snippets page. The list is read from the settings once at construction and turned into
 * QML rows on each read. After an add or a delete, store() replaces it whole, writes the settings
 * and signals itemsChanged. Each form field emits its own signal plus formChanged, which makes
 * canAdd re-evaluate.
 */
#include "pages/snippets_editor.h"

#include "pages/snippets_rules.h"
#include "store/prefs.h"

#include <QVariantMap>

namespace snippets {

namespace {

QVariantMap rowOf(const QString &id, const QString &trigger, const QString &text)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("trigger"), trigger},
        {QStringLiteral("quoted"), quotedTrigger(trigger)},
        {QStringLiteral("text"), text},
    };
}

} // namespace

SnippetsEditor::SnippetsEditor(QObject *parent)
    : QObject(parent)
    , items_(Prefs::snippets())
{
}

QVariantList SnippetsEditor::items() const
{
    QVariantList rows;
    // The row id is the snippet's UUID as text, which remove() turns back into a QUuid.
    for (const Snippet &snippet : items_)
        rows.append(rowOf(uuidText(snippet.id), snippet.trigger, snippet.text));
    return rows;
}

QVariantList SnippetsEditor::ideas()
{
    QVariantList rows;
    for (const Idea &idea : snippets::ideas())
        rows.append(rowOf(idea.trigger, idea.trigger, idea.text));
    return rows;
}

void SnippetsEditor::setTrigger(const QString &trigger)
{
    if (trigger_ == trigger)
        return;
    trigger_ = trigger;
    Q_EMIT triggerChanged();
    Q_EMIT formChanged();
}

void SnippetsEditor::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    Q_EMIT textChanged();
    Q_EMIT formChanged();
}

bool SnippetsEditor::canAdd() const
{
    return snippets::canAdd(trigger_, text_);
}

void SnippetsEditor::add()
{
    const std::optional<Snippet> snippet = fromForm(trigger_, text_);
    if (!snippet)
        return;
    store(withAdded(items_, *snippet));
    // The form is emptied only after a successful store; each setter signals, so canAdd turns
    // false.
    setTrigger(QString());
    setText(QString());
}

void SnippetsEditor::remove(const QString &idText)
{
    const QUuid id(idText);
    // Text that does not parse as a UUID gives a null id, and then nothing is removed or stored.
    if (id.isNull())
        return;
    store(withRemoved(items_, id));
}

void SnippetsEditor::takeIdea(int index)
{
    const QList<Idea> &list = snippets::ideas();
    // An index from QML outside the ideas is ignored.
    if (index < 0 || index >= list.size())
        return;
    setTrigger(list.at(index).trigger);
    setText(list.at(index).text);
}

void SnippetsEditor::store(QList<Snippet> items)
{
    items_ = std::move(items);
    Prefs::setSnippets(items_);
    Q_EMIT itemsChanged();
}

} // namespace snippets
