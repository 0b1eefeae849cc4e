#pragma once

#include <cstddef>

// Counts calls of the global operator new on the calling thread. Linking this file into a test
// replaces the global allocation functions of that test executable.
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
