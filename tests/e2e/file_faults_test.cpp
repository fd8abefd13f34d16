// Library and output files that are not what they should be: the program says so in one
// clear line, does not crash, and no stored form is lost or changed.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_steps.h"
#include "support/other_connection.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<StoredForm> storedForms = {
    {"CUST", {" Customer No   999999", " Name          XXXXXXXXXX"}},
    {"ITEM", {" Item          XXXXXX   Price ZZZ9.99"}},
};

// A library holding storedForms, made by the program itself in t's directory.
void makeLibrary(TmuxSession& t) {
    reachMenu(t);
    for (const auto& f : storedForms) {
        paintNewForm(t, f);
        saveAndLeave(t);
    }
    quit(t);
}

struct Damage {
    const char* what;
    const char* message; // the line the program ends with
};

// Replaces path by what the case names: text, a library cut short, a directory, nothing.
void damage(const fs::path& path, std::string_view what, const std::string& library) {
    fs::remove(path);
    if (what == "text file") {
        test_support::writeFile(path, "CUST  Customer No 999999\n");
    } else if (what == "truncated library") {
        test_support::writeFile(path, library.substr(0, library.size() / 2 + 100));
    } else if (what == "empty file") {
        test_support::writeFile(path, "");
    } else if (what == "directory") {
        fs::create_directory(path);
    }
}

// What stands at path: file bytes, or a mark for a directory.
std::string contentOf(const fs::path& path) {
    if (fs::is_directory(path)) return fs::is_empty(path) ? "<empty directory>" : "<directory>";
    return readFile(path);
}

const std::vector<Damage> damages = {
    {"text file", "is not a library (not an SQLite database)"},
    {"truncated library", "is damaged (truncated)"},
    {"empty file", "is empty, not a library"},
    {"directory", "is a directory, not a library"},
};

TEST(FileFaults, FormLibraryThatIsNotALibraryEndsTheRunUntouched) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession first;
    ASSERT_TRUE(first.started()) << first.startError();
    makeLibrary(first);
    const std::string library = first.readFile("FORMIN.DAT");

    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        TmuxSession t;
        ASSERT_TRUE(t.started()) << t.startError();
        damage(t.dir() / "FORMIN.DAT", d.what, library);
        const std::string before = contentOf(t.dir() / "FORMIN.DAT");

        ASSERT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();
        t.sendKeys("Enter");
        EXPECT_EQ(t.waitForExit(), 1) << t.screenDump();
        EXPECT_TRUE(t.waitForText(std::string("FORMIN.DAT: ") + d.message)) << t.screenDump();
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
        EXPECT_EQ(contentOf(t.dir() / "FORMIN.DAT"), before);
        EXPECT_FALSE(fs::exists(t.dir() / "FORMIN.DAT-wal"));
    }
    // The library the damaged copies came from is whole.
    expectStoredForms(first.dir(), storedForms);
}

TEST(FileFaults, FieldFileThatIsNotALibraryEndsTheRunAfterTheFormIsSaved) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession first;
    ASSERT_TRUE(first.started()) << first.startError();
    makeLibrary(first);
    const std::string library = first.readFile("FORMIN.DAT");

    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        TmuxSession t;
        ASSERT_TRUE(t.started()) << t.startError();
        // A copy of the form library, and a field file that is not one.
        t.writeFile("FORMIN.DAT", library);
        damage(t.dir() / "FIELDIN.DAT", d.what, library);
        const std::string before = contentOf(t.dir() / "FIELDIN.DAT");

        reachMenu(t);
        const StoredForm added{"NEWF", {" Added before the fault   99"}};
        paintNewForm(t, added);
        t.sendKeys("Escape");
        EXPECT_EQ(t.waitForExit(), 1) << t.screenDump();
        EXPECT_TRUE(t.waitForText(std::string("FIELDIN.DAT: ") + d.message)) << t.screenDump();
        EXPECT_TRUE(t.shellWorks()) << t.screenDump();
        EXPECT_EQ(contentOf(t.dir() / "FIELDIN.DAT"), before);

        auto all = storedForms;
        all.push_back(added);
        expectStoredForms(t.dir(), all);
    }
}

