/*
 * Turns one encoded audio window into Whisper tokens, trying again at higher temperatures until a
 * result is acceptable. In each attempt decodeWindow() runs the whole prompt through the full
 * decoder once, then feeds one token at a time to the decoder with past, carrying the cache
 * tensors from run to run by name. sampleToken() picks the next token from a row of logits, and
 * closedSegments() scores the finished attempt. When every attempt is rejected, the one with the
 * highest score is returned, the earliest on a tie.
 */
#include "ai/OrtRuntime.h"
#include "ai/WhisperSampler.h"
#include "ai/WhisperTensors.h"
#include "ai/WhisperText.h"
#include "ai/WhisperTokens.h"
#include "ai/WhisperTranscriberImpl.h"

#include <QDebug>

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace ornik {

namespace {

using namespace WhisperTokens;

// Decoding temperatures, in the order they are tried.
constexpr std::array<float, 6> kTemperatures { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f };
constexpr int kMaxTokensPerAttempt = 224;
// The attempt ends at this many equal non-timestamp tokens in a row (the last is not kept).
constexpr int kMaxRepeats = 8;

// Cache input name to the tensor a decoder step produced for it.
using Cache = std::unordered_map<std::string, ort::Value>;

bool isTimestamp(int id)
{
    return id >= kFirstTimestamp;
}

// Segments closed by a timestamp after text, whose text is not degenerate; text before the first
// timestamp is not counted.
int closedSegments(const std::vector<int>& tokens, const WhisperTokenizer& tokenizer)
{
    int closed = 0;
    bool seenTimestamp = false;
    std::vector<int> segment;
    // For example, timestamp, text, timestamp, text counts as one: the second text has no
    // timestamp after it. Ids between the last text token and the first timestamp neither add text
    // nor end a segment.
    for (int id : tokens) {
        if (id <= kLastText) {
            segment.push_back(id);
        } else if (isTimestamp(id)) {
            if (seenTimestamp && !segment.empty()) {
                const QString text = tokenizer.decode(segment).trimmed();
                if (!text.isEmpty() && !WhisperText::isDegenerateTranscript(text))
                    ++closed;
            }
            // Cleared at every timestamp, including the first, which is how text before it is left
            // out.
            segment.clear();
            seenTimestamp = true;
        }
    }
    return closed;
}

} // namespace

int WhisperTranscriber::Impl::sampleToken(
    const float* logits, const std::vector<int>& tokens, int minTimestamp, bool first, float temperature)
{
    return WhisperSampler::sampleToken(
        logits, tokens, minTimestamp, first, temperature, suppressionMask, firstStepSuppression, random);
}

std::vector<ort::Value> WhisperTranscriber::Impl::runDecoder(std::vector<int64_t>& ids, ort::Value& encoderState)
{
    // Inputs are bound by position, the token ids first and the encoder state second, so both
    // names must exist before they are indexed.
    if (decoderInputs.size() < 2) {
        throw std::runtime_error(
            "Whisper decoder takes " + std::to_string(decoderInputs.size()) + " inputs, expected 2");
    }
    // The id tensor is built on the caller's buffer, so `ids` must stay unchanged until the run is
    // over.
    std::array<ort::Value, 2> inputs {
        ort::Value::tensor(ort::cpuMemory(), ids.data(), ids.size(), { 1, int64_t(ids.size()) }),
        WhisperTensors::floatView(encoderState, ort::cpuMemory()),
    };
    const std::array<const char*, 2> inputNames { decoderInputs[0].c_str(), decoderInputs[1].c_str() };
    const std::vector<const char*> outputNames = ort::cstrs(decoderOutputs);
    std::vector<ort::Value> outputs
        = decoder->run(inputNames.data(), inputs.data(), inputs.size(), outputNames.data(), outputNames.size());
    WhisperTensors::logitRow(outputs.front(), ids.size(), 0);
    return outputs;
}

std::vector<int> WhisperTranscriber::Impl::decodeWindow(
    ort::Value& encoderState, const std::vector<int64_t>& prompt, const Log& log)
{
    const std::vector<const char*> stepInputNames = ort::cstrs(decoderWithPastInputs);
    const std::vector<const char*> stepOutputNames = ort::cstrs(decoderWithPastOutputs);
    std::vector<int> best;
    // Below any real score, so the first attempt becomes the best even with no closed segment.
    int bestScore = -1;
    for (size_t attempt = 0; attempt < kTemperatures.size(); ++attempt) {
        const float temperature = kTemperatures[attempt];
        if (attempt > 0 && temperature > 0.0f && log)
            log(QStringLiteral("Difficult audio — trying another pass…"));

        // The prompt through the full decoder once; its caches start this attempt's cache.
        Cache cache;
        // A fresh copy for each attempt, since runDecoder takes a mutable vector and the prompt is
        // const.
        std::vector<int64_t> ids = prompt;
        std::vector<ort::Value> outputs = runDecoder(ids, encoderState);
        // The row of the last prompt token predicts the first new one: for a prompt of four ids
        // that is row 3.
        int token = sampleToken(WhisperTensors::logitRow(outputs.front(), ids.size(), ids.size() - 1), {},
            kFirstTimestamp, true, temperature);
        // Output 0 holds the logits; the others are cache tensors, stored under the input names
        // the next run asks for.
        for (size_t k = 1; k < outputs.size(); ++k)
            cache.try_emplace(WhisperTensors::presentToPast(decoderOutputs[k]), std::move(outputs[k]));

        // Then one decoder-with-past run per token.
        std::vector<int> tokens;
        int lastText = -1;
        int repeats = 0;
        int minTimestamp = kFirstTimestamp;
        const int64_t promptLength = int64_t(prompt.size());
        // Positions count from 0, so after a prompt of four ids the first generated token is at
        // position 4.
        int64_t position = promptLength;
        while (token != kEndOfText) {
            if (isTimestamp(token)) {
                // A timestamp after text closes a segment: the next one must lie later.
                const bool opens = tokens.empty() || isTimestamp(tokens.back());
                minTimestamp = opens ? token : token + 1;
                lastText = -1;
                repeats = 0;
            } else if (token == lastText) {
                // Leaves before the token is appended, so seven copies of a run of eight remain.
                if (++repeats >= kMaxRepeats)
                    break;
            } else {
                lastText = token;
                repeats = 1;
            }
            tokens.push_back(token);

            // These two outlive the run below, because their addresses back the input tensors.
            int64_t stepToken = token;
            int64_t stepPosition = position;
            std::vector<ort::Value> stepOutputs;
            {
                // The inputs include views of cached tensors. This block ends the views before the
                // cache entries behind them are replaced.
                std::vector<ort::Value> stepInputs;
                stepInputs.reserve(decoderWithPastInputs.size());
                // Following the model's own input list keeps the values in the same order as
                // stepInputNames.
                for (const std::string& name : decoderWithPastInputs) {
                    if (name == "input_ids") {
                        stepInputs.push_back(ort::Value::tensor(ort::cpuMemory(), &stepToken, 1, { 1, 1 }));
                    } else if (name == "cache_position") {
                        stepInputs.push_back(ort::Value::tensor(ort::cpuMemory(), &stepPosition, 1, { 1 }));
                    } else {
                        const auto cached = cache.find(name);
                        if (cached == cache.end()) {
                            throw std::out_of_range("Whisper decoder input \"" + name + "\" is neither fed nor cached");
                        }
                        stepInputs.push_back(WhisperTensors::floatView(cached->second, ort::cpuMemory()));
                    }
                }
                stepOutputs = decoderWithPast->run(stepInputNames.data(), stepInputs.data(), stepInputs.size(),
                    stepOutputNames.data(), stepOutputNames.size());
            }
            // Only one token was fed, so there is a single row of logits. `tokens` already
            // contains that token, so the sampler sees the full history.
            token = sampleToken(
                WhisperTensors::logitRow(stepOutputs.front(), 1, 0), tokens, minTimestamp, false, temperature);
            // Replaces just the entries this step returned; cache inputs it does not return keep
            // the tensor from the prompt run.
            for (size_t k = 1; k < stepOutputs.size(); ++k)
                cache.insert_or_assign(
                    WhisperTensors::presentToPast(decoderWithPastOutputs[k]), std::move(stepOutputs[k]));
            // At most 224 tokens are kept per attempt: after the last one is fed, the token just
            // sampled from it is dropped.
            if (++position >= promptLength + kMaxTokensPerAttempt)
                break;
        }

        std::vector<int> textIds;
        for (int id : tokens) {
            if (id >= 0 && id <= kLastText)
                textIds.push_back(id);
        }
        const QString fullText = tokenizer.decode(textIds).trimmed();
        const int closed = closedSegments(tokens, tokenizer);
        // The strict comparison keeps the earlier, lower-temperature attempt when scores are
        // equal.
        if (closed > bestScore) {
            best = tokens;
            bestScore = closed;
        }
        // No text at all is accepted at once, as a window without speech. Otherwise the text must
        // not be degenerate and at least one segment must be closed, so even readable text without
        // a closing timestamp leads to another attempt.
        if (fullText.isEmpty() || (closed >= 1 && !WhisperText::isDegenerateTranscript(fullText))) {
            if (temperature > 0.0f) {
                qWarning().noquote() << "[whisper] accepted decode at temperature" << temperature << "chars"
                                     << fullText.size() << "closedSegments" << closed;
            }
            // An accepted attempt is returned itself, even if an earlier rejected one closed more
            // segments.
            return tokens;
        }
        qWarning().noquote() << "[whisper] reject decode temperature" << temperature << "compression"
                             << WhisperText::compressionRatio(fullText) << "chars" << fullText.size()
                             << "closedSegments" << closed << "tokens" << tokens.size();
    }
    return best;
}

} // namespace ornik
