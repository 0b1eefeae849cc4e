#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Choosing the next token of the speech model from one row of logits.
namespace ornik::WhisperSampler {

// The next token id from `logits` (kVocabularySize values, not changed):
// - ids set in `suppressionMask` and timestamps below `minTimestamp` are never chosen;
// - with `first` the result is a timestamp outside `firstStepSuppression`;
// - after [.., text, timestamp] no text follows, after a lone or doubled timestamp no timestamp;
// - timestamps win outright when their log-sum-exp exceeds the best non-timestamp logit;
// - `temperature` <= 0 picks the largest logit (lowest id among equals), otherwise one id is drawn
//   from softmax(logits / temperature) with two outputs of `random`.
// End of text when nothing can be chosen. `tokens` are the tokens chosen so far in the attempt.
int sampleToken(const float* logits, const std::vector<int>& tokens, int minTimestamp, bool first, float temperature,
    const std::vector<uint8_t>& suppressionMask, const std::vector<int>& firstStepSuppression, std::mt19937& random);

} // namespace ornik::WhisperSampler
