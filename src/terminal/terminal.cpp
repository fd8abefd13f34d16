/*
 * Turns positioned output, entry fields and line-mode console traffic into changes of one screen
 * model, which nextKey renders before it waits for a key. Output can chain through the continue
 * position cont_: show, clearFrom and the console methods move it, while writeCells and accept
 * leave it where it was. accept loops over drawing, marker, key and FieldEntry until the entry
 * yields a KeyCode. Once the back-end reports Closed, closed_ stays set and every later wait
 * throws TerminalClosed.
 */
#include "terminal/terminal.h"

#include <algorithm>

namespace korvante {

namespace {
Pos resolve(Pos at, Pos cont) {
    return at.isContinue() ? cont : at;
}

bool isMarkingKey(const Key& k) {
    return (k.type == Key::Type::Function && k.number == 12) || k.type == Key::Type::CtrlF;
}

bool isAttributesKey(const Key& k) {
    return (k.type == Key::Type::Function && k.number == 11) || k.type == Key::Type::CtrlA;
}
} // namespace

void Terminal::putText(int line, int col, std::string_view text, unsigned char attribute) {
    for (char c : text) {
        // Stops at the edge instead of wrapping, because Screen::put does no range check of its
        // own.
        if (line < 1 || line > Screen::rows || col < 1 || col > Screen::cols) break;
        screen_.put(line, col, static_cast<unsigned char>(c), attribute);
        ++col;
    }
}

void Terminal::show(Pos at, std::string_view text) {
    Pos p = resolve(at, cont_);
    if (p.line > Screen::rows) p = {Screen::rows, p.col};
    // Cells left on the line, counting the start column: column 78 leaves 3, so "ABCDE" shows as
    // "ABC" and endCol becomes 81. A start at column 81 leaves 0 and shows nothing.
    int room = std::max(0, Screen::cols - p.col + 1);
    auto shown = text.substr(0, static_cast<std::size_t>(room));
    putText(p.line, p.col, shown, attr::normal);
    int endCol = p.col + static_cast<int>(shown.size());
    // The cell after the last character; past column 80 that is column 1 of the next line.
    if (endCol > Screen::cols && p.line < Screen::rows)
        cont_ = {p.line + 1, 1};
    else
        cont_ = {p.line, std::min(endCol, Screen::cols + 1)};
}

void Terminal::clearFrom(Pos at) {
    Pos p = resolve(at, cont_);
    int start = (p.line - 1) * Screen::cols + (p.col - 1);
    for (int i = std::max(0, start); i < Screen::rows * Screen::cols; ++i) screen_.cell(i) = Cell{};
    cont_ = p;
}

void Terminal::clearScreen() {
    screen_.clear();
    cont_ = {1, 1};
}

void Terminal::writeCells(int line, int col, std::string_view text, unsigned char attribute) {
    int i = (line - 1) * Screen::cols + (col - 1);
    for (char c : text) {
        if (i >= 0 && i < Screen::rows * Screen::cols)
            screen_.cell(i) = Cell{static_cast<unsigned char>(c), attribute};
        ++i;
    }
}

Key Terminal::nextKey() {
    // readConsoleLine swallows the first TerminalClosed to return what was typed. This check makes
    // the next wait throw again without asking the back-end for another key.
    if (closed_) throw TerminalClosed();
    backend_.render(screen_);
    Key k = backend_.readKey();
    if (k.type == Key::Type::Closed) {
        closed_ = true;
        throw TerminalClosed();
    }
    return k;
}

// Edits a copy held by FieldEntry and writes item only when a key ends the field, so a
// TerminalClosed thrown during the wait leaves item and lastKey_ unchanged.
KeyCode Terminal::accept(Pos at, std::string& item, int length, EntryStyle style,
                         EntryOptions options) {
    Pos p = resolve(at, cont_);
    int room = std::max(0, Screen::cols - p.col + 1);
    // The length asked for is kept before the clamp, since item gets it back at the end. With
    // length 10 at column 75, room is 6: six cells are edited, the other four characters wait in
    // beyond, and item is again 10 long.
    std::size_t requested = static_cast<std::size_t>(std::max(0, length));
    length = std::clamp(length, 0, room);
    // Cells of the item that do not fit on the line keep their value.
    std::string beyond = item.size() > static_cast<std::size_t>(length)
                             ? item.substr(static_cast<std::size_t>(length))
                             : "";
    FieldEntry entry(item, length, style, options);
    for (;;) {
        // Each round redraws the field in normal colours, which wipes the marker's attributes, so
        // shown must come after it to lay them again.
        putText(p.line, p.col, entry.value(), attr::normal);
        if (options.marker) options.marker->shown(*this, entry.value());
        screen_.cursorLine = p.line;
        screen_.cursorCol = p.col + entry.cursor();
        const Key key = nextKey();
        // Marker keys are taken before entry.handle sees them, so value and cursor stay as they
        // were. Without a marker they go to the entry like other keys.
        if (options.marker && isMarkingKey(key)) {
            options.marker->toggle(*this);
            continue;
        }
        if (options.marker && isAttributesKey(key)) {
            options.marker->attributes(*this, entry.value(), entry.cursor());
            continue;
        }
        auto code = entry.handle(key);
        if (entry.refused()) backend_.bell();
        if (code) {
            // Drawn once more without the marker, so that its attributes do not stay on the
            // finished field.
            putText(p.line, p.col, entry.value(), attr::normal);
            item = padded(entry.result() + beyond, requested);
            lastKey_ = *code;
            return *code;
        }
    }
}

void Terminal::consoleWrite(std::string_view text) {
    Pos p = cont_;
    if (p.line < 1) p = {1, 1};
    for (char c : text) {
        // The wrap waits for a character that needs it. A text of exactly 80 characters from
        // column 1 stops at column 81, and the line end below then moves down just one line,
        // leaving no blank line between.
        if (p.col > Screen::cols) {
            p = {p.line + 1, 1};
        }
        if (p.line > Screen::rows) {
            screen_.scrollUp();
            p.line = Screen::rows;
        }
        screen_.put(p.line, p.col, static_cast<unsigned char>(c), attr::normal);
        ++p.col;
    }
    p = {p.line + 1, 1};
    if (p.line > Screen::rows) {
        screen_.scrollUp();
        p.line = Screen::rows;
    }
    cont_ = p;
    screen_.cursorLine = p.line;
    screen_.cursorCol = p.col;
}

std::string Terminal::consoleReadLine(int length) {
    return readConsoleLine(length, nullptr);
}

std::string Terminal::consoleReadLine(int length, const ConsoleAction& action) {
    return readConsoleLine(length, &action);
}

std::string Terminal::readConsoleLine(int length, const ConsoleAction* action) {
    std::string typed;
    Pos p = cont_;
    if (p.line < 1) p = {1, 1};
    int startCol = p.col;
    for (;;) {
        screen_.cursorLine = p.line;
        // The cursor stops at column 80 while typed may go on growing: characters past the edge
        // are stored but not echoed.
        screen_.cursorCol = std::min(startCol + static_cast<int>(typed.size()), Screen::cols);
        Key k;
        try {
            k = nextKey();
        } catch (const TerminalClosed&) {
            // The end of the input returns what was read so far; the next wait ends the run.
            break;
        }
        // Tested before the action key, so an action bound to Enter or Ctrl-Z would not run.
        if (k.type == Key::Type::Enter || k.type == Key::Type::CtrlZ) break;
        if (action && k == action->key) {
            action->run();
            continue;
        }
        if (k.type == Key::Type::Backspace && !typed.empty()) {
            typed.pop_back();
            int col = startCol + static_cast<int>(typed.size());
            if (col <= Screen::cols) screen_.put(p.line, col, ' ', attr::normal);
            continue;
        }
        // Backspace on an empty line also ends up here and is ignored, as are function keys and
        // control characters.
        if (k.type != Key::Type::Char || k.ch < 0x20) continue;
        int col = startCol + static_cast<int>(typed.size());
        if (col <= Screen::cols) screen_.put(p.line, col, k.ch, attr::normal);
        typed.push_back(static_cast<char>(k.ch));
    }
    // Like a console: the line ends and the next output starts on the following line.
    p = {p.line + 1, 1};
    if (p.line > Screen::rows) {
        screen_.scrollUp();
        p.line = Screen::rows;
    }
    cont_ = p;
    return padded(typed, static_cast<std::size_t>(std::max(0, length)));
}

} // namespace korvante
