/*
 * Masks a private copy of one logit row step by step, then picks an id from what is left. A
 * forbidden id is set to minus infinity, which both pickers and the timestamp-mass test pass over,
 * so the masks simply add up. The mass test has to follow the other masks because it weighs what
 * they left.
 */
#include "ai/WhisperSampler.h"

#include "ai/WhisperTokens.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ornik::WhisperSampler {

namespace {

using namespace WhisperTokens;

constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
constexpr int kLastTimestamp = kVocabularySize - 1;

bool isTimestamp(int id)
{
    return id >= kFirstTimestamp;
}

void suppressRange(std::vector<float>& row, int from, int to)
{
    std::fill(row.begin() + from, row.begin() + to + 1, kMinusInfinity);
}

// Uniform in [0, 1) from two 32-bit draws.
double drawUnit(std::mt19937& random)
{
    const double a = double(random());
    const double b = double(random());
    const double u = (a + b * 4294967296.0) / 18446744073709551616.0;
    // Close to 2^64 the sum rounds up to 2^64 in a double and `u` becomes exactly 1.0; the next
    // lower double keeps the range half open.
    return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}

int greedy(const std::vector<float>& row)
{
    int best = kEndOfText;
    float bestValue = kMinusInfinity;
    for (int id = 0; id < kVocabularySize; ++id) {
        // Strictly greater, so the first of equal logits stays and a masked row leaves the
        // end-of-text default.
        if (row[id] > bestValue) {
            bestValue = row[id];
            best = id;
        }
    }
    return best;
}

int draw(const std::vector<float>& row, float temperature, std::mt19937& random)
{
    const float top = *std::max_element(row.begin(), row.end());
    if (!std::isfinite(top))
        return kEndOfText;
    // Subtracting the largest logit keeps the exponent at or below 0, so exp cannot overflow at a
    // low temperature; the common factor cancels because the draw is scaled by the same sum.
    const auto weight = [&](float v) { return std::isfinite(v) ? std::exp(double((v - top) / temperature)) : 0.0; };
    double sum = 0.0;
    for (float v : row)
        sum += weight(v);
    if (sum <= 0.0)
        return kEndOfText;
    // Weights 1, 0.5 and 0.5 with a draw of 0.6 give rest = 1.2, then 0.2, then -0.3: the second
    // id is picked.
    double rest = drawUnit(random) * sum;
    for (int id = 0; id < kVocabularySize; ++id) {
        const double w = weight(row[id]);
        // A weightless id is never the pick, even for a draw of exactly 0.
        if (w <= 0.0)
            continue;
        rest -= w;
        if (rest <= 0.0)
            return id;
    }
    return kEndOfText;
}

} // namespace

int sampleToken(const float* logits, const std::vector<int>& tokens, int minTimestamp, bool first, float temperature,
    const std::vector<uint8_t>& suppressionMask, const std::vector<int>& firstStepSuppression, std::mt19937& random)
{
    std::vector<float> row(logits, logits + kVocabularySize);
    for (int id = 0; id < kVocabularySize && id < int(suppressionMask.size()); ++id) {
        if (suppressionMask[id])
            row[id] = kMinusInfinity;
    }
    // A minimum of 50370 masks 50364 to 50369; the clamp keeps the fill inside the row.
    if (minTimestamp > kFirstTimestamp)
        suppressRange(row, kFirstTimestamp, std::min(minTimestamp - 1, kLastTimestamp));
    if (first) {
        suppressRange(row, 0, kFirstTimestamp - 1);
        for (int id : firstStepSuppression) {
            if (id >= 0 && id < kVocabularySize)
                row[id] = kMinusInfinity;
        }
    }
    if (!tokens.empty() && isTimestamp(tokens.back())) {
        // The size test must come first, as a lone token has no predecessor to index. In the other
        // branch only text ids are masked, so end of text stays possible.
        if (tokens.size() == 1 || isTimestamp(tokens[tokens.size() - 2]))
            suppressRange(row, kFirstTimestamp, kLastTimestamp);
        else
            suppressRange(row, 0, kLastText);
    }

    const float top = *std::max_element(row.begin(), row.end());
    if (std::isfinite(top)) {
        const float bestOther = *std::max_element(row.begin(), row.begin() + kFirstTimestamp);
        double sum = 0.0;
        for (int id = kFirstTimestamp; id < kVocabularySize; ++id) {
            if (std::isfinite(row[id]))
                sum += std::exp(double(row[id]) - double(top));
        }
        // Adding `top` back gives the log-sum-exp of the timestamps. Two timestamps at 1.0 against
        // a best text logit of 1.5 sum to 1.213, so 0.193 + 1.5 = 1.693 wins although neither does
        // alone. The floor avoids log(0).
        if (float(std::log(std::max(sum, 1e-30))) + top > bestOther)
            suppressRange(row, 0, kFirstTimestamp - 1);
    }

    return temperature <= 0.0f ? greedy(row) : draw(row, temperature, random);
}

} // namespace ornik::WhisperSampler
