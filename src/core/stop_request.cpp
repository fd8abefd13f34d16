#include "core/stop_request.h"

#include <atomic>

namespace korvante {

namespace {
std::atomic<bool> stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

void requestStop() {
    stopping.store(true);
}

bool stopRequested() {
    return stopping.load();
}

} // namespace korvante
