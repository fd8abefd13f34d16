#pragma once
// Work on many independent items at once, on threads that live for the one call.

#include <cstddef>
#include <functional>

namespace korvante {

// Calls work(i) once for every i below count, on up to threads threads (the calling one among
// them), each taking the next i that no other has taken; returns when every call has
// returned. work must not throw.
void forEachInParallel(std::size_t count, std::size_t threads,
                       const std::function<void(std::size_t)>& work);

} // namespace korvante
