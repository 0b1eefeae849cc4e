/*
 * Checks a tensor's element type, and for logits also its size, before giving out a pointer into
 * its data, and translates decoder output names into cache input names.
 */
#include "ai/WhisperTensors.h"

#include "ai/OrtMemoryInfo.h"
#include "ai/WhisperTokens.h"

#include <stdexcept>

#include <string_view>

namespace ornik::WhisperTensors {

ort::Value floatView(ort::Value& value, const ort::MemoryInfo& memory)
{
    const ort::Value::Shape shape = value.shape();
    // A view of another element type would read past the end of the output's buffer.
    if (shape.elementType != ort::elementTypeOf<float>())
        throw ort::Exception(ort::Exception::kFail, "Whisper model returned a non-float32 tensor");
    return ort::Value::tensor(memory, value.data<float>(), shape.elementCount, shape.dimensions);
}

const float* logitRow(ort::Value& logits, size_t rows, size_t row)
{
    const ort::Value::Shape shape = logits.shape();
    if (shape.elementType != ort::elementTypeOf<float>())
        throw std::runtime_error("Whisper decoder returned non-float32 logits");
    // Three rows must hold 3 x 51865 = 155595 values. Only this total is compared, so the caller
    // must keep `row` below `rows`.
    const size_t expected = rows * size_t(WhisperTokens::kVocabularySize);
    if (shape.elementCount != expected) {
        throw std::runtime_error("Whisper decoder returned " + std::to_string(shape.elementCount)
            + " logits, expected " + std::to_string(expected));
    }
    return logits.data<float>() + row * size_t(WhisperTokens::kVocabularySize);
}

std::string presentToPast(const std::string& name)
{
    constexpr std::string_view kPresent = "present";
    if (!name.starts_with(kPresent))
        return name;
    // Only the prefix changes and the layer part is kept: "present.0.decoder.key" becomes
    // "past_key_values.0.decoder.key".
    return "past_key_values" + name.substr(kPresent.size());
}

} // namespace ornik::WhisperTensors
