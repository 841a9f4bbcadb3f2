// The comparison of what was pasted with what the user left in the field.
#include "app/names/learner.h"

#include "audio/text_rules_unicode.h"
#include "store/prefs.h"

#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

constexpr int maxCandidates = 4;
constexpr double minSimilarity = 0.4;

bool wordCharacter(uint c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'\'' || c == 0x2019 || c == u'-';
}

// The user-perceived characters of a text.
QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

} // namespace

QStringList Learner::vocabulary()
{
    QStringList list;
    for (const QString &piece : Prefs::vocabulary().split(u',')) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            list.append(word);
    }
    return list;
}

std::optional<QString> Learner::region(const QString &text, const QString &before, const QString &after)
{
    if (!text.startsWith(before) || !text.endsWith(after) || text.size() < before.size() + after.size())
        return std::nullopt;
    return text.mid(before.size(), text.size() - before.size() - after.size());
}

QStringList Learner::words(const QString &text)
{
    QStringList out;
    const QList<uint> points = text.toUcs4();
    std::vector<char32_t> run;
    const auto flush = [&] {
        if (!run.empty())
            out.append(QString::fromUcs4(run.data(), qsizetype(run.size())));
        run.clear();
    };
    for (const uint c : points) {
        if (wordCharacter(c))
            run.push_back(char32_t(c));
        else
            flush();
    }
    flush();
    return out;
}

QList<std::pair<QString, QString>> Learner::substitutions(const QStringList &a, const QStringList &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // lcs[i][j]: the longest common subsequence of the tails a[i…] and b[j…].
    std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[i][j] = a.at(i) == b.at(j) ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
    QList<std::pair<QString, QString>> result;
    QStringList removed;
    QStringList added;
    const auto flush = [&] {
        if (removed.size() == 1 && added.size() == 1)
            result.append({removed.constFirst(), added.constFirst()});
        else if (removed.size() == 2 && added.size() == 1)
            result.append({removed.join(u' '), added.constFirst()});
        removed.clear();
        added.clear();
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        if (i == n && j == m) {
            flush();
            return result;
        }
        if (i < n && j < m && a.at(i) == b.at(j)) {
            flush();
            ++i;
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            // b's word when a is used up, or when passing over it keeps the longer common part.
            added.append(b.at(j++));
        } else {
            removed.append(a.at(i++));
        }
    }
}

double Learner::similarity(const QString &x, const QString &y)
{
    const QStringList a = graphemes(x);
    const QStringList b = graphemes(y);
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    std::vector<qsizetype> row(size_t(b.size() + 1));
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    const double longest = double(std::max(a.size(), b.size()));
    return 1.0 - double(row[b.size()]) / longest;
}

QStringList Learner::candidates(const QString &pasted, const QString &edited, const QStringList &known)
{
    const QStringList p = words(pasted);
    const QStringList e = words(edited);
    if (p.isEmpty())
        return {};
    const qsizetype difference = std::abs(p.size() - e.size());
    if (p.size() > 8 ? difference > p.size() / 3 : difference >= 4)
        return {};
    QSet<QString> knownLower;
    for (const QString &word : known)
        knownLower.insert(word.toLower());
    QStringList found;
    for (const auto &[before, after] : substitutions(p, e)) {
        if (text_rules::characterCount(after) < 3 || before == after || knownLower.contains(after.toLower())
            || found.contains(after))
            continue;
        if (similarity(before.toLower(), after.toLower()) >= minSimilarity)
            found.append(after);
        if (found.size() == maxCandidates)
            break;
    }
    return found;
}

QString Learner::classifyPrompt()
{
    return QStringList{
        QStringLiteral(
            "Tu reçois des mots qu'une personne a corrigés à la main juste après une dictée vocale."),
        QStringLiteral(
            "Garde seulement ceux qui méritent d'aller dans son dictionnaire : noms propres, prénoms, "
            "marques, produits, sigles, termes de métier, mots rares qu'un moteur de transcription "
            "écrit mal."),
        QStringLiteral(
            "Rejette les mots courants de la langue, les conjugaisons, les accords, les fautes de frappe."),
        QStringLiteral(
            "Réponds seulement en JSON : {\"mots\": [\"...\"]}, avec les mots gardés écrits exactement "
            "comme reçus."),
    }
        .join(u'\n');
}