// From a new form CUST with one field: Esc, no print, format with default names.
void generate(TmuxSession& t) {
    paintNewForm(t, {"CUST", {" Customer No   999999"}});
    saveToPrintQuestion(t);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendText("Y");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForText("Use Default field names")) << t.screenDump();
    t.sendText("D");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForText("FORMOUT9 ---  Complete Program")) << t.screenDump();
}

TEST(FileFaults, ModuleOnAFullDeviceIsReportedAndTheProgramIsNotReplaced) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    fs::create_symlink("/dev/full", t.dir() / "FORMOUT3");
    t.writeFile("FORMOUT9.COB", "      * AN EARLIER PROGRAM\n");

    reachMenu(t);
    generate(t);
    EXPECT_TRUE(t.waitForText("FORMOUT3: cannot write: No space left on device")) << t.screenDump();
    EXPECT_TRUE(t.waitForText("FORMOUT9.COB not built: the modules above are incomplete"))
        << t.screenDump();
    t.sendKeys("Enter");
    expectMenuPrompt(t);
    quit(t);

    EXPECT_EQ(t.readFile("FORMOUT9.COB"), "      * AN EARLIER PROGRAM\n");
    EXPECT_TRUE(fs::is_symlink(t.dir() / "FORMOUT3"));
    EXPECT_FALSE(t.readFile("FORMOUT7").empty()) << "the other modules are written";
    for (const auto& e : fs::directory_iterator(t.dir()))
        EXPECT_NE(e.path().filename().string().rfind(".FORMOUT9", 0), 0u) << e.path();
    expectStoredForms(t.dir(), {{"CUST", {" Customer No   999999"}}});
}

TEST(FileFaults, ProgramThatCannotBeReplacedIsReported) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    fs::create_directory(t.dir() / "FORMOUT9.COB");

    reachMenu(t);
    generate(t);
    EXPECT_TRUE(t.waitForText("Cannot write FORMOUT9.COB: Is a directory")) << t.screenDump();
    t.sendKeys("Enter");
    expectMenuPrompt(t);
    quit(t);

    EXPECT_TRUE(fs::is_directory(t.dir() / "FORMOUT9.COB"));
    for (const auto& e : fs::directory_iterator(t.dir()))
        EXPECT_NE(e.path().filename().string().rfind(".FORMOUT9", 0), 0u) << e.path();
    expectStoredForms(t.dir(), {{"CUST", {" Customer No   999999"}}});
}

// Links planted where the modules go are replaced by the modules; what they point to (the
// library the painter has open, another file) is never written.
TEST(FileFaults, ModulesLinkedToTheLibraryOrAnotherFileReplaceTheLinks) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    t.writeFile("notes.txt", "my own notes\n");
    fs::create_symlink("FORMIN.DAT", t.dir() / "FORMOUT3");
    fs::create_symlink("notes.txt", t.dir() / "FORMOUT");

    reachMenu(t);
    generate(t);
    EXPECT_FALSE(t.waitForText("cannot", std::chrono::milliseconds(300))) << t.screenDump();
    t.sendKeys("Enter");
    expectMenuPrompt(t);
    quit(t);

    for (const char* module : {"FORMOUT3", "FORMOUT"}) {
        EXPECT_FALSE(fs::is_symlink(t.dir() / module)) << module;
        EXPECT_FALSE(t.readFile(module).empty()) << module;
    }
    EXPECT_EQ(t.readFile("notes.txt"), "my own notes\n");
    expectStoredForms(t.dir(), {{"CUST", {" Customer No   999999"}}});
}

