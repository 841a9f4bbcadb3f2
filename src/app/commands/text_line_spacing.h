#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// Extra space between the lines of a selectable text: `TextEdit` has no line height of its
// own, so this sets it on every block of the edit's document, again whenever it changes.
//
//     TextEdit { id: edit; TextLineSpacing { document: edit.textDocument; spacing: 3 } }
class TextLineSpacing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    using QObject::QObject;

    QQuickTextDocument *document() const { return document_; }
    void setDocument(QQuickTextDocument *document);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);

Q_SIGNALS:
    void documentChanged();
    void spacingChanged();

private:
    void apply();

    QPointer<QQuickTextDocument> document_;
    QPointer<QTextDocument> text_;
    double spacing_ = 0;
    bool applying_ = false;
};
