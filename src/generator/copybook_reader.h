#pragma once
// A small reader of the data description entries of a copybook: the FD and SD entries, and
// for each data entry its level number, name, PICTURE, USAGE and OCCURS, with the group it
// belongs to. Not a COBOL parser: it reads entries up to their period and knows the clauses
// it needs, ignoring the others. The text is read as the generated program reads it, in free
// format; lines written for fixed format are reported.

#include <span>
#include <string>
#include <vector>

namespace korvante {

struct DataEntry {
    int level = 0;       // 1 to 49, 66, 77 or 88
    std::string name;    // upper case; empty for FILLER or an entry without a name
    std::string picture; // as written; empty without a PICTURE clause
    std::string usage;   // upper case (COMP-3, BINARY, ...); empty without one
    int occurs = 0;      // the OCCURS count (the upper one of TO); 0 without
    int line = 0;        // where the entry starts, from 1
    int parent = -1;     // index of the group it is part of; -1 for a record (01, 77)
    std::string file;    // upper case: the FD or SD it follows; empty before any
    bool condition() const { return level == 88; }
};

struct FileEntry {
    std::string name; // upper case
    int line = 0;
};

// A line that only fixed format takes: a "*" or "/" comment indicator, or a sequence number.
struct FixedFormatLine {
    int line = 0;
    std::string what; // "a comment line of fixed format" or "a sequence number"
};

struct CopybookText {
    std::vector<FileEntry> files;
    std::vector<DataEntry> entries;
    std::vector<FixedFormatLine> fixedFormat;
    // A COPY or REPLACE inside: names come from text the reader does not see.
    int hiddenTextLine = 0;

    // The entries declaring name (upper case), in order.
    std::vector<const DataEntry*> declaring(std::string_view name) const;
    // The OCCURS levels the entry lies in, its own included.
    int occursDepth(const DataEntry& e) const;
    // The record (level 01 or 77) the entry is part of.
    const DataEntry& recordOf(const DataEntry& e) const;
};

CopybookText readCopybook(std::span<const std::string> lines);

} // namespace korvante
