/*
 * Edits a fixed-width field one key at a time, without drawing anything. The constructor sizes
 * value_ to length_, handle applies each key, passing characters on to type, and returns a KeyCode
 * once a key ends the entry; result then gives the text for the item. Each edit overwrites a cell
 * or pairs an insertion with a removal, so value_ keeps its length. When pastEnd_ is set, cursor_
 * stays on the last cell though typing has gone beyond it.
 */
#include "terminal/field_entry.h"

#include "core/fixed_text.h"

namespace korvante {

namespace {
bool opensEmpty(EntryStyle s) {
    return s == EntryStyle::Name || s == EntryStyle::Confirm || s == EntryStyle::KeyOnly;
}
} // namespace

FieldEntry::FieldEntry(std::string initial, int length, EntryStyle style, EntryOptions options)
    : value_(padded(opensEmpty(style) ? std::string_view{} : std::string_view{initial},
                    static_cast<std::size_t>(length < 0 ? 0 : length))),
      length_(length < 0 ? 0 : length), style_(style), options_(options) {}

std::optional<KeyCode> FieldEntry::handle(const Key& key) {
    using T = Key::Type;
    refused_ = false;
    switch (key.type) {
    case T::Enter:
        return KeyCode::Enter;
    case T::Esc:
        return KeyCode::Esc;
    case T::Function:
        if (key.number >= 1 && key.number <= 10) return functionKey(key.number);
        return std::nullopt;
    case T::Up:
        if (options_.upDownAsF9F10) return KeyCode::F9;
        return std::nullopt;
    case T::Down:
        if (options_.upDownAsF9F10) return KeyCode::F10;
        return std::nullopt;
    case T::Char:
        type(key.ch);
        return std::nullopt;
    case T::Left:
        pastEnd_ = false;
        if (cursor_ > 0) --cursor_;
        return std::nullopt;
    case T::Right:
        // Stops on the last cell without setting pastEnd_, so that cell can still be typed over.
        if (cursor_ < length_ - 1) ++cursor_;
        return std::nullopt;
    case T::Home:
        pastEnd_ = false;
        cursor_ = 0;
        return std::nullopt;
    case T::End: {
        // After the last non-space character; in a full field that is past its last cell.
        auto last = value_.find_last_not_of(' ');
        int at = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
        // In a field of 5, "ab" puts the cursor at 2; "abcde" gives at = 5, so the cursor shows on
        // 4 with pastEnd_ set.
        pastEnd_ = at >= length_ && length_ > 1;
        cursor_ = at < length_ ? at : (length_ > 0 ? length_ - 1 : 0);
        return std::nullopt;
    }
    case T::Backspace:
        if (pastEnd_) {
            // The character before the cursor is the last one.
            pastEnd_ = false;
            // The cursor stays put, since the cell it is shown on is now the free one.
            value_.back() = ' ';
        } else if (cursor_ > 0) {
            --cursor_;
            value_.erase(static_cast<std::size_t>(cursor_), 1);
            value_.push_back(' ');
        }
        return std::nullopt;
    case T::Delete:
        pastEnd_ = false;
        // False only for a zero-length field, where push_back would make value_ longer than
        // length_.
        if (cursor_ < length_) {
            value_.erase(static_cast<std::size_t>(cursor_), 1);
            value_.push_back(' ');
        }
        return std::nullopt;
    case T::Insert:
        insert_ = !insert_;
        return std::nullopt;
    case T::CtrlZ:
    case T::CtrlF:
    case T::CtrlA:
    case T::Other:
    case T::Closed:
        return std::nullopt;
    }
    return std::nullopt;
}

void FieldEntry::type(unsigned char c) {
    // These are dropped without setting refused_, so no bell is asked for; bytes from 0x80 up are
    // accepted.
    if (length_ == 0 || c < 0x20 || c == 0x7f) return;
    if (style_ == EntryStyle::Digit && (c < '0' || c > '9')) return;
    if ((style_ == EntryStyle::Answer || style_ == EntryStyle::Confirm) && c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 'a' + 'A');
    if (pastEnd_) {
        refused_ = true;
        return;
    }
    auto at = static_cast<std::size_t>(cursor_);
    if (insert_) {
        // The last cell drops off even when it holds a character: inserting x at 1 in "abcd" gives
        // "axbc".
        value_.insert(at, 1, static_cast<char>(c));
        value_.pop_back();
    } else {
        value_[at] = static_cast<char>(c);
    }
    if (cursor_ < length_ - 1)
        ++cursor_;
    else if (length_ > 1)
        pastEnd_ = true; // a one-character field is retyped by typing over it
}

std::string FieldEntry::result() const {
    // Only Name loses its leading spaces: "  AB " becomes "AB   ".
    if (style_ != EntryStyle::Name) return value_;
    auto first = value_.find_first_not_of(' ');
    return padded(first == std::string::npos ? std::string_view{}
                                             : std::string_view{value_}.substr(first),
                  static_cast<std::size_t>(length_));
}

} // namespace korvante
