/*
 * Checks how LineReader cuts a text file into records of a fixed length: lines are filled with
 * blanks or split, tabs expanded, and the usual line ends and Ctrl-Z recognised. A test writes
 * bytes to a scratch file, opens it with a record length and collects what next() gives until it
 * returns false. Further tests cover the choice between UTF-8 and plain bytes, which is made on
 * the first bytes of the file, and how little of a huge file is read. The rest check the two-digit
 * status of paths that are refused.
 */
#include "core/line_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace korvante {
namespace {

using namespace std::string_literals;

class LineReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }
    // Each call writes to the same input.txt, so a test has one such input at a time.
    std::string file(const std::string& bytes) {
        std::string path = (dir_ / "input.txt").string();
        test_support::writeFile(path, bytes);
        return path;
    }
    test_support::ScratchDir scratch_{"korvante-"};
    std::filesystem::path dir_;
};

// Also cuts a string that is longer than n, since resize works both ways.
std::string pad(const std::string& s, std::size_t n = 132) {
    std::string out = s;
    out.resize(n, ' ');
    return out;
}

// Up to limit records of the file.
std::vector<std::string> records(LineReader& reader, std::size_t limit = 100) {
    // The size is tested before next() is called, so no record beyond the limit is asked for. The
    // test with the huge file depends on this.
    std::vector<std::string> out;
    std::string r;
    while (out.size() < limit && reader.next(r)) out.push_back(r);
    return out;
}

std::string lines(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += "line " + std::to_string(i) + "\n";
    return out;
}

TEST_F(LineReaderTest, RecordsOfSmallFiles) {
    const std::string long140 = std::string(132, 'a') + "bbbbbbbb";
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> expected;
    };
    // A line of exactly 132 characters gives one record: its line end must not add an empty one.
    // CR LF counts as one line end, but LF followed by CR LF as two, which leaves an empty record
    // between them. Ctrl-Z ends the file even within a line, and the text before it on that line
    // still counts. Tabs go to columns 9, 17 and so on.
    const std::vector<Case> cases = {
        {"five lines",
         lines(5),
         {pad("line 1"), pad("line 2"), pad("line 3"), pad("line 4"), pad("line 5")}},
        {"a short line is space-filled", std::string(50, 'x') + "\n", {pad(std::string(50, 'x'))}},
        {"a long line is split", long140 + "\n", {std::string(132, 'a'), pad("bbbbbbbb")}},
        {"a line of exactly the record length",
         std::string(132, 'c') + "\nnext\n",
         {std::string(132, 'c'), pad("next")}},
        {"exact length then CR LF",
         std::string(132, 'c') + "\r\nnext",
         {std::string(132, 'c'), pad("next")}},
        {"exact length then CR",
         std::string(132, 'c') + "\rnext",
         {std::string(132, 'c'), pad("next")}},
        {"tab then A in column 9", "\tA\n", {pad("        A")}},
        {"tab after some text", "abc\tD\tE\n", {pad("abc     D       E")}},
        {"tab at column 8 goes to 9", "1234567\tX\n", {pad("1234567 X")}},
        {"LF only", "a\nb\n\nc", {pad("a"), pad("b"), pad(""), pad("c")}},
        {"CR LF", "a\r\nb\r\n\r\nc\r\n", {pad("a"), pad("b"), pad(""), pad("c")}},
        {"CR only", "a\rb\r\rc\r", {pad("a"), pad("b"), pad(""), pad("c")}},
        {"mixed line ends", "a\r\n\rb\n\r\nc", {pad("a"), pad(""), pad("b"), pad(""), pad("c")}},
        {"Ctrl-Z in the middle",
         "a\nbc\x1A"
         "de\nf\n",
         {pad("a"), pad("bc")}},
        {"Ctrl-Z at a line start",
         "a\n\x1A"
         "b\n",
         {pad("a")}},
        {"other control characters kept", "a\x01\x1B\x7F\0b\n"s, {pad("a\x01\x1B\x7F\0b"s)}},
        {"empty file", "", {}},
        {"only a line end", "\n", {pad("")}},
    };
    for (const auto& c : cases) {
        LineReader reader;
        ASSERT_EQ(reader.open(file(c.bytes), 132).text(), "00") << c.what;
        EXPECT_EQ(records(reader), c.expected) << c.what;
        std::string r;
        EXPECT_FALSE(reader.next(r)) << c.what << ": the end stays the end";
    }
}

TEST_F(LineReaderTest, ShortRecordLengthSplitsAndTabsStopAtTheRecordEnd) {
    struct Case {
        std::string bytes;
        std::vector<std::string> expected;
    };
    // With records of 10, the tab after "abcdefghi" would lead to column 17. It stops at the
    // record end instead, filling column 10, and X opens the next record. In "\t\tX" the first tab
    // reaches column 9 and the second fills the record.
    const std::vector<Case> cases = {
        {"abcdefghijklmnopqrstuvwxy\n", {"abcdefghij", "klmnopqrst", "uvwxy     "}},
        {"abcdefghi\tX\n", {"abcdefghi ", "X         "}},
        {"\t\tX\n", {"          ", "X         "}},
    };
    for (const auto& c : cases) {
        LineReader reader;
        ASSERT_EQ(reader.open(file(c.bytes), 10).text(), "00");
        EXPECT_EQ(records(reader), c.expected) << c.bytes;
    }
}

