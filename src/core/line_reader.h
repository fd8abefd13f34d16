#pragma once
// Line-sequential text input: a line ends at LF, CR LF or CR; Ctrl-Z ends the file; a tab
// moves to the next stop of 8 columns; a line longer than the record continues as the next
// record. Reads only as much of the file as the records asked for.

#include <cstdio>
#include <string>

namespace korvante {

class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Status "00" opened; "35" no such file; "37" not permitted (a directory, a device, a
    // pipe, no read permission); "30" other failures. Only regular files are read, so that
    // neither the open nor a read ever waits on another program.
    std::string open(const std::string& path, int recordLength);
    // The next record, exactly recordLength characters, space-filled. Returns false at the
    // end of the file (status "10").
    bool next(std::string& record);
    // True when reading stopped at an I/O error instead of the end of the file.
    bool readFailed() const { return file_ != nullptr && std::ferror(file_) != 0; }
    void close();

private:
    int get();
    // After a record filled to its last character: a line end right here only ends the line.
    void endOfFullRecord();
    void afterCarriageReturn();

    std::FILE* file_ = nullptr;
    std::size_t recordLength_ = 0;
    bool ended_ = false;
    int pending_ = -1; // one byte read ahead
};

} // namespace korvante
