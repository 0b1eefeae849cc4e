/*
 * Finds the cue or word active at a time and re-flows cues to fit a line length. Both the word
 * lookup and the packing rest on wordsFromCue, which spreads a cue's span over its words by
 * length. Packing sorts a copy of the cues, flattens it to one list of timed words and cuts that
 * list into new cues by line length, line count and pause.
 */
#include "model/SubtitleCue.h"

#include "model/SubtitleWords.h"

#include <QRegularExpression>

#include <algorithm>

namespace ornik {

namespace {

// Compared with the distance from word start to word start, not with the silence between words;
// exactly 3 s does not split.
constexpr TimeUs kPackPauseUs = 3000000;

const QRegularExpression& wordExpression()
{
    static const QRegularExpression expression(QStringLiteral("(\\s*\\S+)"));
    return expression;
}

} // namespace

QList<TimedWord> wordsFromCue(const SubtitleCue& cue)
{
    QList<QString> pieces;
    QList<int> weights;
    int totalWeight = 0;
    auto it = wordExpression().globalMatch(cue.text);
    while (it.hasNext()) {
        const QString piece = it.next().captured(1);
        // Blanks before the word do not count, and the floor of 1 keeps the total above zero for
        // the division below.
        const int weight = std::max<int>(1, int(piece.trimmed().size()));
        pieces.append(piece);
        weights.append(weight);
        totalWeight += weight;
    }
    QList<TimedWord> words;
    if (pieces.isEmpty())
        return words;

    const TimeUs span = std::max<TimeUs>(1, cue.endUs - cue.startUs);
    words.reserve(pieces.size());
    TimeUs c = cue.startUs;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        TimeUs end;
        if (i == pieces.size() - 1) {
            end = cue.endUs;
        } else {
            // For "A dog" over 4 s the weights are 1 and 3: the first word gets 1 s and the last
            // takes the rest, rounding loss included.
            const TimeUs share = TimeUs(double(weights[i]) / double(totalWeight) * double(span));
            end = std::min(cue.endUs, c + std::max<TimeUs>(1, share));
        }
        // A cue with fewer microseconds than words reaches its end early; from there each step
        // still advances by 1 µs.
        if (end <= c)
            end = c + 1;
        words.append(TimedWord{c, end, pieces[i]});
        c = end;
    }
    words.last().endUs = cue.endUs;
    return words;
}

const SubtitleCue* activeSubtitleCueAt(const QList<SubtitleCue>& cues, TimeUs t)
{
    const int index = subtitleCueIndexAt(cues, t);
    return index < 0 ? nullptr : &cues.at(index);
}

int subtitleCueIndexAt(const QList<SubtitleCue>& cues, TimeUs t)
{
    // Half-open spans give a shared boundary to the cue that starts there; where cues overlap, the
    // first in the list wins.
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const SubtitleCue& cue = cues.at(i);
        if (cue.startUs <= t && t < cue.endUs)
            return int(i);
    }
    return -1;
}

QString subtitleClipName(const QList<SubtitleCue>& cues)
{
    if (cues.isEmpty())
        return QStringLiteral("Subtitles");
    return QStringLiteral("Subtitles (%1)").arg(cues.size());
}

void sortSubtitleCues(QList<SubtitleCue>& cues)
{
    std::stable_sort(cues.begin(), cues.end(), [](const SubtitleCue& a, const SubtitleCue& b) {
        return a.startUs != b.startUs ? a.startUs < b.startUs : a.endUs < b.endUs;
    });
}

int activeWordIndexAt(const QString& text, TimeUs startUs, TimeUs endUs, TimeUs t)
{
    if (startUs >= endUs || t < startUs)
        return -1;
    const QList<TimedWord> words = wordsFromCue(SubtitleCue{startUs, endUs, text});
    if (words.isEmpty())
        return -1;
    // At or past the cue's end no word matches, so the last index is returned rather than -1.
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i).endUs > t)
            return int(i);
    }
    return int(words.size() - 1);
}

QList<SubtitleCue> packSubtitleCues(const QList<SubtitleCue>& cues, int maxCharsPerLine, int maxLines)
{
    if (cues.isEmpty())
        return {};
    if (maxCharsPerLine < 1 || maxLines < 1)
        return cues;

    // Words are gathered in time order: a list out of order would otherwise join a later word with an
    // earlier one into a cue that ends before it starts, and that cue (with its words) would be dropped.
    QList<SubtitleCue> ordered = cues;
    std::stable_sort(ordered.begin(), ordered.end(), [](const SubtitleCue& a, const SubtitleCue& b) {
        return a.startUs != b.startUs ? a.startUs < b.startUs : a.endUs < b.endUs;
    });
    QList<TimedWord> gathered;
    for (const SubtitleCue& cue : std::as_const(ordered)) {
        if (cue.text.trimmed().isEmpty() || cue.startUs >= cue.endUs)
            continue;
        QList<TimedWord> words = wordsFromCue(cue);
        // finish() joins words without a separator, so a cue's first word needs a blank of its
        // own.
        if (!words.isEmpty() && !words.first().text.front().isSpace())
            words.first().text.prepend(QLatin1Char(' '));
        gathered.append(words);
    }
    if (gathered.isEmpty())
        return {};

    QList<SubtitleCue> result;
    QList<TimedWord> current;
    qsizetype lineLength = 0;
    int lineCount = 1;
    TimeUs prevStart = gathered.first().startUs;

    const auto finish = [&] {
        if (!current.isEmpty()) {
            QString text;
            for (const TimedWord& w : current)
                text += w.text;
            text = text.trimmed();
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const TimeUs start = current.first().startUs;
            const TimeUs end = current.last().endUs;
            if (!text.isEmpty() && start < end)
                result.append(SubtitleCue{start, end, text});
        }
        current.clear();
        lineLength = 0;
        lineCount = 1;
    };

    for (TimedWord w : gathered) {
        const TimeUs gap = w.startUs - prevStart;
        // With 10 characters per line, "Hello" (5) and " big" (4) fill 9; " world" (6) would make
        // 15, so it opens a new line, or a new cue when maxLines is 1. A word longer than the
        // limit is still placed, at the start of a line.
        if (lineLength > 0 && lineLength + w.text.size() <= maxCharsPerLine && gap <= kPackPauseUs) {
            lineLength += w.text.size();
            current.append(w);
        } else {
            w.text = w.text.trimmed();
            if (!current.isEmpty() && (gap > kPackPauseUs || lineCount >= maxLines)) {
                finish();
                lineLength = w.text.size();
            } else if (lineLength > 0) {
                ++lineCount;
                lineLength = w.text.size();
                // The length is taken before the blank is added, so it does not count towards the
                // new line. Line breaks are only counted, not stored in the text.
                w.text.prepend(QLatin1Char(' '));
            } else {
                lineLength = w.text.size();
            }
            current.append(w);
        }
        prevStart = w.startUs;
    }
    finish();
    // Words of overlapping cues are gathered cue by cue, so starts can step back and leave the new
    // cues out of order.
    sortSubtitleCues(result);
    return result;
}

} // namespace ornik
