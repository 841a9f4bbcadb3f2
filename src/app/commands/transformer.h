#pragma once

#include "audio/relay/relay.h"

#include <QString>

#include <QCoro/QCoroTask>

// Spoken commands on copied or selected text ("traduis en anglais", "fais plus court",
// "réponds-lui que…"): whether a dictation is such a command rather than words to insert.
// A namespace of static rules, never instantiated.
class Transformer {
public:
    Transformer() = delete;

    // Whether `text` reads as an instruction about the text at hand. About a recent copy
    // (`onCopied`) the rule is strict: at most 15 words (80 for a reply), opening with an
    // imperative, a fixed opening or, under conditions, an infinitive. About a selection
    // it allows 40 words (80 for a reply), every infinitive and a few looser openings.
    static bool looksLikeCommand(const QString &text, bool onCopied);

    // Whether a command about a recent copy asks for a translation ("traduis en anglais"),
    // so that the user can be told to copy the message first when nothing is copied.
    static bool isTranslation(const QString &text);

    // Has the relay's strong model apply a spoken instruction to a text, and gives its
    // answer with non-breaking hyphens and narrow spaces made plain and the ends trimmed
    // (possibly empty: the caller decides what that means). Fails as the relay does; a
    // refused token is renewed once by the relay.
    static QCoro::Task<Relay::Result<QString>> apply(QString instruction, QString text);

    // --- the request, for apply() and its tests ---
    // The system prompt of every command (seven lines, no final line feed).
    static const QString &transformPrompt();
    // The user message: the instruction and the text between their tags, unescaped.
    static QString transformMessage(const QString &instruction, const QString &text);
    // The answer as the caller gets it.
    static QString tidyResult(const QString &answer);
};
