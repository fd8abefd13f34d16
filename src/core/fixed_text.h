#pragma once
// Helpers for the fixed-width, space-padded texts that every record, screen item and
// generated line is made of.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvante {

// The value up to, not including, its first space (the whole value when it has none).
std::string_view trimmed(std::string_view value);

// The value up to, not including, the first occurrence of delimiter.
std::string_view upTo(std::string_view value, char delimiter);

// Exactly width characters: cut, or padded on the right with spaces.
std::string padded(std::string_view value, std::size_t width);

// True when every character is a space (also for an empty value).
bool allSpaces(std::string_view value);

// A number as exactly two decimal digits with a leading zero, taken modulo 100.
std::string twoDigits(unsigned value);

// A fixed text of N characters, initially all spaces.
template <std::size_t N> struct Fixed {
    char data[N];
    Fixed() { fill(' '); }
    Fixed(std::string_view value) { assign(value); }
    void fill(char c) {
        for (auto& d : data) d = c;
    }
    void assign(std::string_view value) {
        for (std::size_t i = 0; i < N; ++i) data[i] = i < value.size() ? value[i] : ' ';
    }
    std::string_view view() const { return {data, N}; }
    std::string str() const { return std::string(data, N); }
    bool blank() const { return allSpaces(view()); }
    static constexpr std::size_t size() { return N; }
    friend bool operator==(const Fixed&, const Fixed&) = default;
};

} // namespace korvante
