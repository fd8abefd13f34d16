#pragma once
// An in-memory terminal for tests: a script of keys in, every rendered screen out. When the
// script is used up it reports the end of input, so a dialogue that asks more than the test
// expects ends with TerminalClosed.

#include <cstddef>
#include <string_view>
#include <vector>

#include "terminal/backend.h"

namespace korvante {

class MemoryBackend : public Backend {
public:
    MemoryBackend& type(std::string_view text); // printable bytes, one key each
    MemoryBackend& press(Key key);
    MemoryBackend& enter() { return press(Key::of(Key::Type::Enter)); }
    MemoryBackend& esc() { return press(Key::of(Key::Type::Esc)); }
    MemoryBackend& fkey(int n) { return press(Key::function(n)); }
    // type(text) then Enter.
    MemoryBackend& line(std::string_view text) { return type(text).enter(); }

    void render(const Screen& screen) override { shown_ = screen; }
    Key readKey() override;
    void bell() override { ++bells_; }
    // Only counted: there is no real terminal to give away.
    void suspend() override { ++suspends_; }
    void resume() override { ++resumes_; }

    // The screen as the user saw it when key i of the script was read (i from 0), and the
    // screen at the end of the input (after the last key was handled).
    const Screen& atKey(std::size_t i) const { return snapshots_.at(i); }
    const Screen& shown() const { return shown_; }
    std::size_t keysRead() const { return next_; }
    bool scriptDone() const { return next_ >= keys_.size(); }
    int bells() const { return bells_; }
    int suspends() const { return suspends_; }
    int resumes() const { return resumes_; }

private:
    std::vector<Key> keys_;
    std::vector<Screen> snapshots_;
    std::size_t next_ = 0;
    int bells_ = 0;
    int suspends_ = 0;
    int resumes_ = 0;
    Screen shown_;
};

} // namespace korvante
