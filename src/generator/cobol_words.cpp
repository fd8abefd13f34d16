/*
 * Tells whether a word can stand as a name in a generated program, and gathers the names a
 * skeleton already uses. Both word tables are sorted lists built into the program and searched by
 * halving, with their order asserted at compile time. COBOL words are compared in upper case and
 * filtered by the place bits of their row, while C names are compared exactly as written.
 * skeletonNames cuts each line into words and passes them through the same two tests, so a change
 * to either table or to isCobolWord also changes which skeleton names are reported.
 */
#include "generator/cobol_words.h"

#include <algorithm>
#include <iterator>

namespace korvante {

namespace {

// The places of the table below, as bits.
namespace Place {
constexpr unsigned File = static_cast<unsigned>(NamePlace::File);
constexpr unsigned Data = static_cast<unsigned>(NamePlace::Data);
constexpr unsigned Program = static_cast<unsigned>(NamePlace::Program);
constexpr unsigned Screen = static_cast<unsigned>(NamePlace::Screen);
} // namespace Place

struct ReservedEntry {
    std::string_view word;
    unsigned places;
};

// One row per word: the sort check lets equal neighbours pass, but the lookup reads only the first
// of them, so the places of a word must be joined in one row. A row in lower case would not be
// found, because the key is upper case.
constexpr ReservedEntry reservedWords[] = {
#include "generator/reserved_words.inc"
};

static_assert(std::is_sorted(std::begin(reservedWords), std::end(reservedWords),
                             [](const ReservedEntry& a, const ReservedEntry& b) {
                                 return a.word < b.word;
                             }),
              "the reserved-word table is searched by halving");

// Names, case kept, that the C compiler behind cobc rejects as a PROGRAM-ID: it becomes the
// name of a C function beside the identifiers of the headers cobc's output includes.
constexpr std::string_view cNames[] = {
#include "generator/c_names.inc"
};

// The order is by character code, so in ASCII a capital sorts before every small letter.
static_assert(std::is_sorted(std::begin(cNames), std::end(cNames)), "searched by halving");

constexpr int maxWordLength = 31;

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isCName(std::string_view word) {
    return std::binary_search(std::begin(cNames), std::end(cNames), word);
}

// The value without its trailing spaces.
std::string_view rightTrimmed(std::string_view v) {
    const auto end = v.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1);
}

} // namespace

std::string upperWord(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isCobolWord(std::string_view word) {
    // The empty test must come first, since front() and back() need a character.
    if (word.empty() || word.size() > static_cast<std::size_t>(maxWordLength)) return false;
    if (word.front() == '-' || word.back() == '-') return false;
    bool letter = false;
    for (char c : word) {
        if (isLetter(c))
            letter = true;
        else if (!isDigit(c) && c != '-')
            return false;
    }
    // Digits and hyphens alone are not enough: "12-3" is refused, "12-A" is taken.
    return letter;
}

bool isCobolReservedWord(std::string_view word, NamePlace place) {
    const std::string key = upperWord(word);
    // lower_bound gives the first row not below the key, which may be the end or a different word,
    // so both are tested before the place bits are read.
    const auto it =
        std::lower_bound(std::begin(reservedWords), std::end(reservedWords), key,
                         [](const ReservedEntry& e, const std::string& w) { return e.word < w; });
    return it != std::end(reservedWords) && it->word == key &&
           (it->places & static_cast<unsigned>(place)) != 0;
}

bool isReservedWord(std::string_view word, NamePlace place) {
    // The word goes to isCName unchanged, because upper-casing it would match the wrong C names.
    return isCobolReservedWord(word, place) || (place == NamePlace::Program && isCName(word));
}

std::vector<std::string> skeletonNames(std::span<const std::string> skeletonLines) {
    std::vector<std::string> names;
    for (const std::string& record : skeletonLines) {
        std::string_view line = record;
        if (!line.empty() && line.front() == '*') continue; // a comment in fixed format
        // Matches only in capitals and from the first column of the line.
        if (line.substr(0, 7) == "INSERT ") continue;
        // Literals and inline comments out, every other character that ends a word a space.
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '*' && i + 1 < line.size() && line[i + 1] == '>') break;
            if (c == '"' || c == '\'') {
                // Jumping to the closing quote keeps a "*>" inside a literal from ending the line.
                // Without a closing quote the rest of the line is dropped.
                const auto close = line.find(c, i + 1);
                if (close == std::string_view::npos) break;
                i = close;
                // The space keeps the words on either side of the literal from running together.
                text += ' ';
                continue;
            }
            text += c;
        }
        bool picture = false; // the word after PIC or PICTURE is a picture string
        std::size_t pos = 0;
        while (pos < text.size()) {
            const auto start = text.find_first_not_of(' ', pos);
            if (start == std::string::npos) break;
            // The last word has no space after it, so find returns npos and min turns that into
            // the end of the text.
            const auto end = std::min(text.find(' ', start), text.size());
            const std::string token = upperWord(std::string_view(text).substr(start, end - start));
            pos = end;
            if (picture && token != "IS") {
                picture = false;
                continue;
            }
            picture = token == "PIC" || token == "PICTURE";
            std::string word;
            // Runs one step past the end with a space, so that the last word is closed too.
            // "WS-TAB(WS-I)." gives WS-TAB and WS-I; the empty pieces between signs fail
            // isCobolWord. An underscore stays in the word so that "A_B" is refused whole instead
            // of yielding A and B.
            for (std::size_t i = 0; i <= token.size(); ++i) {
                const char c = i < token.size() ? token[i] : ' ';
                if (isLetter(c) || isDigit(c) || c == '-' || c == '_') {
                    word += c;
                    continue;
                }
                const std::string_view w = rightTrimmed(word);
                // A word reserved in even one of the four places is left out.
                if (isCobolWord(w) && !isReservedWord(w, NamePlace::File) &&
                    !isReservedWord(w, NamePlace::Data) && !isReservedWord(w, NamePlace::Program) &&
                    !isReservedWord(w, NamePlace::Screen))
                    names.emplace_back(w);
                word.clear();
            }
        }
    }
    // unique removes only neighbours that are equal, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace korvante
