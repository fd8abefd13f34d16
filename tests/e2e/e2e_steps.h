#pragma once
// Steps the end-to-end tests share: reach the menu, paint and store forms, leave the editor,
// and check later, with a fresh run of the program, that the stored forms are all there as
// they were.

#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/tmux_harness.h"
#include "support/example_form.h"
#include "support/files.h"

namespace korvante::e2e {

using test_support::readFile;

// 80 cells: text from column col, spaces elsewhere.
inline std::string at(int col, std::string_view text) {
    std::string line(80, ' ');
    line.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return line;
}

// A session whose program runs in an existing directory (another session's, for example).
inline SessionOptions runIn(const std::filesystem::path& dir) {
    return {.command = "sh -c " + detail::shellQuote("cd " + detail::shellQuote(dir.string()) +
                                                     " && exec " + KORVANTE_BINARY),
            .env = {}};
}

// The skeleton program in the session's directory, so that a generation can complete.
inline void copySkeleton(const TmuxSession& t) {
    t.writeFile("FORMIN3", readFile(test_support::skeletonPath()));
}

// Both sample skeletons, so that a generation in either dialect can complete.
inline void copySkeletons(const TmuxSession& t) {
    copySkeleton(t);
    t.writeFile("FORMIN3S", readFile(test_support::screenSkeletonPath()));
}

inline void expectMenuPrompt(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor(12, 5, "Enter Form Name to Edit")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(12, 32)) << t.screenDump();
}

// The banner, its pause, and Enter.
inline void passBanner(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor(14, 30, "COBOL code generator")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(21, 78)) << t.screenDump();
    t.sendKeys("Enter");
}

// Through the banner and the first-start message to the menu prompt.
inline void reachMenuFirstStart(TmuxSession& t) {
    passBanner(t);
    ASSERT_TRUE(t.waitFor(1, 1, "I-O-STATUS = 35")) << t.screenDump();
    t.sendKeys("Enter");
    expectMenuPrompt(t);
}

// Through the banner (and the first-start message when there is no library yet).
inline void reachMenu(TmuxSession& t) {
    passBanner(t);
    ASSERT_TRUE(t.waitFor([](const TmuxSession::Lines& s) {
        return s[0].rfind("I-O-STATUS = 35", 0) == 0 ||
               s[11].find("Enter Form Name to Edit") != std::string::npos;
    })) << t.screenDump();
    if (t.capture()[0].rfind("I-O-STATUS = 35", 0) == 0) t.sendKeys("Enter");
    expectMenuPrompt(t);
}

// From the menu prompt: F4, the form name, the file name, and back at the menu prompt.
inline void importForm(TmuxSession& t, std::string_view name, std::string_view file) {
    t.sendKeys("F4");
    ASSERT_TRUE(t.waitFor(16, 5, "Enter New Module name     ")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(16, 28)) << t.screenDump();
    t.sendText(name);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(17, 5, "Enter Name of Input file from PC")) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(17, 38)) << t.screenDump();
    t.sendText(file);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(5, 10, "F2")) << t.screenDump();
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
}

// From the menu prompt: the form opens in the editor with its status on line 1.
inline void openForm(TmuxSession& t, std::string_view name, std::string_view status) {
    t.sendText(name);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(1, 62, status)) << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(3, 1)) << t.screenDump();
}

struct StoredForm {
    std::string name;
    std::vector<std::string> rows; // form lines 3 on
};

// The example form of three fields.
inline StoredForm exampleForm() {
    return {"CUST", {std::begin(test_support::exampleRows), std::end(test_support::exampleRows)}};
}

inline std::string formStatus(const StoredForm& f) {
    std::string count = std::to_string(f.rows.size());
    if (count.size() < 2) count = "0" + count;
    std::string name = f.name;
    name.resize(6, ' ');
    return name + " " + count + " LINES";
}

// From the menu prompt: opens the form as new and types its rows, leaving the last one
// without Enter when `lastOpen`.
inline void paintNewForm(TmuxSession& t, const StoredForm& f, bool lastOpen = false) {
    std::string name = f.name;
    name.resize(6, ' ');
    openForm(t, f.name, name + " -- NEW");
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        t.sendText(f.rows[i]);
        if (lastOpen && i + 1 == f.rows.size()) {
            const int column = static_cast<int>(f.rows[i].size()) + 1;
            ASSERT_TRUE(t.waitForCursor(static_cast<int>(3 + i), column)) << t.screenDump();
            return;
        }
        t.sendKeys("Enter");
        ASSERT_TRUE(t.waitForCursor(static_cast<int>(4 + i), 1)) << t.screenDump();
    }
}

