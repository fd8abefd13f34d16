#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "app/form_dialogs.h"
#include "dialog_fixture.h"

namespace korvante::tests {
namespace {

const std::string blankLine(80, ' ');

// Lines missing from the map stay as a new FormRecord has them, so a comparison with the whole
// record also catches text that landed on an unexpected line.
FormRecord formWith(std::string_view name, const std::map<int, std::string>& lines) {
    FormRecord form;
    form.name = FormName(name);
    for (const auto& [n, text] : lines) form.line(n).assign(text);
    return form;
}

// The ending follows the last line too; cases without a final line end spell out their bytes.
std::string numberedLines(int count, const char* ending) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + ending;
    return text;
}

std::map<int, std::string> numberedForm(int first, int last) {
    std::map<int, std::string> lines;
    for (int i = first; i <= last; ++i) lines[i + 2] = "line " + std::to_string(i);
    return lines;
}

class FormImportTest : public DialogTest {
protected:
    void run() {
        formImport(terminal, forms, name);
        EXPECT_TRUE(keys.scriptDone());
    }
    // The columns join without gaps: 22 characters of text from column 5, the file name in 27 to
    // 54, the equals sign in 55 to 57 and the status from 58.
    static std::string errorLine(const std::string& file, const std::string& status) {
        return screenLine(
            {{5, "ERROR ON OPEN OF FILE "}, {27, padded(file, 28)}, {55, " = "}, {58, status}});
    }

