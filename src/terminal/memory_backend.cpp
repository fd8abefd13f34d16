/*
 * Replays scripted keys in order, recording the shown screen at each read.
 */
#include "terminal/memory_backend.h"

namespace korvante {

MemoryBackend& MemoryBackend::type(std::string_view text) {
    for (char c : text) keys_.push_back(Key::character(static_cast<unsigned char>(c)));
    return *this;
}

MemoryBackend& MemoryBackend::press(Key key) {
    keys_.push_back(key);
    return *this;
}

Key MemoryBackend::readKey() {
    // Taken before the end check, so a read returning Closed adds one too.
    snapshots_.push_back(shown_);
    if (next_ >= keys_.size()) return Key::of(Key::Type::Closed);
    return keys_[next_++];
}

} // namespace korvante
