#pragma once
// Line-sequential text input: a line ends at LF, CR LF or CR; Ctrl-Z ends the file; a tab
// moves to the next stop of 8 columns; a line longer than the record continues as the next
// record. Reads only as much of the file as the records asked for (and, with a character
// code table, the bytes the choice below is made on).
//
// A reader made with a character code table may also read UTF-8 text: when the file is valid
// UTF-8 and every character in it has a code in the table, each character is read as its code
// (one column, like a typed key); otherwise the file is read byte for byte. The choice is made
// once, before the first record, over the file up to its end or Ctrl-Z but at most its first
// decisionBytes (more than any caller reads as records); a leading byte order mark is not
// text. Line ends, tabs and Ctrl-Z are the ASCII bytes only: a character whose code happens
// to be one of them is text.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "core/file_status.h"

namespace korvante {

class LineReader {
public:
    // The one-byte code of a character outside ASCII, or nothing when it has none.
    using CharacterCode = std::optional<unsigned char> (*)(char32_t codePoint);
    static constexpr std::size_t decisionBytes = 64 * 1024;

    LineReader() = default;
    explicit LineReader(CharacterCode code) : code_(code) {}
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Status 00 opened; 35 no such file; 37 not permitted (a directory, a device, a pipe, no
    // read permission); 30 other failures. Only regular files are read, so that neither the
    // open nor a read ever waits on another program.
    FileStatus open(const std::string& path, int recordLength);
    // Reads the text given instead of a file (standard input, read whole): 00, or 30 when no
    // stream can be made of it.
    FileStatus openText(std::string text, int recordLength);
    // The next record, exactly recordLength characters, space-filled. Returns false at the
    // end of the file (status "10").
    [[nodiscard]] bool next(std::string& record);
    // True when reading stopped at an I/O error instead of the end of the file.
    bool readFailed() const { return file_ != nullptr && std::ferror(file_) != 0; }
    void close();

private:
    // The next character: a byte, or a decoded character marked as text (see line_reader.cpp).
    int get();
    // After a record filled to its last character: a line end right here only ends the line.
    void endOfFullRecord();
    void afterCarriageReturn();
    // Reads the bytes the UTF-8 choice is made on and makes it.
    void decide();
    int fileByte(); // the one place the file is read
    int nextByte(); // the bytes read ahead first, then the file
    int decoded();  // one character: in UTF-8 text a decoded character, else a byte

    std::FILE* file_ = nullptr;
    std::string text_; // what openText reads

    std::size_t recordLength_ = 0;
    bool ended_ = false;
    int pending_ = -1; // one character read ahead
    CharacterCode code_ = nullptr;
    bool decided_ = false;
    bool utf8_ = false;
    std::string ahead_; // bytes read before they are needed, from aheadAt_ on
    std::size_t aheadAt_ = 0;
};

} // namespace korvante
