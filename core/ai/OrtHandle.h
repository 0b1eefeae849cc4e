#pragma once

#include "ai/OrtApiTable.h"

#include <utility>

namespace ornik::ort {

// Owns one runtime handle of type T and releases it with the table entry `ReleaseSlot` (which accepts
// null). Move-only.
template <typename T, typename ReleaseSlot> class OrtHandle
{
public:
    OrtHandle() = default;
    explicit OrtHandle(T* handle)
        : handle_(handle)
    {
    }
    ~OrtHandle() { reset(); }
    OrtHandle(const OrtHandle&) = delete;
    OrtHandle& operator=(const OrtHandle&) = delete;
    OrtHandle(OrtHandle&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr))
    {
    }
    OrtHandle& operator=(OrtHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.handle_, nullptr));
        return *this;
    }

    T* get() const { return handle_; }
    // Where a creating entry writes the new handle; releases the one held before.
    T** out()
    {
        reset();
        return &handle_;
    }
    void reset(T* handle = nullptr)
    {
        // A held handle implies a bound table, whose release entries all lie in the first slots.
        if (handle_)
            api<ReleaseSlot>()(handle_);
        handle_ = handle;
    }

private:
    T* handle_ = nullptr;
};

} // namespace ornik::ort
