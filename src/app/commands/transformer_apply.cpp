#include "app/commands/transformer.h"

#include "audio/relay/relay_text_body.h"

namespace {

// White space and line breaks at both ends, the way the answer and selections are trimmed.
QString trimmed(const QString &text)
{
    return text.trimmed();
}

} // namespace

const QString &Transformer::transformPrompt()
{
    static const QString prompt = QStringLiteral(
        "Tu reçois un TEXTE et une CONSIGNE dite à l'oral par l'utilisateur. Applique la consigne au texte.\n"
        "- Traduction : traduis fidèlement et naturellement, comme un natif. Si la langue cible n'est pas "
        "dite,\n"
        "  traduis en français (ou en anglais si le texte est déjà en français).\n"
        "- Réécriture (plus court, plus poli, corrige, reformule\u2026) : garde le sens et les "
        "informations.\n"
        "- Question sur le texte (« résume », « qu'est-ce qu'il veut ») : réponds brièvement en français.\n"
        "- « Réponds\u2026 » : écris la réponse à ce message, prête à envoyer, dans la langue du message "
        "sauf "
        "consigne contraire.\n"
        "Renvoie uniquement le résultat, sans guillemets, sans commentaire, sans « Voici ».");
    return prompt;
}

QString Transformer::transformMessage(const QString &instruction, const QString &text)
{
    // Sent as they stand: the model reads the tags, nothing inside them is escaped.
    return QStringLiteral("<consigne>") + instruction + QStringLiteral("</consigne>\n<texte>\n") + text
        + QStringLiteral("\n</texte>");
}

QString Transformer::tidyResult(const QString &answer)
{
    QString text = answer;
    text.replace(QChar(0x2011), u'-');
    text.replace(QChar(0x202F), u' ');
    return trimmed(text);
}

QCoro::Task<Relay::Result<QString>> Transformer::apply(QString instruction, QString text)
{
    RelayTextBody body;
    body.system = transformPrompt();
    body.texte = transformMessage(instruction, text);
    body.modele = QStringLiteral("fort");
    body.effort = QStringLiteral("low");
    // The relay asks for the token, renews a refused one once and decodes the answer.
    const Relay::Result<QString> answer = co_await Relay::ask(std::move(body), Relay::timeouts().commands);
    if (!answer)
        co_return answer;
    co_return tidyResult(*answer);
}
