#pragma once
// The two-character status of the last operation on an indexed or text file.

#include <string>
#include <string_view>

namespace korvante {

struct [[nodiscard]] FileStatus {
    char code[2] = {'0', '0'};

    static constexpr FileStatus of(char a, char b) { return FileStatus{{a, b}}; }
    static constexpr FileStatus ok() { return of('0', '0'); }
    static constexpr FileStatus endOfFile() { return of('1', '0'); }
    static constexpr FileStatus duplicateKey() { return of('2', '2'); }
    static constexpr FileStatus notFound() { return of('2', '3'); }
    static constexpr FileStatus permanentError() { return of('3', '0'); } // I/O error, damaged
    static constexpr FileStatus missing() { return of('3', '5'); }        // open: no such file
    static constexpr FileStatus notUsable() { return of('3', '7'); } // open: not permitted/kind
    static constexpr FileStatus locked() { return of('9', '1'); }    // busy: another program

    char first() const { return code[0]; }
    bool isOk() const { return code[0] == '0'; }
    bool isEnd() const { return code[0] == '1'; }
    bool isInvalidKey() const { return code[0] == '2'; }
    std::string text() const { return std::string(code, 2); }
    friend bool operator==(const FileStatus&, const FileStatus&) = default;
};

} // namespace korvante
