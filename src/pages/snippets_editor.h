#pragma once

#include "store/snippet.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace snippets {

// The snippets page's state: the user's list, read once from the settings when the page is
// made and written whole after each add and each delete, and the form's two fields.
//
//     SnippetsEditor { id: editor }
//     TextInput { text: editor.trigger; onTextEdited: editor.trigger = text }
//
// `items` and `ideas` are lists of {id, trigger, quoted, text} ("quoted" is the trigger
// between French quotation marks). Main thread only.
class SnippetsEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    // The count in decimal digits: the trailing text of the list's heading.
    Q_PROPERTY(QString countText READ countText NOTIFY itemsChanged)
    Q_PROPERTY(QString trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY formChanged)
    Q_PROPERTY(QVariantList ideas READ ideas CONSTANT)
public:
    explicit SnippetsEditor(QObject *parent = nullptr);

    const QList<Snippet> &snippets() const { return items_; }
    QVariantList items() const;
    int count() const { return static_cast<int>(items_.size()); }
    QString countText() const { return QString::number(count()); }
    QString trigger() const { return trigger_; }
    void setTrigger(const QString &trigger);
    QString text() const { return text_; }
    void setText(const QString &text);
    bool canAdd() const;
    static QVariantList ideas();

    // "Ajouter": the form's snippet on top of the list, stored, then the form emptied.
    // Nothing changes when the form cannot be added.
    Q_INVOKABLE void add();
    // The row's trash button: every entry of that id (its upper-case UUID text) removed, stored.
    Q_INVOKABLE void remove(const QString &idText);
    // "Reprendre": the idea at `index` replaces both fields; nothing is added.
    Q_INVOKABLE void takeIdea(int index);

Q_SIGNALS:
    void itemsChanged();
    void triggerChanged();
    void textChanged();
    void formChanged();

private:
    void store(QList<Snippet> items);

    QList<Snippet> items_;
    QString trigger_;
    QString text_;
};

} // namespace snippets
