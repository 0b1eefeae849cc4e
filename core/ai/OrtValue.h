#pragma once

#include "ai/OrtHandle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ornik::ort {

class MemoryInfo;

// Element type codes of the C types tensors are made of.
template <typename T> constexpr int elementTypeOf();
template <> constexpr int elementTypeOf<float>()
{
    return capi::kElementFloat;
}
template <> constexpr int elementTypeOf<uint8_t>()
{
    return capi::kElementUint8;
}
template <> constexpr int elementTypeOf<int32_t>()
{
    return capi::kElementInt32;
}
template <> constexpr int elementTypeOf<int64_t>()
{
    return capi::kElementInt64;
}
template <> constexpr int elementTypeOf<bool>()
{
    return capi::kElementBool;
}

// A runtime value: an input tensor over a caller's buffer, or an output the runtime made. Move-only;
// every call throws `Exception` when the runtime refuses it.
class Value
{
public:
    // The element type, dimensions and element count of a tensor.
    struct Shape
    {
        int elementType = 0;
        std::vector<int64_t> dimensions;
        size_t elementCount = 0;
    };

    Value() = default;
    explicit Value(capi::OrtValue* owned);

    // A tensor over `data` (`count` elements of T, not copied): the buffer must outlive the value.
    template <typename T>
    static Value tensor(const MemoryInfo& memory, T* data, size_t count, const std::vector<int64_t>& dimensions)
    {
        return tensor(memory, data, count * sizeof(T), dimensions, elementTypeOf<T>());
    }
    static Value tensor(const MemoryInfo& memory, void* data, size_t byteLength, const std::vector<int64_t>& dimensions,
        int elementType);

    // The tensor's data (valid while the value lives). Also for outputs: the read-only entry is missing
    // from older tables.
    template <typename T> T* data() { return static_cast<T*>(rawData()); }
    void* rawData();
    Shape shape() const;

    bool isNull() const { return !handle_.get(); }
    capi::OrtValue* get() const { return handle_.get(); }

private:
    OrtHandle<capi::OrtValue, capi::slot::ReleaseValue> handle_;
};

} // namespace ornik::ort
