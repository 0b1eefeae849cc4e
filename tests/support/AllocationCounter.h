#pragma once

#include <cstddef>

// Counts calls of the global operator new on the calling thread: linking this file into a test replaces
// the global allocation functions of that test executable. Under the thread sanitizer, whose runtime
// owns those functions, it counts every allocation of its allocator instead (malloc's too).
namespace AllocationCounter {

std::size_t count();

// Allocations made on this thread between construction and `allocations()`.
class Scope
{
public:
    Scope() : start_(count()) {}
    std::size_t allocations() const { return count() - start_; }

private:
    std::size_t start_;
};

} // namespace AllocationCounter
