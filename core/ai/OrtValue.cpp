/*
 * Wraps runtime tensors: wrapping a caller's buffer, reaching the data and reading the shape.
 */
#include "ai/OrtValue.h"

#include "ai/OrtMemoryInfo.h"

namespace ornik::ort {

Value::Value(capi::OrtValue* owned)
    : handle_(owned)
{
}

// The length is in bytes, not elements: a float tensor of dimensions {1, 3} needs 12.
Value Value::tensor(
    const MemoryInfo& memory, void* data, size_t byteLength, const std::vector<int64_t>& dimensions, int elementType)
{
    Value value;
    check(api<capi::slot::CreateTensorWithDataAsOrtValue>()(
        memory.get(), data, byteLength, dimensions.data(), dimensions.size(), elementType, value.handle_.out()));
    return value;
}

void* Value::rawData()
{
    void* data = nullptr;
    check(api<capi::slot::GetTensorMutableData>()(handle_.get(), &data));
    return data;
}

// The dimension count must be known before the vector is sized and filled. A {1, 3, 224, 224}
// tensor gives count 4 and elementCount 150528. The temporary info handle is released on return,
// also when a check throws.
Value::Shape Value::shape() const
{
    OrtHandle<capi::OrtTensorTypeAndShapeInfo, capi::slot::ReleaseTensorTypeAndShapeInfo> info;
    check(api<capi::slot::GetTensorTypeAndShape>()(handle_.get(), info.out()));
    Shape shape;
    check(api<capi::slot::GetTensorElementType>()(info.get(), &shape.elementType));
    size_t count = 0;
    check(api<capi::slot::GetDimensionsCount>()(info.get(), &count));
    shape.dimensions.resize(count);
    check(api<capi::slot::GetDimensions>()(info.get(), shape.dimensions.data(), count));
    check(api<capi::slot::GetTensorShapeElementCount>()(info.get(), &shape.elementCount));
    return shape;
}

} // namespace ornik::ort
