#pragma once
// Keys as the back-ends deliver them, and the KeyCode that ends an entry.

#include <cstdint>
#include <string>

namespace korvante {

// The key that ended the last entry: "00" Enter, "01" Esc, "02" to "11" F1 to F10.
enum class KeyCode : std::uint8_t {
    Enter = 0,
    Esc = 1,
    F1 = 2,
    F2 = 3,
    F3 = 4,
    F4 = 5,
    F5 = 6,
    F6 = 7,
    F7 = 8,
    F8 = 9,
    F9 = 10,
    F10 = 11,
};

// The two-digit text of a KeyCode.
std::string keyCodeText(KeyCode code);

// Function key n (1 to 10) as its KeyCode.
constexpr KeyCode functionKey(int n) {
    return static_cast<KeyCode>(n + 1);
}

struct Key {
    enum class Type : std::uint8_t {
        Char, // a byte of code page 437 in ch
        Enter,
        Esc,
        Function, // F1 to F12 in number
        Left,
        Right,
        Home,
        End,
        Backspace,
        Delete,
        Insert,
        Up,
        Down,
        CtrlZ,  // ends a console line like Enter
        CtrlF,  // the painter's field marking key, like F12; nothing elsewhere
        CtrlA,  // the painter's field attributes key, like F11; nothing elsewhere
        Other,  // any key without a meaning here (Tab, page keys, control keys)
        Closed, // end of input, or the program was asked to stop
    };
    Type type = Type::Other;
    unsigned char ch = 0;
    int number = 0;

    static Key character(unsigned char c) { return {Type::Char, c, 0}; }
    static Key function(int n) { return {Type::Function, 0, n}; }
    static Key of(Type t) { return {t, 0, 0}; }
    friend bool operator==(const Key&, const Key&) = default;
};

} // namespace korvante
