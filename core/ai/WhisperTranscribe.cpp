/*
 * Transcribes the input in a loop of windows of up to 30 s, each going through log-mel, encoder
 * and decoder to tokens and then cues. The last closing timestamp of a window decides where the
 * next one starts, so speech cut off at the window's edge is decoded again in full. The language
 * token is settled by the first window at the latest and kept for the others. Cues gather in
 * `result` with times relative to the whole input and are sorted and packed after the last window;
 * a cancelled run returns with the unpacked cues gathered so far.
 */
#include "ai/WhisperTensors.h"
#include "ai/WhisperText.h"
#include "ai/WhisperTokens.h"
#include "ai/WhisperTranscriberImpl.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace ornik {

namespace {

using namespace WhisperTokens;

constexpr int kSampleRate = WhisperLogMel::kSampleRate;
constexpr double kWindowSeconds = 30.0;
constexpr double kTimestampSeconds = 0.02;
// A last timestamp at or below this does not move the next window.
constexpr double kMinUsefulTimestamp = 0.05;
constexpr int kCaptionChars = 42;
constexpr int kCaptionLines = 1;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Appends the cues of one window's tokens (window starting at `start` s, input `total` s long) and returns
// the window's last closing timestamp in seconds from its start, or -1 when none closed a segment.
double appendWindowCues(const std::vector<int>& tokens, double start, double total, const WhisperTokenizer& tokenizer,
    QList<SubtitleCue>& cues)
{
    double segmentStart = -1.0;
    double last = -1.0;
    std::vector<int> text;
    for (int id : tokens) {
        if (id == kEndOfText)
            continue;
        if (id < kFirstTimestamp) {
            text.push_back(id);
            continue;
        }
        const double t = (id - kFirstTimestamp) * kTimestampSeconds;
        if (segmentStart < 0.0) {
            segmentStart = t;
            continue;
        }
        // Tokens 50364, text, 50464, 50464, text, 50564 give cues 0 to 2 s and 2 to 4 s: the
        // second 50464 finds no text and merely restarts the segment. Text after the last
        // timestamp yields no cue.
        if (!text.empty()) {
            const QString segment = tokenizer.decode(text).trimmed();
            // The window can reach beyond the end of a short input, so a segment starting there is
            // dropped and the end of one that crosses it is cut to `total`.
            if (!segment.isEmpty() && !WhisperText::isDegenerateTranscript(segment) && start + segmentStart < total) {
                const TimeUs startUs = TimeUs((start + segmentStart) * 1000000.0);
                const TimeUs endUs = TimeUs(std::min(total, start + t) * 1000000.0);
                if (endUs > startUs)
                    cues.append(SubtitleCue { startUs, endUs, segment });
            }
        }
        text.clear();
        segmentStart = t;
        // Moves on even when the segment gave no cue, so a rejected segment is not decoded again
        // by the next window.
        last = t;
    }
    return last;
}

// Seconds the next window starts after this one.
double windowAdvance(bool hadTokens, double last, double start, double total)
{
    // A last timestamp of 26.4 moves the window by 26.4 s. The -1 of a window without a closed
    // segment fails this test and the window is skipped as a whole.
    if (hadTokens && last > kMinUsefulTimestamp)
        return last > kWindowSeconds ? kWindowSeconds : last;
    // At least 1 s, so that a remainder of 0.3 s takes `seek` past the end and the loop finishes.
    return std::min(std::max(total - start, 1.0), kWindowSeconds);
}

} // namespace

void WhisperTranscriber::Impl::transcribe(const std::vector<float>& samples,
    const WhisperTranscriber::Progress& progress, const QString& language, TranscriptionResult& result)
{
    const int64_t count = int64_t(samples.size());
    if (count <= 0) {
        result.ok = true;
        return;
    }
    const double total = double(count) / kSampleRate;

    const QString code = language.trimmed().toLower();
    // Also the language used when detection finds no usable token.
    int languageToken = languageMap.value(QStringLiteral("en"), kEnglish);
    if (!code.isEmpty()) {
        const auto found = languageMap.constFind(code);
        if (found == languageMap.constEnd()) {
            // Reported before the first window, so an unknown code costs no model run.
            result.error = QStringLiteral("Unsupported Whisper language: %1").arg(code);
            return;
        }
        languageToken = found.value();
    }
    const bool detect = code.isEmpty();

    double fraction = 0.0;
    const auto report = [&](double value, const QString& text) { return !progress || progress(clamp01(value), text); };
    // Captures `fraction` by reference, so messages from the decoding carry the current window's
    // progress. The answer is discarded here: only the reports tested in the loop below can
    // cancel.
    const Log log = [&](const QString& text) { report(fraction, text); };

    int64_t seek = 0;
    while (seek < count) {
        const double start = double(seek) / kSampleRate;
        const QString status = QStringLiteral("Transcribing %1–%2 of %3…")
                                   .arg(WhisperText::formatClock(start),
                                       WhisperText::formatClock(std::min(start + kWindowSeconds, total)),
                                       WhisperText::formatClock(total));
        fraction = double(seek) / double(count);
        if (!report(fraction, status)) {
            result.cancelled = true;
            return;
        }

        const int windowCount = int(std::min<int64_t>(count - seek, WhisperLogMel::kWindowSamples));
        std::vector<float> mel = logMel(samples.data() + seek, windowCount);
        ort::Value encoderState = runEncoder(mel);

        if (seek == 0 && detect) {
            if (!report(0.0, QStringLiteral("Detecting language…"))) {
                result.cancelled = true;
                return;
            }
            // With the start token alone as prompt, the decoder's single row scores what follows
            // it, which is the language token. The encoder state is used again for the decoding
            // proper.
            std::vector<int64_t> ids { kStartOfTranscript };
            std::vector<ort::Value> outputs = runDecoder(ids, encoderState);
            const float* logits = WhisperTensors::logitRow(outputs.front(), 1, 0);
            float best = -1e30f;
            for (int token : languageTokens) {
                // These ids index the row directly, so one outside the vocabulary must be skipped.
                if (token < 0 || token >= kVocabularySize)
                    continue;
                if (logits[token] > best) {
                    best = logits[token];
                    languageToken = token;
                }
            }
            if (!report(0.0, status)) {
                result.cancelled = true;
                return;
            }
        }

        // The no-timestamps token is left out because cues are cut at the timestamps the model
        // emits.
        const std::vector<int64_t> prompt { kStartOfTranscript, languageToken, kTranscribe };
        const std::vector<int> tokens = decodeWindow(encoderState, prompt, log);
        const double last = appendWindowCues(tokens, start, total, tokenizer, result.cues);
        qWarning().noquote() << "[whisper] window" << start << "tokens" << tokens.size() << "cues so far"
                             << result.cues.size() << "langToken" << languageToken;
        seek += std::llround(windowAdvance(!tokens.empty(), last, start, total) * kSampleRate);
    }

    report(1.0, QStringLiteral("Finishing up…"));
    sortSubtitleCues(result.cues);
    // Packing waits for the full list so that cues from neighbouring windows are re-flowed
    // together.
    result.cues = packSubtitleCues(result.cues, kCaptionChars, kCaptionLines);
    result.ok = true;
}

} // namespace ornik
