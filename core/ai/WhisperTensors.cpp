#include "ai/WhisperTensors.h"

#include "ai/OrtMemoryInfo.h"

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

std::string presentToPast(const std::string& name)
{
    constexpr std::string_view kPresent = "present";
    if (!name.starts_with(kPresent))
        return name;
    return "past_key_values" + name.substr(kPresent.size());
}

} // namespace ornik::WhisperTensors
