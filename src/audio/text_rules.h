#pragma once

#include "store/snippet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The pure text rules that every dictation passes through, for the transcription chain, the
// clean-up and the voice commands. Start here when you need one of them:
//
//   strippingEnterCommand()  a final spoken "appuie sur Entrée" / "press enter" and the rest;
//   normalize()              the loose form used wherever two texts are compared;
//   snippetMatch()           the snippet whose trigger is the whole dictation;
//   applySnippets()          triggers said inside a dictation, replaced at word boundaries;
//   numbers(), numbersKept() the numbers of a text, and whether a clean-up invented any;
//   tidyLists()              trailing blanks, and the numbering of a list of one item;
//   dropSourceParagraphs()   paragraphs of a translation answer that repeat the source.
//
// `Transcriber` lends them to the rest of the program; they live here so that they can be
// tested and measured without the chain. Every function is synchronous, never throws and may
// run on any thread. Only the snippet overloads without a list read anything else (the
// stored snippets, `Prefs::snippets()`), which makes them main-thread only.
//
// A "character" is a user-perceived character (a grapheme cluster). Case and accents are
// folded without a locale, and texts are compared in composed form (NFC), so that text typed
// in another application compares equal to the same words transcribed.
class TextRules {
public:
    TextRules() = delete;

    struct EnterCommand {
        QString text; // the dictation without the command, trimmed; may be empty
        bool press = false; // whether a final Enter command was said
        friend bool operator==(const EnterCommand &, const EnterCommand &) = default;
    };

    // The dictation without a final spoken Enter command (French or English), the blanks and
    // punctuation around it included. Without one the text comes back unchanged, untrimmed.
    static EnterCommand strippingEnterCommand(const QString &text);

    // Lower case, accents removed, words of letters and digits separated by single spaces.
    static QString normalize(const QString &text);

    // The text of the first stored snippet whose trigger says the same as the whole dictation.
    static std::optional<QString> snippetMatch(const QString &text);
    static std::optional<QString> snippetMatch(const QString &text, const QList<Snippet> &snippets);

    // The dictation with every trigger found inside it, at word boundaries, replaced by its
    // snippet's text (longest triggers first; replacements are never searched again).
    static QString applySnippets(const QString &text);
    static QString applySnippets(const QString &text, const QList<Snippet> &snippets);

    // Every number of the text as a string of digits, in order; "1 000" and "12.500" are one
    // number each, the numbering of list items is not read.
    static QStringList numbers(const QString &text);
    // Whether every number of `text` also occurs among the numbers of `raw`.
    static bool numbersKept(const QString &text, const QString &raw);

    // Trailing blanks removed from each line; a lone numbered item loses its numbering.
    static QString tidyLists(const QString &text);

    // A translation answer without the paragraphs that repeat the source dictation `raw`.
    static QString dropSourceParagraphs(const QString &text, const QString &raw);
};