// A small code table: é is 0x82 and ─ is 0xC4, as in code page 437.
std::optional<unsigned char> smallTable(char32_t c) {
    if (c == U'\u00e9') return 0x82;
    if (c == U'\u2500') return 0xC4;
    return std::nullopt;
}

// Records of one character each, joined.
std::string characters(LineReader& reader) {
    // The cases hold no line ends, so each record is one byte of the result. The limit is twice
    // decisionBytes because the inputs run a few bytes past it.
    std::string out;
    for (const auto& r : records(reader, 2 * LineReader::decisionBytes)) out += r;
    return out;
}

TEST_F(LineReaderTest, Utf8IsChosenOnceOnTheFirstBytes) {
    const std::string e = "\u00e9";
    const std::size_t limit = LineReader::decisionBytes;
    // Exactly as many bytes as the decision looks at, so whatever follows é and this string lies
    // past the limit.
    const std::string as(limit, 'a');
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // In the first case limit - 1 letters are followed by the two bytes of é, so the limit falls
    // between them and the character must still become 0x82. In the last, é and limit - 10 letters
    // put the 0xFF at offset limit - 8, within the bytes decided on, and so even the é at the
    // start stays as its two bytes.
    const std::vector<Case> cases = {
        {"a character cut at the limit is read whole", as.substr(1) + e + "\u2500",
         as.substr(1) + "\x82\xC4"},
        {"past the limit an invalid byte is read as it is", e + as + "\xFF" + e,
         "\x82" + as + "\xFF\x82"},
        {"past the limit a character without a code is read as its bytes", e + as + "\u20ac" + e,
         "\x82" + as + "\xE2\x82\xAC\x82"},
        {"past the limit a character cut by the end is read as its bytes", e + as + "\xE2\x94",
         "\x82" + as + "\xE2\x94"},
        {"an invalid byte before the limit: every byte as it is", e + as.substr(10) + "\xFF" + e,
         e + as.substr(10) + "\xFF" + e},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LineReader reader{smallTable};
        ASSERT_EQ(reader.open(file(c.bytes), 1).text(), "00");
        EXPECT_EQ(characters(reader), c.expected);
    }
}

TEST_F(LineReaderTest, ReadsOnlyWhatIsAskedFor) {
    LineReader reader;
    ASSERT_EQ(reader.open(file(lines(30)), 132).text(), "00");
    auto first = records(reader, 21);
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(first[20], pad("line 21"));

    // A 2 GB file without a line end: 21 records come from its first 2772 bytes.
    std::string big = (dir_ / "big.txt").string();
    {
        std::ofstream(big, std::ios::binary) << "";
        // Grows the empty file to its full size with zero bytes, without writing them out.
        ASSERT_EQ(::truncate(big.c_str(), 2'000'000'000), 0);
    }
    // The same reader is opened again in the middle of the earlier file and must start afresh with
    // the new one.
    ASSERT_EQ(reader.open(big, 132).text(), "00");
    auto huge = records(reader, 21);
    ASSERT_EQ(huge.size(), 21u);
    // Zero bytes are data like other characters and neither end a line nor the file.
    EXPECT_EQ(huge[20], std::string(132, '\0'));

    // Choosing how to read UTF-8 looks no further than its first bytes.
    LineReader decoding{smallTable};
    ASSERT_EQ(decoding.open(big, 132).text(), "00");
    EXPECT_EQ(records(decoding, 21), huge);
}

// A pipe could keep the program waiting beyond the reach of its keys: it is refused at once,
// whether a program writes into it or not.
TEST_F(LineReaderTest, PipesAreRefusedWithoutWaiting) {
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "one\n", 4), 4);
    // The named pipe has no writer, so a plain open for reading would block. The other path leads
    // to a pipe that is open and already holds four bytes.
    for (const std::string& path : {fifo, "/proc/self/fd/" + std::to_string(fds[0])}) {
        // The open runs in a thread of its own so that the test can notice when it waits.
        auto opened = std::async(std::launch::async, [&] {
            LineReader reader;
            std::string status = reader.open(path, 5).text();
            std::string r;
            return std::pair{status, reader.next(r)};
        });
        if (opened.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            // Free the blocked open so that the test can end.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            int writer = ::open(fifo.c_str(), O_WRONLY);
            ::close(writer);
            ADD_FAILURE() << path << ": the open waited";
        }
        // After a refused open, next() must return false rather than read from the pipe.
        EXPECT_EQ(opened.get(), std::pair(std::string("37"), false)) << path;
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(LineReaderTest, FilesThatCannotBeRead) {
    std::filesystem::create_directory(dir_ / "folder");
    struct Case {
        std::string path;
        std::string status;
    };
    // Status 35 is for a path that leads to nothing, the empty path among them. Status 37 is for
    // something that exists but is no regular file, such as a folder or a device.
    const std::vector<Case> cases = {
        {(dir_ / "missing.txt").string(), "35"},
        {(dir_ / "missing" / "deeper.txt").string(), "35"},
        {"", "35"},
        {(dir_ / "folder").string(), "37"},
        {"/dev/null", "37"},
    };
    for (const auto& c : cases) {
        LineReader reader;
        EXPECT_EQ(reader.open(c.path, 132).text(), c.status) << c.path;
        std::string r;
        EXPECT_FALSE(reader.next(r)) << c.path;
    }
}

} // namespace
} // namespace korvante
