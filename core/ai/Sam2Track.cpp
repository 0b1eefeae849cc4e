/*
 * Follows one subject from frame to frame: seed() decodes a mask from the user's points and stores
 * that frame's memory, and step() decodes a later frame from features conditioned on what is
 * stored. A step runs buildMemory, attend, runDecoder, encodeMemory and pushMemory in that order,
 * each handing plain float vectors to the next. The shared State holds the seed frame's memory,
 * the deques of recent memories and object pointers, and the frame counter. A seed must have
 * succeeded before step() does any work, and the stored memory is changed only after the last call
 * that can report a failure.
 */
#include "ai/Sam2Track.h"

#include "ai/OrtRuntime.h"
#include "ai/Sam2TrackState.h"

#include <algorithm>
#include <cstring>

namespace ornik {

namespace {

constexpr size_t kFeatureSize = Sam2Embedding::kFeats2Size; // 256 channels x 4096 tokens
constexpr int kChannels = 256;
// The object pointers follow the memory slots: with seven slots of 4096 rows they start at row
// 28,672.
constexpr size_t kPointerRowsStart = size_t(Sam2Constants::kNumMaskMem) * 4096;
// The pointer encoder gives one position row of kMemDim values per pointer, not one per pointer
// row.
constexpr size_t kPointerOutputSize = size_t(Sam2Constants::kMaxObjectPointers) * Sam2Constants::kMemDim;

using State = Sam2Segmenter::Track::State;

// Channel-major (c x 4096 + p) to token-first (p x 256 + c).
std::vector<float> tokenFirst(const std::vector<float>& channelMajor)
{
    std::vector<float> tokens(kFeatureSize);
    // The input must hold kFeatureSize values. For example, channel 2 of token 5 moves from index
    // 2 x 4096 + 5 = 8197 to 5 x 256 + 2 = 1282.
    for (int c = 0; c < kChannels; ++c) {
        const float* in = channelMajor.data() + size_t(c) * State::kTokens;
        for (int p = 0; p < State::kTokens; ++p)
            tokens[size_t(p) * kChannels + size_t(c)] = in[p];
    }
    return tokens;
}

// One memory slot: `memory` to rows `slot` x 4096 onward, `positions` plus table row `row` beside it.
void fillSlot(std::vector<float>& outMemory, std::vector<float>& outPositions, int slot,
    const std::vector<float>& memory, const std::vector<float>& positions, const std::vector<float>& table, int row)
{
    const size_t base = size_t(slot) * State::kMemorySize;
    // `memory` and `positions` must each hold kMemorySize values, which encodeMemory ensures
    // before anything is stored.
    std::copy(
        memory.begin(), memory.begin() + std::ptrdiff_t(State::kMemorySize), outMemory.begin() + std::ptrdiff_t(base));
    // The table row is a single vector of kMemDim values added to every token of the slot, so two
    // slots holding the same frame still differ in their positions.
    const float* add = table.data() + size_t(row) * State::kMemDim;
    for (size_t p = 0; p < size_t(State::kTokens); ++p) {
        const size_t at = p * State::kMemDim;
        for (size_t c = 0; c < size_t(State::kMemDim); ++c)
            outPositions[base + at + c] = positions[at + c] + add[c];
    }
}

// The values of a float output holding at least `count` of them, or null.
const float* floatsOf(ort::Value& value, size_t count, size_t* size = nullptr)
{
    const ort::Value::Shape shape = value.shape();
    // The element type is checked before the data is read as float, and `size` is written only
    // when the output is accepted.
    if (shape.elementType != ort::elementTypeOf<float>() || shape.elementCount < count)
        return nullptr;
    if (size)
        *size = shape.elementCount;
    return value.data<float>();
}

// Runs `graph` and copies the first `count` values of its first output to `out`, which stays empty when
// that output is not float or holds fewer values. Throws ort::Exception.
void firstOutput(const Sam2Segmenter::Impl::Graph& graph, const std::vector<ort::Value>& inputs, size_t count,
    std::vector<float>& out)
{
    // The values are copied out because the pointer from floatsOf is only good while `outputs`
    // lives.
    std::vector<ort::Value> outputs = Sam2Segmenter::Impl::runGraph(graph, inputs);
    if (const float* values = outputs.empty() ? nullptr : floatsOf(outputs.front(), count))
        out.assign(values, values + count);
}

} // namespace

Sam2Segmenter::Track::Track(Sam2Segmenter::Impl* engine)
    : state_(std::make_unique<State>())
{
    // The engine is borrowed: the track uses its graphs and constants but does not own it.
    state_->engine = engine;
}

// Defined here, where State is a complete type, because the unique_ptr in the header only sees a
// forward declaration.
Sam2Segmenter::Track::~Track() = default;

bool Sam2Segmenter::Track::isSeeded() const
{
    return state_->seeded;
}

Sam2MaskResult Sam2Segmenter::Track::seed(const Sam2Embedding& embedding, const Sam2Prompt& prompt)
{
    // Each point needs its own label, and the source size must be positive because the prompt is
    // scaled with it.
    if (!embedding.valid || embedding.sourceSize.width() <= 0 || embedding.sourceSize.height() <= 0
        || prompt.points.isEmpty() || prompt.points.size() != prompt.labels.size()) {
        Sam2MaskResult refused;
        refused.error = QStringLiteral("SAM2 track seed needs a valid frame and prompt");
        return refused;
    }
    std::vector<float> coords;
    std::vector<int32_t> labels;
    Impl::scalePrompt(prompt, embedding.sourceSize, &coords, &labels);
    std::vector<float> logits;
    std::vector<float> pointer;
    float score = 0.0f;
    // There is no memory to attend to yet, so the decoder gets the embedding's feats2NoMem where
    // step() passes the output of attend().
    Sam2MaskResult result
        = state_->engine->runDecoder(embedding, embedding.feats2NoMem, coords, labels, &logits, &pointer, &score);
    if (!result.ok)
        return result;

    // Into temporaries first: a failure leaves an earlier seed's memory as it was.
    std::vector<float> memory;
    std::vector<float> positions;
    QString error;
    // The mask was decoded, but without its memory no later frame could be conditioned on it, so
    // the whole seed counts as failed.
    if (!state_->encodeMemory(embedding, logits, score, true, memory, positions, &error)) {
        result.ok = false;
        result.error = error;
        return result;
    }
    // No call below reports a failure, so the old track is replaced as a whole. Clearing the
    // deques keeps frames of an earlier seed out of the new track.
    state_->conditioningMemory = std::move(memory);
    state_->conditioningPositions = std::move(positions);
    state_->recentMemories.clear();
    state_->recentPositions.clear();
    state_->pointers.clear();
    state_->pointerFrames.clear();
    state_->pointers.push_back(std::move(pointer));
    // The seed is frame 0, matching the counter reset below, so its pointer has age 1 in the first
    // step.
    state_->pointerFrames.push_back(0);
    state_->frameCounter = 0;
    state_->seeded = true;
    return result;
}

Sam2MaskResult Sam2Segmenter::Track::step(const Sam2Embedding& embedding)
{
    Sam2MaskResult result;
    if (!state_->seeded) {
        result.error = QStringLiteral("SAM2 track stepped before it was seeded");
        return result;
    }
    if (!embedding.valid) {
        result.error = QStringLiteral("SAM2 track stepped with an invalid frame");
        return result;
    }
    // Raised before buildMemory, which measures pointer ages from the current frame. A step that
    // fails later still uses up its number, so the next ages include the frame that left no
    // memory.
    ++state_->frameCounter;

    std::vector<float> memory;
    std::vector<float> positions;
    std::vector<float> features;
    if (!state_->buildMemory(memory, positions, &result.error)
        || !state_->attend(embedding, memory, positions, features, &result.error))
        return result;

    // The user gives no points here. A single point labelled -1, which SAM's prompt encoder treats
    // as padding, fills the decoder's prompt inputs without marking a place.
    const std::vector<float> coords { 0.0f, 0.0f };
    const std::vector<int32_t> labels { -1 };
    std::vector<float> logits;
    std::vector<float> pointer;
    float score = 0.0f;
    result = state_->engine->runDecoder(embedding, features, coords, labels, &logits, &pointer, &score);
    if (!result.ok)
        return result;
    std::vector<float> frameMemory;
    std::vector<float> framePositions;
    QString error;
    // `false` tells the encoder that this mask came from tracking and not from points.
    if (!state_->encodeMemory(embedding, logits, score, false, frameMemory, framePositions, &error)) {
        result.ok = false;
        result.error = error;
        return result;
    }
    // Reached only when both the decoder and the memory encoder succeeded, so a failed frame never
    // conditions later ones.
    state_->pushMemory(std::move(frameMemory), std::move(framePositions), std::move(pointer));
    return result;
}

bool State::encodeMemory(const Sam2Embedding& embedding, std::vector<float>& maskLogits, float score, bool fromPoints,
    std::vector<float>& outMemory, std::vector<float>& outPositions, QString* error) const
{
    const Impl::Graph& encoder = engine->graphs[Impl::MemoryEncoder];
    outMemory.clear();
    outPositions.clear();
    bool unexpected = false;
    try {
        // Local copies, because the tensors below are built from the addresses of these values and
        // need them until the run is over.
        float scoreValue = score;
        float flag = fromPoints ? 1.0f : 0.0f;
        std::vector<ort::Value> inputs;
        inputs.push_back(Impl::inputTensor(embedding.feats2, { 1, 256, 64, 64 }));
        inputs.push_back(Impl::inputTensor(maskLogits, { 1, 1, 1024, 1024 }));
        inputs.push_back(ort::Value::tensor(ort::cpuMemory(), &scoreValue, 1, { 1, 1 }));
        // The empty shape makes the flag a scalar, unlike the score, which is a 1 x 1 tensor.
        inputs.push_back(ort::Value::tensor(ort::cpuMemory(), &flag, 1, {}));
        std::vector<ort::Value> outputs = Impl::runGraph(encoder, inputs);
        bool hasPositions = false;
        // Outputs are matched by name, so their order in the model does not matter; outputs with
        // other names are ignored.
        for (size_t i = 0; i < outputs.size(); ++i) {
            size_t count = 0;
            if (encoder.outputs[i] == "memory_tokens") {
                // Any size is taken; only exactly one frame's memory is accepted below.
                if (const float* values = floatsOf(outputs[i], 0, &count))
                    outMemory.assign(values, values + count);
                else
                    unexpected = true;
            } else if (encoder.outputs[i] == "memory_pos") {
                hasPositions = true;
                if (const float* values = floatsOf(outputs[i], kMemorySize))
                    outPositions.assign(values, values + kMemorySize);
                else
                    unexpected = true;
            }
        }
        // Missing positions are reported here. A missing "memory_tokens" output leaves outMemory
        // empty and is caught by the size check at the end.
        unexpected = unexpected || !hasPositions;
    } catch (const ort::Exception& e) {
        *error = QStringLiteral("SAM2 memory encode failed: ") + e.message();
        return false;
    }
    if (unexpected) {
        *error = QStringLiteral("SAM2 memory encoder returned unexpected outputs");
        return false;
    }
    error->clear();
    return outMemory.size() == kMemorySize;
}

void State::pushMemory(std::vector<float> memory, std::vector<float> positions, std::vector<float> objectPointer)
{
    // Memories and positions are pushed and popped together, so one index finds both in
    // buildMemory. The seed frame's memory is kept apart and is never dropped here.
    recentMemories.push_back(std::move(memory));
    recentPositions.push_back(std::move(positions));
    while (recentMemories.size() > size_t(kRecentMemories)) {
        recentMemories.pop_front();
        recentPositions.pop_front();
    }
    pointers.push_back(std::move(objectPointer));
    pointerFrames.push_back(frameCounter);
    // The seed's pointer shares this deque and ages out like the others: with a bound of sixteen,
    // the sixteenth successful step brings the seventeenth pointer and drops it.
    while (pointers.size() > size_t(kMaxPointers)) {
        pointers.pop_front();
        pointerFrames.pop_front();
    }
}

bool State::buildMemory(std::vector<float>& outMemory, std::vector<float>& outPositions, QString* error) const
{
    // Lays out the attention input: slot 0 is the seed frame, slots 1 to kRecentMemories are
    // recent frames from newest to oldest, and the pointer rows come last. Positions are filled
    // row for row beside the memory.
    if (conditioningMemory.empty()) {
        *error = QStringLiteral("SAM2 track has no conditioning memory");
        return false;
    }
    const std::vector<float>& table = engine->constants.temporalPositions;
    // The last table row is reserved for the seed frame; recent slots use the rows before it, the
    // newest taking row 0.
    constexpr int kConditioningRow = Sam2Constants::kNumMaskMem - 1;
    // Zero-filled because pointer rows that are skipped below are never written.
    outMemory.assign(kMemoryRows * kMemDim, 0.0f);
    outPositions.assign(kMemoryRows * kMemDim, 0.0f);
    fillSlot(outMemory, outPositions, 0, conditioningMemory, conditioningPositions, table, kConditioningRow);
    const int recent = int(recentMemories.size());
    for (int slot = 1; slot <= kRecentMemories; ++slot) {
        // In the first step after a seed there are no recent frames, so every slot repeats the
        // seed frame.
        if (recent == 0) {
            fillSlot(outMemory, outPositions, slot, conditioningMemory, conditioningPositions, table, kConditioningRow);
            continue;
        }
        // The newest memory is at the back. With three stored, slots 1, 2 and 3 read indexes 2, 1
        // and 0, and the remaining slots repeat the oldest, index 0, each with its own table row.
        const size_t index = recent >= slot ? size_t(recent - slot) : 0;
        fillSlot(outMemory, outPositions, slot, recentMemories[index], recentPositions[index], table, slot - 1);
    }

    const int stored = int(pointers.size());
    if (stored == 0)
        return true;
    // Scales ages by the number of stored pointers less one; a single pointer uses 1 to avoid
    // dividing by zero.
    const float divisor = float(stored == 1 ? 1 : std::min(stored - 1, kMaxPointers - 1));
    std::vector<float> relative(kMaxPointers);
    std::vector<size_t> source(kMaxPointers);
    // Newest first, with the oldest repeated to fill the fixed length. In the third step, with
    // pointers from frames 0, 1 and 2, the divisor is 2, the sources are 2, 1, 0, 0 and so on, and
    // the relative ages are 0.5, 1.0, 1.5, 1.5 and so on.
    for (int i = 0; i < kMaxPointers; ++i) {
        source[size_t(i)] = size_t(stored - 1 - std::min(i, stored - 1));
        relative[size_t(i)] = float(frameCounter - pointerFrames[source[size_t(i)]]) / divisor;
    }
    const Impl::Graph& graph = engine->graphs[Impl::PointerPositions];
    std::vector<float> encoded;
    try {
        std::vector<ort::Value> inputs;
        inputs.push_back(Impl::inputTensor(relative, { kMaxPointers }));
        firstOutput(graph, inputs, kPointerOutputSize, encoded);
    } catch (const ort::Exception& e) {
        *error = QStringLiteral("SAM2 pointer encoding failed: ") + e.message();
        return false;
    }
    if (encoded.empty()) {
        *error = QStringLiteral("SAM2 pointer encoder returned unexpected outputs");
        return false;
    }
    for (int i = 0; i < kMaxPointers; ++i) {
        const std::vector<float>& pointer = pointers[source[size_t(i)]];
        // A pointer that is too short leaves its four rows at zero in both buffers.
        if (pointer.size() < kPointerSize)
            continue;
        // A pointer is cut into four rows of kMemDim values that share one encoded position. Part
        // 2 of pointer 1 lands in row 28,672 + 4 + 2 = 28,678.
        for (size_t t = 0; t < 4; ++t) {
            const size_t row = (kPointerRowsStart + 4 * size_t(i) + t) * kMemDim;
            std::memcpy(outMemory.data() + row, pointer.data() + t * kMemDim, kMemDim * sizeof(float));
            std::memcpy(outPositions.data() + row, encoded.data() + size_t(i) * kMemDim, kMemDim * sizeof(float));
        }
    }
    return true;
}

bool State::attend(const Sam2Embedding& embedding, std::vector<float>& memory, std::vector<float>& positions,
    std::vector<float>& outFeatures, QString* error) const
{
    const Impl::Graph& graph = engine->graphs[Impl::MemoryAttention];
    // The embedding stores its maps channel by channel, while the attention graph takes one row of
    // channels per token.
    const std::vector<float> features = tokenFirst(embedding.feats2);
    const std::vector<float> featurePositions = tokenFirst(embedding.visionPosEmbed);
    outFeatures.clear();
    try {
        const int64_t rows = int64_t(kMemoryRows);
        std::vector<ort::Value> inputs;
        // All four inputs are sequence first with a batch of one. Features and memory have
        // different lengths and widths, but each must match its own positions row for row.
        inputs.push_back(Impl::inputTensor(features, { kTokens, 1, kChannels }));
        inputs.push_back(Impl::inputTensor(featurePositions, { kTokens, 1, kChannels }));
        inputs.push_back(Impl::inputTensor(memory, { rows, 1, kMemDim }));
        inputs.push_back(Impl::inputTensor(positions, { rows, 1, kMemDim }));
        firstOutput(graph, inputs, kFeatureSize, outFeatures);
    } catch (const ort::Exception& e) {
        *error = QStringLiteral("SAM2 memory attention failed: ") + e.message();
        return false;
    }
    // firstOutput signals an unsuitable output by leaving the vector empty, not by throwing.
    if (outFeatures.empty()) {
        *error = QStringLiteral("SAM2 memory attention returned unexpected outputs");
        return false;
    }
    return true;
}

} // namespace ornik
