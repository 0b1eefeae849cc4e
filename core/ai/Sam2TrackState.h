#pragma once

#include "ai/Sam2SegmenterImpl.h"
#include "ai/Sam2Track.h"

#include <deque>
#include <vector>

namespace ornik {

// A track's memory. Included only by the track's source and its tests.
struct Sam2Segmenter::Track::State
{
    static constexpr int kTokens = 4096; // 64 x 64 feature grid
    static constexpr int kMemDim = Sam2Constants::kMemDim;
    static constexpr size_t kMemorySize = size_t(kTokens) * kMemDim; // one frame's memory, token-major
    static constexpr int kRecentMemories = Sam2Constants::kNumMaskMem - 1;
    static constexpr int kMaxPointers = Sam2Constants::kMaxObjectPointers;
    static constexpr size_t kPointerSize = 256;
    static constexpr size_t kMemoryRows = size_t(Sam2Constants::kNumMaskMem) * kTokens + size_t(kMaxPointers) * 4;

    Sam2Segmenter::Impl* engine; // process-wide, never destroyed
    bool seeded = false;
    int frameCounter = 0; // 0 after the seed, raised at the start of every step

    std::vector<float> conditioningMemory; // kMemorySize
    std::vector<float> conditioningPositions;
    std::deque<std::vector<float>> recentMemories; // oldest first, at most kRecentMemories
    std::deque<std::vector<float>> recentPositions;
    std::deque<std::vector<float>> pointers; // oldest first, at most kMaxPointers
    std::deque<int> pointerFrames;

    // The memory encoder on the frame's features and a mask's logits: `outMemory` and `outPositions`
    // receive its outputs. False with the text in *error ("" when the memory is not kMemorySize values).
    bool encodeMemory(const Sam2Embedding& embedding, std::vector<float>& maskLogits, float score, bool fromPoints,
        std::vector<float>& outMemory, std::vector<float>& outPositions, QString* error) const;
    // Appends a frame's memory and pointer, dropping the oldest beyond the bounds.
    void pushMemory(std::vector<float> memory, std::vector<float> positions, std::vector<float> objectPointer);
    // The memory and positions handed to the memory attention: kMemoryRows rows of kMemDim values.
    bool buildMemory(std::vector<float>& outMemory, std::vector<float>& outPositions, QString* error) const;
    // The frame's features conditioned on the memory (1,048,576 values, channel-major).
    bool attend(const Sam2Embedding& embedding, std::vector<float>& memory, std::vector<float>& positions,
        std::vector<float>& outFeatures, QString* error) const;
};

} // namespace ornik
