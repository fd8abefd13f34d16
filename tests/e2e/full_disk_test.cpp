// A disk that fills while the program runs: the next run, with space again, opens the library
// with every form stored before. A limit on the size of the files the program may write stands
// in for the full disk: a write past it fails like one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

// The number of pages the library's header claims (bytes 28 to 31, big-endian).
std::uint64_t headerPages(const std::string& file) {
    std::uint64_t pages = 0;
    for (std::size_t i = 28; i < 32 && i < file.size(); ++i)
        pages = (pages << 8) | static_cast<unsigned char>(file[i]);
    return pages;
}

// Six forms fill the library, 32 KB or more. A run limited to files of that size saves a
// seventh, which fits in the log; copying it into the library at the end of the run needs
// another page and fails, which leaves the library shorter than its header says, the rest in
// the log. (SQLite's shared-memory file takes 32 KB, so the limit cannot be lower.)
TEST(FullDisk, TheNextRunOpensEveryFormStoredBefore) {
    KORVANTE_REQUIRE_TMUX();
    std::vector<StoredForm> forms;
    for (int i = 1; i <= 6; ++i)
        forms.push_back({"F" + std::to_string(i), {" Field " + std::to_string(i) + "  XXXXXX"}});
    TmuxSession first;
    ASSERT_TRUE(first.started()) << first.startError();
    reachMenu(first);
    for (const auto& f : forms) {
        paintNewForm(first, f);
        saveAndLeave(first);
    }
    quit(first);
    const std::size_t size = first.readFile("FORMIN.DAT").size();
    ASSERT_GE(size, 32768u);

    // In blocks of 512 bytes: no file may grow past the library's present size.
    const std::string limited = "trap '' XFSZ; ulimit -f " + std::to_string(size / 512) + "; cd " +
                                detail::shellQuote(first.dir().string()) + " && exec " +
                                KORVANTE_BINARY;
    TmuxSession t({.command = "sh -c " + detail::shellQuote(limited), .env = {}});
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenu(t);
    paintNewForm(t, exampleForm());
    saveAndLeave(t);
    quit(t);
    forms.push_back(exampleForm());

    const std::string library = first.readFile("FORMIN.DAT");
    ASSERT_TRUE(std::filesystem::exists(first.dir() / "FORMIN.DAT-wal"));
    ASSERT_LT(library.size(), headerPages(library) * 4096) << "the limit did not stop the copy";

    expectStoredForms(first.dir(), forms);
}

} // namespace
} // namespace korvante::e2e