    // Unlike in the copy tests nothing is stored beforehand. Tests that need OLD on file store it
    // themselves, and the others can expect a count of 0.
    FormName name{"MENU"};
    FormRecord old = sampleForm("OLD", 'A');
};

TEST_F(FormImportTest, FileLinesBecomeFormLinesFrom3) {
    struct Case {
        const char* what;
        std::string bytes;
        std::map<int, std::string> lines;
    };
    const std::string x132(132, 'x');
    const std::vector<Case> cases = {
        {"five lines", numberedLines(5, "\n"), numberedForm(1, 5)},
        {"thirty lines keep 21", numberedLines(30, "\n"), numberedForm(1, 21)},
        {"short line padded", std::string(50, 'q') + "\n", {{3, std::string(50, 'q')}}},
        {"long line split 132 + 8",
         std::string(132, 'a') + "bcdefghi\n",
         {{3, std::string(132, 'a')}, {4, "bcdefghi"}}},
        {"line end right after 132", x132 + "\r\ny\r\n", {{3, x132}, {4, "y"}}},
        {"tab to column 9", "\tA\n", {{3, "        A"}}},
        {"tab after text", "ab\tC\n", {{3, "ab      C"}}},
        {"LF only", "one\ntwo\n", {{3, "one"}, {4, "two"}}},
        {"CR LF", "one\r\ntwo\r\n", {{3, "one"}, {4, "two"}}},
        {"CR only", "one\rtwo\r", {{3, "one"}, {4, "two"}}},
        {"no final line end", "one\ntwo", {{3, "one"}, {4, "two"}}},
        {"empty line kept", "one\n\nthree\n", {{3, "one"}, {5, "three"}}},
        {"Ctrl-Z ends the file", "one\ntw\x1Ao\nthree\n", {{3, "one"}, {4, "tw"}}},
        {"other control bytes stored",
         "a\x01"
         "b\x7F\n",
         {{3, "a\x01"
              "b\x7F"}}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        MemoryBackend script;
        Terminal term(script);
        writeFile("in.txt", c.bytes);
        // With IMP still on file the dialog would ask about overwriting, and the file name in the
        // script would be taken as the answer.
        const FileStatus removed = forms.remove(FormName("IMP")); // the last case's form
        ASSERT_TRUE(removed.isOk() || removed == FileStatus::notFound())
            << forms.lastFailure().text();
        script.line("IMP").line("in.txt");
        formImport(term, forms, name);
        EXPECT_TRUE(script.scriptDone()) << c.what;
        EXPECT_EQ(stored("IMP"), formWith("IMP", c.lines)) << c.what;
    }
}

// Text from a modern editor: a file that is valid UTF-8 with only characters that code page
// 437 has is read as those codes, one column per character; any other file byte for byte.
TEST_F(FormImportTest, Utf8TextIsReadAsCodePage437) {
    struct Case {
        const char* what;
        std::string bytes;
        std::map<int, std::string> lines;
    };
    // In UTF-8 this is 396 bytes but 132 columns, so it fills exactly one form line only if
    // characters are counted, not bytes.
    const std::string boxes132 = [] {
        std::string s;
        for (int i = 0; i < 132; ++i) s += "\u2500";
        return s;
    }();
    // The choice between the two readings is made for the whole file: a lone \x82 on the second
    // line makes the é on the first come out as two bytes. Bytes after Ctrl-Z have no say in it.
    // The tab case needs 7 blanks, since é takes one column though it has two bytes. Characters
    // converted to codes such as \x0A or \x1A are stored as text and do not end the line or the
    // file.
    const std::vector<Case> cases = {
        {"letters and lines keep the fields in place",
         "Name \u00e9 \u2500 XXXX\n",
         {{3, "Name \x82 \xC4 XXXX"}}},
        {"the same in code page 437 bytes", "Name \x82 \xC4 XXXX\n", {{3, "Name \x82 \xC4 XXXX"}}},
        {"a tab after a character of two bytes", "\u00e9\tA\n", {{3, "\x82       A"}}},
        {"132 characters of three bytes fill one line",
         boxes132 + "\u2502\n",
         {{3, std::string(132, '\xC4')}, {4, "\xB3"}}},
        {"characters whose codes are control codes are text",
         "a\u266a\u25d9\u25cb\u2192b\nnext\n",
         {{3, "a\x0D\x0A\x09\x1A"
              "b"},
          {4, "next"}}},
        {"a byte order mark is not text",
         "\xEF\xBB\xBF\u2554\u2550\u2557\n",
         {{3, "\xC9\xCD\xBB"}}},
        {"one character without a code: byte for byte",
         "\u00e9 \u20ac\n",
         {{3, "\xC3\xA9 \xE2\x82\xAC"}}},
        {"UTF-8 on one line, a code page byte on a later one: byte for byte",
         "\u00e9\n\x82\n",
         {{3, "\xC3\xA9"}, {4, "\x82"}}},
        {"an overlong form: byte for byte", "\xC0\xAF\u00e9\n", {{3, "\xC0\xAF\xC3\xA9"}}},
        {"a surrogate: byte for byte", "\xED\xA0\x80\u00e9\n", {{3, "\xED\xA0\x80\xC3\xA9"}}},
        {"cut short at the end: byte for byte", "\u00e9\xC3", {{3, "\xC3\xA9\xC3"}}},
        {"nothing after Ctrl-Z counts", "\u00e9\x1A\x82\n", {{3, "\x82"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBackend script;
        Terminal term(script);
        writeFile("in.txt", c.bytes);
        forget("IMP");
        script.line("IMP").line("in.txt");
        formImport(term, forms, name);
        EXPECT_TRUE(script.scriptDone());
        EXPECT_EQ(stored("IMP"), formWith("IMP", c.lines));
    }
}

TEST_F(FormImportTest, AsksNameThenFile) {
    for (int line = 1; line <= 25; ++line) terminal.show({line, 1}, std::string(80, '#'));
    writeFile("in.txt", "hello\n");
    keys.line("IMP").line("in.txt");
    run();
    // IMP and Enter are keys 0 to 3, so key 4 is the first one of the file name.
    const Screen& atFile = keys.atKey(4);
    EXPECT_EQ(atFile.line(15), std::string(80, '#'));
    // The name field covers the last three spaces of its prompt.
    EXPECT_EQ(atFile.line(16),
              std::string(4, '#') + "Enter New Module name  IMP   " + std::string(80 - 33, '#'));
    // The file prompt clears the rest of the screen after it, while the name prompt above left the
    // # to its right in place. The text ends in column 36 and the field opens in 38.
    EXPECT_EQ(atFile.line(17), screenLine({{5, "Enter Name of Input file from PC"}}));
    EXPECT_EQ(atFile.line(18), blankLine);
    EXPECT_EQ(atFile.cursorLine, 17);
    EXPECT_EQ(atFile.cursorCol, 38);
    EXPECT_EQ(stored("IMP"), formWith("IMP", {{3, "hello"}}));
}

TEST_F(FormImportTest, AllSpaceNameIsStored) {
    writeFile("in.txt", "blank name\n");
    keys.enter().line("in.txt");
    run();
    EXPECT_EQ(stored("      "), formWith("      ", {{3, "blank name"}}));
}

// The file exists and the name is free, so nothing but the key itself keeps the form from being
// stored.
TEST_F(FormImportTest, F9OrEscLeavesWithoutStoring) {
    writeFile("in.txt", "x\n");
    struct Case {
        const char* what;
        void (*script)(MemoryBackend&);
    };
    const std::vector<Case> cases = {
        {"F9 at name", [](MemoryBackend& k) { k.type("IMP").fkey(9); }},
        {"Esc at name", [](MemoryBackend& k) { k.type("IMP").esc(); }},
        {"F9 at file", [](MemoryBackend& k) { k.line("IMP").type("in.txt").fkey(9); }},
        {"Esc at file", [](MemoryBackend& k) { k.line("IMP").type("in.txt").esc(); }},
    };
    for (const auto& c : cases) {
        MemoryBackend script;
        Terminal term(script);
        c.script(script);
        formImport(term, forms, name);
        EXPECT_TRUE(script.scriptDone()) << c.what;
        EXPECT_EQ(formCount(), 0) << c.what;
    }
}

// The answer field opens with N in it, so Enter or Esc alone means no; just Y goes on to the file
// name.
TEST_F(FormImportTest, OverwriteAnswerOtherThanYStartsAgainAndKeepsTheForm) {
    store(old);
    writeFile("in.txt", "new\n");
    struct Case {
        const char* what;
        void (*answer)(MemoryBackend&);
    };
    const std::vector<Case> cases = {
        {"N", [](MemoryBackend& k) { k.line("N"); }},
        {"Enter keeps N", [](MemoryBackend& k) { k.enter(); }},
        {"other letter", [](MemoryBackend& k) { k.line("X"); }},
        {"Esc keeps N", [](MemoryBackend& k) { k.esc(); }},
    };
    for (const auto& c : cases) {
        MemoryBackend script;
        Terminal term(script);
        script.line("OLD");
        c.answer(script);
        // Without this Esc the dialog would wait at the name for more keys.
        script.esc(); // at the name, asked again
        formImport(term, forms, name);
        EXPECT_TRUE(script.scriptDone()) << c.what;
        const Screen& question = script.atKey(4);
        EXPECT_EQ(question.line(20), screenLine({{2, "Module is already on file -- Do you wish "},
                                                 {43, " to continue and overwrite? (Y/N)"},
                                                 {78, "N"}}))
            << c.what;
        EXPECT_EQ(question.cursorCol, 78) << c.what;
        // The answers are one or two keys long, so the closing Esc is found from the end of the
        // script rather than by a fixed number.
        const Screen& again = script.atKey(script.keysRead() - 1);
        EXPECT_EQ(again.line(16), screenLine({{5, "Enter New Module name     "}})) << c.what;
        EXPECT_EQ(again.cursorLine, 16) << c.what;
        EXPECT_EQ(again.cursorCol, 28) << c.what;
        EXPECT_EQ(stored("OLD"), old) << c.what;
    }
}

TEST_F(FormImportTest, OverwriteWithYReplacesTheForm) {
    store(old);
    writeFile("in.txt", "new\n");
    // Y is typed over the N that the field opens with.
    keys.line("OLD").type("Y").esc().line("in.txt"); // Esc at the answer goes on like Enter
    run();
    EXPECT_EQ(stored("OLD"), formWith("OLD", {{3, "new"}}));
    EXPECT_EQ(formCount(), 1);
}

TEST_F(FormImportTest, MissingFileShowsStatus35AndKeepsTheForm) {
    store(old);
    // OLD and Enter are 4 keys, Y and Enter 2, missing.txt and Enter 12, so the O of OTHER is key
    // 18, read while the error is still on the screen.
    keys.line("OLD").line("Y").line("missing.txt").line("OTHER").esc();
    run();
    // The message stays while the name is asked again, and goes once it has been entered.
    const Screen& again = keys.atKey(18);
    EXPECT_EQ(again.line(20), errorLine("missing.txt", "35"));
    EXPECT_EQ(again.line(16), screenLine({{5, "Enter New Module name     "}}));
    EXPECT_EQ(again.cursorCol, 28);
    EXPECT_EQ(screen().line(20), blankLine);
    // The answer Y by itself removes nothing: the old form must outlive an import that fails after
    // it.
    EXPECT_EQ(stored("OLD"), old);
    EXPECT_EQ(formCount(), 1);
}

TEST_F(FormImportTest, DirectoryOrDeviceAsFileNameIsAnOpenError) {
    ASSERT_EQ(mkdir("adir", 0755), 0);
    // A directory and two devices: /dev/null would read as an empty file and /dev/zero would never
    // end, so both have to be refused at the open.
    for (const char* file : {"adir", "/dev/null", "/dev/zero"}) {
        MemoryBackend script;
        Terminal term(script);
        script.line("NEW").line(file).esc();
        formImport(term, forms, name);
        EXPECT_TRUE(script.scriptDone()) << file;
        const std::string line = script.atKey(script.keysRead() - 1).line(20);
        // The first 57 columns hold the text, the file name and the equals sign. The status after
        // them is not fixed here; it must merely be neither 00 nor blank.
        EXPECT_EQ(line.substr(0, 57), errorLine(file, "").substr(0, 57)) << file;
        EXPECT_NE(line.substr(57, 2), "00") << file;
        EXPECT_NE(line.substr(57, 2), "  ") << file;
    }
    EXPECT_EQ(formCount(), 0);
}

// A pipe without a writer would hold the program in its open: it is refused like a device,
// at once, and nothing is stored.
TEST_F(FormImportTest, PipeIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    // The import runs on a thread of its own so that this one can time it. Until get returns, keys
    // and terminal belong to that thread.
    auto imported = std::async(std::launch::async, [&] {
        keys.line("IMP").line("pipe").esc();
        run();
    });
    // FAIL returns from the test, and the future of std::async waits for its thread when
    // destroyed, so a blocked import has to be released first or the test would hang.
    if (imported.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        ::close(::open("pipe", O_WRONLY)); // frees the blocked open so that the test can end
        FAIL() << "the import waited for a writer";
    }
    // Waits for the thread to finish before its screens are read here, and passes on any exception
    // it threw.
    imported.get();
    const std::string line = keys.atKey(keys.keysRead() - 1).line(20);
    EXPECT_EQ(line, errorLine("pipe", "37"));
    EXPECT_EQ(formCount(), 0);
}

// A file that opens but fails when read (this process's own memory, read from address 0).
TEST_F(FormImportTest, ReadErrorStoresNothing) {
    store(old);
    keys.line("OLD").line("Y").line("/proc/self/mem").esc();
    run();
    const std::string line = keys.atKey(keys.keysRead() - 1).line(20);
    // READ is as long as OPEN, so the columns are those of errorLine, with status 30 in columns 58
    // and 59.
    EXPECT_EQ(line, screenLine({{5, "ERROR ON READ OF FILE "},
                                {27, padded("/proc/self/mem", 28)},
                                {55, " = 30"}}));
    // Y was answered and the file did open, yet the old form must not be replaced until the text
    // has been read.
    EXPECT_EQ(stored("OLD"), old);
}

} // namespace
} // namespace korvante::tests
