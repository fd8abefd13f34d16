/*
 * Turns the lines of a copybook into a flat list of data entries linked to their groups, together
 * with its FDs, its signs of fixed format and the first COPY or REPLACE. Reader::run splits all
 * lines into tokens first, then cuts the tokens into entries at their closing periods, so an entry
 * may span lines. take() interprets one entry at a time and depends on source order: the current
 * file and the stack of open groups carry over from one entry to the next. The lookups in
 * CopybookText then work by following the parent indexes upwards.
 */
#include "generator/copybook_reader.h"

#include <algorithm>
#include <string_view>

#include "generator/cobol_words.h"

namespace korvante {

namespace {

// A literal stands in the token list as this one word, so that nothing in it reads as a
// clause.
constexpr std::string_view literalToken = "\"\"";

// False for an empty string, so a word looked up past the end of an entry never reaches std::stoi,
// which would throw on it.
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The carriage return counts as space, so in a file with CR LF line ends a period at the end of a
// line is still followed by a space and ends its entry.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

// Keeps the spelling of the source; take() folds what it compares, so a picture is stored as
// typed.
struct Token {
    std::string text;
    int line = 0;
    bool endsEntry = false; // followed by the period that ends the entry
};

bool isUsageWord(std::string_view w) {
    static constexpr std::string_view words[] = {
        "BINARY", "BINARY-CHAR",    "BINARY-SHORT", "BINARY-LONG", "BINARY-DOUBLE", "DISPLAY",
        "INDEX",  "PACKED-DECIMAL", "POINTER",      "FLOAT-SHORT", "FLOAT-LONG"};
    if (w.starts_with("COMP")) return true; // COMP, COMP-3, COMPUTATIONAL-5, ...
    return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// Words that begin a clause, so that an entry without a name is read as one.
bool isClauseWord(std::string_view w) {
    static constexpr std::string_view words[] = {"PIC",       "PICTURE",  "USAGE",  "OCCURS",
                                                 "REDEFINES", "VALUE",    "VALUES", "SIGN",
                                                 "JUSTIFIED", "JUST",     "SYNC",   "SYNCHRONIZED",
                                                 "BLANK",     "EXTERNAL", "GLOBAL", "RENAMES",
                                                 "LEADING",   "TRAILING", "IS"};
    return isUsageWord(w) || std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// Its members gather state over a whole copybook and run() moves the result out, so each copybook
// needs a new Reader.
class Reader {
public:
    CopybookText run(std::span<const std::string> lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) tokenize(lines[i], static_cast<int>(i + 1));
        std::vector<Token> entry;
        for (Token& t : tokens_) {
            const bool ends = t.endsEntry;
            entry.push_back(std::move(t));
            if (ends) {
                take(entry);
                entry.clear();
            }
        }
        // A last entry without its period is still taken, so its name is not reported as
        // undeclared.
        if (!entry.empty()) take(entry);
        return std::move(out_);
    }

private:
    void tokenize(std::string_view line, int number) {
        // Columns 1 to 6 of digits and a blank or indicator after them: a sequence number.
        if (line.size() >= 6 && allDigits(line.substr(0, 6)) &&
            (line.size() == 6 || isSpace(line[6]) || line[6] == '*' || line[6] == '/' ||
             line[6] == '-')) {
            out_.fixedFormat.push_back({number, "a sequence number"});
            // With the digits gone, "000100 01 CUST-REC." starts with the level 01; left in place,
            // 000100 would be the head and take() would drop the entry.
            line.remove_prefix(6);
        }
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) return;
        const std::string_view rest = line.substr(first);
        if (rest.starts_with(">>")) return; // a compiler directive
        // "*>" starts a free format comment and is no finding; the loop below stops at it.
        if ((rest[0] == '*' && !rest.starts_with("*>")) || rest[0] == '/') {
            out_.fixedFormat.push_back({number, "a comment line of fixed format"});
            return;
        }
        std::string word;
        // A period may stand apart from its word, even on a line of its own, so it marks the last
        // token stored whatever its line. A period before the first token is ignored.
        auto flush = [&](bool endsEntry) {
            if (!word.empty()) tokens_.push_back({word, number, false});
            word.clear();
            if (endsEntry && !tokens_.empty()) tokens_.back().endsEntry = true;
        };
        for (std::size_t i = first; i < line.size(); ++i) {
            const char c = line[i];
            const bool last = i + 1 == line.size();
            const char next = last ? ' ' : line[i + 1];
            if (c == '*' && next == '>') break;
            if (c == '"' || c == '\'') {
                // A literal (X"..." and the like included) up to its closing quote, or to the
                // end of the line.
                const auto close = line.find(c, i + 1);
                // Replaces what was gathered so far, which drops a prefix such as the X of X"41".
                // A doubled quote inside a literal opens a second one that sets the same word
                // again, so 'IT''S' remains one token.
                word = std::string(literalToken);
                i = close == std::string_view::npos ? line.size() : close;
                continue;
            }
            if (isSpace(c)) {
                flush(false);
            } else if ((c == ',' || c == ';') && isSpace(next)) {
                flush(false);
            } else if (c == '.' && isSpace(next)) {
                // Only a period before a space or the line end closes an entry. In "PIC 9.99." the
                // first period is followed by 9 and stays in the picture, the last one ends the
                // entry; the same test keeps the comma in ZZ,ZZ9.
                flush(true);
            } else {
                word += c;
            }
        }
        flush(false);
    }

    void take(const std::vector<Token>& entry) {
        const std::string head = upperWord(entry[0].text);
        const int line = entry[0].line;
        if (head == "FD" || head == "SD") {
            // Stays in force until the next FD or SD, and entries ahead of the first keep an empty
            // file, by which the checks recognise them.
            file_ = entry.size() > 1 ? upperWord(entry[1].text) : std::string();
            out_.files.push_back({file_, line});
            return;
        }
        if (head == "COPY" || head == "REPLACE") {
            // Only the first such line is kept; any value other than 0 tells the checker that
            // names may be declared in text not read here.
            if (out_.hiddenTextLine == 0) out_.hiddenTextLine = line;
            return;
        }
        if (!allDigits(head) || head.size() > 2) return; // not a data description entry
        DataEntry e;
        e.level = std::stoi(head);
        e.line = line;
        e.file = file_;
        std::size_t i = 1;
        // The name is optional: in "05 PIC X(3)." the second word already begins a clause, so i
        // stays on it for the loop below.
        if (i < entry.size() && !isClauseWord(upperWord(entry[i].text)) &&
            entry[i].text != literalToken) {
            const std::string name = upperWord(entry[i].text);
            if (name != "FILLER") e.name = name;
            ++i;
        }
        // Gives an empty string past the end, so the look-ahead below needs no bounds test of its
        // own.
        auto word = [&](std::size_t at) {
            return at < entry.size() ? upperWord(entry[at].text) : std::string();
        };
        for (; i < entry.size(); ++i) {
            const std::string w = word(i);
            if (w == "PIC" || w == "PICTURE") {
                if (word(i + 1) == "IS") ++i;
                // Stepping over the picture keeps its text from being read as a clause word.
                if (i + 1 < entry.size()) e.picture = entry[++i].text;
            } else if (w == "USAGE") {
                if (word(i + 1) == "IS") ++i;
                if (i + 1 < entry.size()) e.usage = word(++i);
            } else if (isUsageWord(w)) {
                e.usage = w;
            } else if (w == "OCCURS") {
                if (allDigits(word(i + 1))) e.occurs = std::stoi(word(++i));
                // For "OCCURS 1 TO 10 TIMES" the step above stores 1 and leaves i on it; TO and 10
                // follow, so the maximum, 10, replaces it.
                if (word(i + 1) == "TO" && allDigits(word(i + 2))) {
                    i += 2;
                    e.occurs = std::stoi(word(i));
                }
            }
        }
        // Must run before the entry is stored and pushed, because it closes the groups this entry
        // ends; afterwards the entry could be found as its own parent.
        e.parent = parentOf(e.level);
        const bool group = e.level != 88 && e.level != 66;
        out_.entries.push_back(std::move(e));
        // Elementary items are pushed too, and leave when the next entry of the same or a lower
        // level number comes. Levels 88 and 66 have no items below them and never open a group.
        if (group) groups_.push_back(static_cast<int>(out_.entries.size()) - 1);
    }

    // The group an entry of this level belongs to, from the open groups.
    int parentOf(int level) {
        // For levels 01, 05, 10, 05 the stack holds the first three when the second 05 arrives; 10
        // and 05 are not below level 5, so both are popped and the 01 becomes the parent. Levels
        // 01 and 77 start afresh with -1.
        if (level == 1 || level == 77) {
            groups_.clear();
            return -1;
        }
        // A condition name belongs to the item just before it, the top of the stack, while a level
        // 66 item belongs to the whole record at the bottom. Neither pops anything, so the open
        // groups stay as they were.
        if (level == 88) return groups_.empty() ? -1 : groups_.back();
        if (level == 66) return groups_.empty() ? -1 : groups_.front();
        while (!groups_.empty() &&
               out_.entries[static_cast<std::size_t>(groups_.back())].level >= level)
            groups_.pop_back();
        return groups_.empty() ? -1 : groups_.back();
    }

    std::vector<Token> tokens_;
    // Holds indexes because out_.entries moves its elements as it grows, which would leave
    // pointers dangling.
    std::vector<int> groups_; // the entries whose group is open, outermost first
    std::string file_;
    CopybookText out_;
};

} // namespace

// The pointers stay valid only as long as entries is not changed or destroyed. Duplicates are
// returned in source order, and an empty name finds nothing.
std::vector<const DataEntry*> CopybookText::declaring(std::string_view name) const {
    const std::string key = upperWord(name);
    std::vector<const DataEntry*> found;
    for (const DataEntry& e : entries)
        if (!e.name.empty() && e.name == key) found.push_back(&e);
    return found;
}

// Counts the entry itself as well as its groups: an item with OCCURS inside a group with OCCURS
// gives 2. The walk ends because a parent always stands earlier in entries than its child.
int CopybookText::occursDepth(const DataEntry& e) const {
    int depth = 0;
    for (const DataEntry* at = &e;;) {
        if (at->occurs > 0) ++depth;
        if (at->parent < 0) return depth;
        at = &entries[static_cast<std::size_t>(at->parent)];
    }
}

// An entry without a parent is its own record. The reference leads into entries, or to e itself in
// that case.
const DataEntry& CopybookText::recordOf(const DataEntry& e) const {
    const DataEntry* at = &e;
    while (at->parent >= 0) at = &entries[static_cast<std::size_t>(at->parent)];
    return *at;
}

CopybookText readCopybook(std::span<const std::string> lines) {
    return Reader().run(lines);
}

} // namespace korvante
