// Any byte stream through the line-sequential reader: records of exactly the record length,
// cut where the line rules say.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_reader.h"
#include "fuzz_check.h"

namespace korvante::fuzz {
namespace {

constexpr std::size_t tabStop = 8;

// The records the stream holds, worked out line by line: the text up to a Ctrl-Z, cut at
// LF, CR LF or CR, each line cut into records of the record length.
std::vector<std::string> expectedRecords(std::string_view s, std::size_t length) {
    std::vector<std::string> out;
    s = s.substr(0, std::min(s.find('\x1a'), s.size()));
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find_first_of("\r\n", i);
        if (j == std::string_view::npos) j = s.size();
        const std::string_view line = s.substr(i, j - i);
        std::string record(length, ' ');
        std::size_t col = 0;
        bool open = line.empty(); // an empty line is one blank record
        for (char c : line) {
            if (c == '\t')
                col = std::min((col / tabStop + 1) * tabStop, length);
            else
                record[col++] = c;
            open = true;
            if (col == length) {
                out.push_back(record);
                record.assign(length, ' ');
                col = 0;
                open = false;
            }
        }
        if (open) out.push_back(record);
        if (j < s.size() && s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n') ++j;
        i = j + 1;
    }
    return out;
}

// Reads every record of a regular file, asking for at most `limit` of them.
void checkFile(const std::string& path, std::string_view stream, int length, std::size_t limit,
               const std::vector<std::string>& expected) {
    LineReader reader;
    FUZZ_CHECK(reader.open(path, length).text() == "00", path);
    std::string record;
    std::size_t n = 0;
    while (n < limit && reader.next(record)) {
        const auto d = [&] {
            return "record " + std::to_string(n + 1) + " \"" + shown(record) + "\" of stream \"" +
                   shown(stream) + "\"";
        };
        FUZZ_CHECK(record.size() == static_cast<std::size_t>(length), d());
        FUZZ_CHECK(n < expected.size() && record == expected[n], d());
        ++n;
    }
    FUZZ_CHECK(n == std::min(limit, expected.size()), "stream \"" + shown(stream) + "\"");
    if (n == expected.size()) FUZZ_CHECK(!reader.next(record), "a record after the end");
    FUZZ_CHECK(!reader.readFailed(), "read error on a regular file");
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvante::fuzz;
    static const std::string path = scratchDirectory() + "/input.txt";
    if (size < 2) return 0;
    // Byte 1: the record length (the two used, or a short one that makes cuts frequent);
    // byte 2: how many records to ask for (255: all). The rest is the stream, at most 32 KiB.
    static constexpr int lengths[] = {132, 80, 1, 2, 7, 8, 9, 17};
    const int length = lengths[data[0] % 8];
    const std::size_t limit = data[1] == 255 ? SIZE_MAX : data[1];
    const std::string_view stream(reinterpret_cast<const char*>(data + 2),
                                  std::min<std::size_t>(size - 2, 32768));
    const auto expected = expectedRecords(stream, static_cast<std::size_t>(length));
    writeFile(path, stream);
    checkFile(path, stream, length, limit, expected);
    return 0;
}
