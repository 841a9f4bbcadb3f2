// The echo filter: the user's microphone also hears the loudspeaker, so the "Toi" track
// repeats, a moment later, some of what the other participants said.
#include "meeting/meeting_processor.h"

#include "audio/text_rules.h"
#include "audio/text_rules_unicode.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

const QString you = QStringLiteral("Toi");
constexpr double longestTurn = 45;
constexpr double margin = 5;

// Normalised words as numbers, so that keys compare as integers: each distinct word gets one.
class Words {
public:
    std::vector<std::uint32_t> of(const QString &text)
    {
        const QStringList words = text_rules::alphanumericWords(text_rules::foldCaseAndAccents(text));
        std::vector<std::uint32_t> ids;
        ids.reserve(static_cast<size_t>(words.size()));
        for (const QString &word : words) {
            auto found = numbers_.find(word);
            if (found == numbers_.end())
                found = numbers_.insert(word, static_cast<std::uint32_t>(numbers_.size()));
            ids.push_back(found.value());
        }
        return ids;
    }

private:
    QHash<QString, std::uint32_t> numbers_;
};

using Key = std::uint64_t;
constexpr Key noWord = 0xffffffffu;

Key pairKey(std::uint32_t first, std::uint32_t second)
{
    return (static_cast<Key>(first) << 32) | second;
}

// Pairs of neighbouring words with three words or more; the words themselves with one or two.
std::vector<Key> keysOf(const std::vector<std::uint32_t> &words)
{
    std::vector<Key> keys;
    if (words.size() >= 3) {
        for (size_t i = 0; i + 1 < words.size(); ++i)
            keys.push_back(pairKey(words[i], words[i + 1]));
    } else {
        for (const std::uint32_t word : words)
            keys.push_back(pairKey(noWord, word));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

QList<MeetingLine> MeetingProcessor::withoutEcho(const QList<MeetingLine> &input)
{
    QList<MeetingLine> lines = input;
    std::stable_sort(
        lines.begin(), lines.end(), [](const MeetingLine &a, const MeetingLine &b) { return a.t < b.t; });

    std::vector<qsizetype> yours;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].who == you)
            yours.push_back(i);
    }
    if (yours.empty())
        return lines;

    // The other speakers' lines in time order, each with its normalised words; normalising
    // the joined text of a window is the same as joining these, words never spanning lines.
    Words words;
    std::vector<double> otherTimes;
    std::vector<std::vector<std::uint32_t>> otherWords;
    for (const MeetingLine &line : std::as_const(lines)) {
        if (line.who != you) {
            otherTimes.push_back(line.t);
            otherWords.push_back(words.of(line.text));
        }
    }

    std::vector<bool> dropped(static_cast<size_t>(lines.size()), false);
    std::vector<std::uint32_t> window;
    std::vector<Key> windowKeys;
    for (size_t n = 0; n < yours.size(); ++n) {
        const MeetingLine &line = lines[yours[n]];
        const double nextTurn = n + 1 < yours.size() ? lines[yours[n + 1]].t : line.t + longestTurn;
        const double turnEnd = std::min(nextTurn, line.t + longestTurn);
        // Strictly after t - 5 and strictly before the turn's end + 5.
        const auto first = std::upper_bound(otherTimes.begin(), otherTimes.end(), line.t - margin);
        const auto last = std::lower_bound(first, otherTimes.end(), turnEnd + margin);
        if (first == last)
            continue;

        const std::vector<Key> keys = keysOf(words.of(line.text));
        if (keys.empty())
            continue;
        window.clear();
        for (auto at = first; at != last; ++at) {
            const auto &lineWords = otherWords[static_cast<size_t>(at - otherTimes.begin())];
            window.insert(window.end(), lineWords.begin(), lineWords.end());
        }
        // A window whose text normalises to nothing has no key, and nothing matches.
        windowKeys = keysOf(window);
        size_t shared = 0;
        for (const Key key : keys)
            shared += std::binary_search(windowKeys.begin(), windowKeys.end(), key) ? 1 : 0;
        if (shared * 2 > keys.size())
            dropped[static_cast<size_t>(yours[n])] = true;
    }

    QList<MeetingLine> kept;
    kept.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!dropped[static_cast<size_t>(i)])
            kept.append(std::move(lines[i]));
    }
    return kept;
}