// The complete program is written beside its target and renamed over it, so a symbolic
// link named FORMOUT9.COB is replaced by the program instead of being written through.
TEST(FileFaults, ProgramLinkedToAFullDeviceIsReplacedWhole) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    fs::create_symlink("/dev/full", t.dir() / "FORMOUT9.COB");

    reachMenu(t);
    generate(t);
    EXPECT_FALSE(t.waitForText("Cannot", std::chrono::milliseconds(300))) << t.screenDump();
    t.sendKeys("Enter");
    expectMenuPrompt(t);
    quit(t);

    EXPECT_FALSE(fs::is_symlink(t.dir() / "FORMOUT9.COB"));
    EXPECT_NE(t.readFile("FORMOUT9.COB").find("PROGRAM-ID."), std::string::npos);
}

// A field record damaged by another program after an earlier generation: the next
// generation stops at that field, says why, and neither the record nor the program built
// before is replaced.
TEST(FileFaults, FieldRecordThatCannotBeReadEndsTheGenerationWithItsReason) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    copySkeleton(t);
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(generate(t));
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    const std::string program = t.readFile("FORMOUT9.COB");
    {
        test_support::OtherConnection other((t.dir() / "FIELDIN.DAT").string());
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other.plant("CUST    0101", "xyz"));
    }

    ASSERT_NO_FATAL_FAILURE(openForm(t, "CUST", "CUST   01 LINES"));
    ASSERT_NO_FATAL_FAILURE(saveToPrintQuestion(t));
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitForText("Use Default field names")) << t.screenDump();
    t.sendText("D");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(3, 1, "FIELDIN.DAT: the library is damaged (a record of 3 bytes)"))
        << t.screenDump();
    EXPECT_EQ(t.capture()[3],
              at(1, "Generation ended: the modules are incomplete and FORMOUT9.COB is not built"));
    EXPECT_TRUE(t.waitForCursor(5, 1)) << t.screenDump();
    EXPECT_FALSE(t.waitForText("FORMOUT9 ---", std::chrono::milliseconds(200))) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));

    EXPECT_EQ(t.readFile("FORMOUT9.COB"), program);
    test_support::OtherConnection other((t.dir() / "FIELDIN.DAT").string());
    EXPECT_EQ(other.data("CUST    0101"), "xyz");
}

TEST(FileFaults, TwoCopiesOnOneLibraryBothStoreTheirForms) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession a;
    ASSERT_TRUE(a.started()) << a.startError();
    reachMenu(a);
    TmuxSession b(runIn(a.dir()));
    ASSERT_TRUE(b.started()) << b.startError();
    reachMenu(b);

    // Each stores a form while the other is in its editor, then the same name from both:
    // the later save asks, and overwriting stores it whole.
    paintNewForm(a, storedForms[0]);
    paintNewForm(b, storedForms[1]);
    saveAndLeave(a);
    saveAndLeave(b);
    const StoredForm first{"SAME", {" From the first copy"}};
    const StoredForm second{"SAME", {" From the second copy", " with a second line"}};
    paintNewForm(a, first);
    paintNewForm(b, second);
    saveAndLeave(a);
    b.sendKeys("Escape");
    ASSERT_TRUE(b.waitFor(24, 1, " The form on file changed since it was opened."))
        << b.screenDump();
    b.sendText("Y");
    b.sendKeys("Enter");
    ASSERT_TRUE(b.waitFor(23, 5, "Print Form? (Y/N)")) << b.screenDump();
    b.sendKeys("Enter");
    ASSERT_TRUE(b.waitFor(23, 5, "Format Screen? (Y/N)")) << b.screenDump();
    b.sendText("N");
    b.sendKeys("Enter");
    expectMenuPrompt(b);

    // Each sees the other's forms at once.
    a.sendKeys("F2");
    EXPECT_TRUE(a.waitFor(14, 1, at(5, "CUST").substr(0, 14))) << a.screenDump();
    EXPECT_TRUE(a.waitFor(15, 1, at(5, "ITEM").substr(0, 14))) << a.screenDump();
    EXPECT_TRUE(a.waitFor(16, 1, at(5, "SAME").substr(0, 14))) << a.screenDump();
    quit(a);
    quit(b);
    expectStoredForms(a.dir(), {storedForms[0], storedForms[1], second});
}

} // namespace
} // namespace korvante::e2e
