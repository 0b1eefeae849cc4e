#pragma once

#include "ai/OrtValue.h"

#include <cstddef>
#include <string>

// Tensor helpers the speech engine's decoding shares.
namespace ornik::WhisperTensors {

// A float32 tensor of `value`'s shape over `value`'s own data, described by `memory`: nothing is copied
// and the view must not outlive `value`. Throws ort::Exception ("Whisper model returned a non-float32
// tensor") for a tensor of any other element type, and whatever the runtime throws.
ort::Value floatView(ort::Value& value, const ort::MemoryInfo& memory);

// Row `row` of logits output `logits`, which must hold `rows` float32 rows of kVocabularySize values.
// Throws std::runtime_error for another element type or element count, so that nothing is read past
// the output's end.
const float* logitRow(ort::Value& logits, size_t rows, size_t row);

// The cache input name for decoder output `name`: a leading "present" becomes "past_key_values";
// any other name is returned unchanged.
std::string presentToPast(const std::string& name);

} // namespace ornik::WhisperTensors
