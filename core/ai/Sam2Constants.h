#pragma once

#include <QString>

#include <array>
#include <vector>

namespace ornik {

// What the cut-out model folder's "constants.json" holds: shape constants (checked against the fixed
// sizes the engine is built for), the temporal position table of the memory, the input normalisation
// and the model's name.
struct Sam2Constants
{
    static constexpr int kImageSize = 1024;
    static constexpr int kFeatSize = 64;
    static constexpr int kHiddenDim = 256;
    static constexpr int kMemDim = 64;
    static constexpr int kNumMaskMem = 7;
    static constexpr int kMaxObjectPointers = 16;

    // kNumMaskMem x kMemDim, row-major: rows 0 to 5 for the recent memories (newest first), row 6 for
    // the conditioning memory.
    std::vector<float> temporalPositions;
    std::array<float, 3> mean { 0.485f, 0.456f, 0.406f }; // R, G, B
    std::array<float, 3> deviation { 0.229f, 0.224f, 0.225f };
    QString variant; // the model name's last "-" section; "" without a name

    // Reads "constants.json" of `folder` over the current values. False with the user-facing text in
    // *error when the file cannot be opened or does not describe the model the engine is built for.
    bool read(const QString& folder, QString* error);

    // The variant named in `folder`'s "constants.json", without checking anything else; "" when the
    // file cannot be opened or names no model.
    static QString variantInFolder(const QString& folder);
};

} // namespace ornik
