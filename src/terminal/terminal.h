#pragma once
// The one layer every dialogue uses: positioned output on the 25 x 80 screen model, clearing
// to the end of the screen, entry fields that end with Enter, Esc or F1 to F10, and the
// console stream for line-mode messages and pauses.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/fixed_text.h"
#include "terminal/backend.h"
#include "terminal/field_entry.h"
#include "terminal/key.h"
#include "terminal/screen.h"

namespace korvante {

// A position "LLCC"; line 0 (written "0000") is the continue position.
struct Pos {
    int line = 0;
    int col = 0;
    static constexpr Pos next() { return {0, 0}; }
    bool isContinue() const { return line == 0; }
};

// Thrown when the input ends or the program is asked to stop (a signal) while it waits for a
// key. It unwinds to main, which closes the library and restores the terminal.
struct TerminalClosed : std::runtime_error {
    TerminalClosed() : std::runtime_error("terminal input closed") {}
};

class Terminal;

// Lays attributes over an entry while it is typed: the painter marks the fields of the row
// being edited this way. F12 and Ctrl-F go to it instead of to the field, and so do F11 and
// Ctrl-A; every entry without a marker ignores them.
class EntryMarker {
public:
    virtual ~EntryMarker() = default;
    // The field has been drawn showing value; called before every key is read.
    virtual void shown(Terminal& terminal, std::string_view value) = 0;
    // F12 or Ctrl-F was pressed in the field.
    virtual void toggle(Terminal& terminal) = 0;
    // F11 or Ctrl-A was pressed with the cursor at offset cursor of value; the entry goes on
    // afterwards as it was.
    virtual void attributes(Terminal& terminal, std::string_view value, int cursor) {
        static_cast<void>(terminal);
        static_cast<void>(value);
        static_cast<void>(cursor);
    }
};

class Terminal {
public:
    explicit Terminal(Backend& backend) : backend_(backend) {}

    // Show text at a position (or the continue position); the continue position is then the
    // cell after its last character. Nothing runs past column 80.
    void show(Pos at, std::string_view text);
    void show(std::string_view text) { show(Pos::next(), text); }

    // Blank from a cell (or the continue position) to line 25, column 80.
    void clearFrom(Pos at);
    void clearFrom() { clearFrom(Pos::next()); }

    // Open an entry field of length cells bound to item (resized to length); returns the
    // KeyCode that ended it, which lastKey() then also gives.
    KeyCode accept(Pos at, std::string& item, int length, EntryStyle style,
                   EntryOptions options = {});
    template <std::size_t N>
    KeyCode accept(Pos at, Fixed<N>& item, EntryStyle style, EntryOptions options = {}) {
        std::string value = item.str();
        KeyCode k = accept(at, value, static_cast<int>(N), style, options);
        item.assign(value);
        return k;
    }
    KeyCode lastKey() const { return lastKey_; }

    // Line-mode output at the current position, then column 1 of the next line (scrolling
    // the screen up one line past line 25).
    void consoleWrite(std::string_view text);
    // Read keys until Enter, Ctrl-Z or the end of input, echoing them; keep the first length
    // characters, space-filled.
    std::string consoleReadLine(int length);
    // The same, and the key `action` runs `run` without ending the line: the wait goes on
    // where it was, the screen as it was before the key (a rendering after run shows it).
    struct ConsoleAction {
        Key key;
        std::function<void()> run;
    };
    std::string consoleReadLine(int length, const ConsoleAction& action);

    // Give the real terminal to another program, and take it back with the screen model
    // painted whole (Backend::suspend, resume).
    void suspend() { backend_.suspend(); }
    void resume() { backend_.resume(); }

    void clearScreen();

    // Direct video write: cells straight into the model, wrapping into the next row, dropped
    // past the end of the screen. Does not move the continue position.
    void writeCells(int line, int col, std::string_view text, unsigned char attribute);

    // Make the model visible now (done anyway before every key is read).
    void flush() { backend_.render(screen_); }

    const Screen& screen() const { return screen_; }
    Pos continuePosition() const { return cont_; }

private:
    Key nextKey();
    std::string readConsoleLine(int length, const ConsoleAction* action);
    void putText(int line, int col, std::string_view text, unsigned char attribute);

    Backend& backend_;
    Screen screen_;
    Pos cont_{1, 1};
    KeyCode lastKey_ = KeyCode::Enter;
    bool closed_ = false;
};

} // namespace korvante
