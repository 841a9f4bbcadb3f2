/*
 * Keeps the dictionary words in memory, loaded once at construction, and sends every edit through
 * dictionary_words, writing the whole list back and signalling wordsChanged afterwards.
 */
#include "pages/dictionary_model.h"

#include "pages/dictionary_words.h"

DictionaryModel::DictionaryModel(QObject *parent)
    : QObject(parent)
    , words_(dictionary_words::load())
{
}

QVariantList DictionaryModel::rows() const
{
    QVariantList out;
    for (const QStringList &row : dictionary_words::rows(words_))
        out.append(QVariant(row));
    return out;
}

void DictionaryModel::setInput(const QString &input)
{
    if (input_ == input)
        return;
    input_ = input;
    Q_EMIT inputChanged();
}

void DictionaryModel::add()
{
    const bool added = dictionary_words::add(words_, input_);
    setInput(QString());
    // A refused word writes nothing and sends no signal.
    if (!added)
        return;
    dictionary_words::persist(words_);
    Q_EMIT wordsChanged();
}

void DictionaryModel::remove(const QString &word)
{
    // Removal writes and signals even when the word was not listed.
    dictionary_words::remove(words_, word);
    dictionary_words::persist(words_);
    Q_EMIT wordsChanged();
}
