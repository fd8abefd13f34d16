/*
 * Shares indexes among threads through one atomic counter.
 */
#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace korvante {

void forEachInParallel(std::size_t count, std::size_t threads,
                       const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto take = [&] {
        for (std::size_t i; (i = next++) < count;) work(i);
    };
    std::vector<std::thread> others;
    // Starts at 1 because the caller also works: 3 items and 8 threads start two.
    for (std::size_t t = 1; t < std::min(threads, count); ++t) others.emplace_back(take);
    take();
    // The threads use next and work by reference, so they must end first.
    for (std::thread& thread : others) thread.join();
}

} // namespace korvante
