#pragma once
// Editing of one entry field: a pure state machine over keys, so that it can be tested and
// fuzzed without a screen. The Terminal shows its value and cursor.

#include <optional>
#include <string>

#include "terminal/key.h"

namespace korvante {

enum class EntryStyle {
    Text,    // opens showing the item's value
    Answer,  // opens showing the default; lower case turned into capitals
    Name,    // opens empty; the typed name is returned left-aligned
    Confirm, // opens empty; capitals
    KeyOnly, // opens empty; only the ending key matters
    Digit,   // opens showing the digit; accepts only 0-9
};

class EntryMarker;

struct EntryOptions {
    // The editor's line entries: Up ends the entry as F9, Down as F10.
    bool upDownAsF9F10 = false;
    // The painter's line entries: colours the field as it is typed and takes the marking
    // keys (Terminal::accept uses it; FieldEntry does not).
    EntryMarker* marker = nullptr;
};

class FieldEntry {
public:
    FieldEntry(std::string initial, int length, EntryStyle style, EntryOptions options = {});

    // Apply one key. Returns the KeyCode when the key ends the entry.
    std::optional<KeyCode> handle(const Key& key);
    // Whether the last key was a character refused because the cursor is past the last cell
    // (the terminal rings the bell).
    bool refused() const { return refused_; }

    // The field as shown: exactly length characters.
    const std::string& value() const { return value_; }
    // The value the item receives when the entry ends.
    std::string result() const;
    int cursor() const { return cursor_; }
    bool insertMode() const { return insert_; }

private:
    void type(unsigned char c);

    std::string value_;
    int length_;
    EntryStyle style_;
    EntryOptions options_;
    int cursor_ = 0; // the cell shown with the cursor
    // The last cell of a field longer than one character has been typed (or End went past
    // it): the cursor stands after the field, shown on its last cell, and characters are
    // refused until it moves back.
    bool pastEnd_ = false;
    bool insert_ = false;
    bool refused_ = false;
};

} // namespace korvante