// Esc in the editor: the form is saved and the print question comes.
inline void saveToPrintQuestion(TmuxSession& t) {
    t.sendKeys("Escape");
    ASSERT_TRUE(t.waitFor(23, 5, "Print Form? (Y/N)")) << t.screenDump();
}

// Esc, no printing, formatted: the naming question waits for D or E.
inline void saveToNamingQuestion(TmuxSession& t) {
    ASSERT_NO_FATAL_FAILURE(saveToPrintQuestion(t));
    t.sendText("N");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendText("Y");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Use Default field names or Enter your own? (D/E)"))
        << t.screenDump();
    ASSERT_TRUE(t.waitForCursor(23, 56)) << t.screenDump();
}

// Esc, no printing, formatted with default names: the generation runs.
inline void generateWithDefaults(TmuxSession& t) {
    ASSERT_NO_FATAL_FAILURE(saveToNamingQuestion(t));
    t.sendText("D");
    t.sendKeys("Enter");
}

// At the naming question, own names for the example form: file CUST, preface CM-, no copylib
// (spaces skip the record and key name questions), one key field, program CUSTUPD.CBL, then
// the names of its three fields, each typed over the value shown.
inline void answerExampleOwnNames(TmuxSession& t) {
    t.sendText("E");
    t.sendKeys("Enter");
    const std::pair<const char*, const char*> answers[] = {
        {"Enter File Name", "CUST"},
        {"Enter Record Name Preface (ie. E-)", "CM-      "},
        {"Enter Copylib Module Name or Spaces if None", "        "},
        {"Enter number of Fields to include in Key", "1"},
        {"Enter Source Program Name", "CUSTUPD.CBL"},
    };
    for (const auto& [prompt, typed] : answers) {
        ASSERT_TRUE(t.waitFor(23, 5, prompt)) << t.screenDump();
        t.sendText(typed);
        t.sendKeys("Enter");
    }
    const std::pair<const char*, const char*> fields[] = {
        {"N01-01", "CUST-NO"}, {"C02-01", "CUST-NAME"}, {"N03-01", "SALES "}};
    for (const auto& [shown, typed] : fields) {
        ASSERT_TRUE(t.waitFor(23, 37, shown)) << t.screenDump();
        ASSERT_TRUE(t.waitForCursor(23, 37)) << t.screenDump();
        t.sendText(typed);
        t.sendKeys("Enter");
    }
}

// Esc, no printing, no formatting: back at the menu prompt.
inline void saveAndLeave(TmuxSession& t) {
    saveToPrintQuestion(t);
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(23, 5, "Format Screen? (Y/N)")) << t.screenDump();
    t.sendText("N");
    t.sendKeys("Enter");
    expectMenuPrompt(t);
}

// F1 then F8 in the editor: back to the menu prompt without saving.
inline void backOut(TmuxSession& t) {
    t.sendKeys("F1");
    ASSERT_TRUE(t.waitForCursor(23, 40)) << t.screenDump();
    t.sendKeys("F8");
    expectMenuPrompt(t);
}

// Esc at the menu prompt: the run ends normally.
inline void quit(TmuxSession& t) {
    t.sendKeys("Escape");
    ASSERT_EQ(t.waitForExit(), 0) << t.screenDump();
}

// A fresh run in dir opens every form and finds exactly its rows; then it ends normally.
inline void expectStoredForms(const std::filesystem::path& dir,
                              const std::vector<StoredForm>& forms) {
    TmuxSession t(runIn(dir));
    ASSERT_TRUE(t.started()) << t.startError();
    reachMenu(t);
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        openForm(t, f.name, formStatus(f));
        const auto s = t.capture();
        for (std::size_t i = 0; i < f.rows.size(); ++i) EXPECT_EQ(s[2 + i], at(1, f.rows[i]));
        EXPECT_EQ(s[2 + f.rows.size()], std::string(80, ' '));
        backOut(t);
    }
    quit(t);
}

} // namespace korvante::e2e
