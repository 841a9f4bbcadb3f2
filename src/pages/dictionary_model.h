#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The dictionary page's word list: read from the settings once, when the page is made; after
// each addition or removal the whole list is written back.
class DictionaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList words READ words NOTIFY wordsChanged)
    Q_PROPERTY(int count READ count NOTIFY wordsChanged)
    // The words in rows of five, for the chips: a list of lists of texts.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY wordsChanged)
    // The text of the input field.
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)

public:
    explicit DictionaryModel(QObject *parent = nullptr);

    QStringList words() const { return words_; }
    int count() const { return int(words_.size()); }
    QVariantList rows() const;
    QString input() const { return input_; }
    void setInput(const QString &input);

    // Adds the input's word when it is new, and empties the field in every case.
    Q_INVOKABLE void add();
    Q_INVOKABLE void remove(const QString &word);

Q_SIGNALS:
    void wordsChanged();
    void inputChanged();

private:
    QStringList words_;
    QString input_;
};
