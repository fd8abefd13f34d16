// Through the real program in tmux: the records of a named form follow its fields through the
// painter's line operations, as the command line's generation shows; two painters (or an import)
// on one form: the later save asks before it overwrites, and each answer does what it says.

#include <string>
#include <vector>

#include "e2e/cli_steps.h"
#include "e2e/e2e_steps.h"

namespace korvante::e2e {
namespace {

// The data names FORMOUT8 declares, in order.
std::vector<std::string> recordNames(const std::string& layout) {
    // Lines are cut at each '\n', so text after the last newline is not read. Lines without " PIC
    // " declare no data and are passed over.
    std::vector<std::string> names;
    for (std::size_t at = 0, end; (end = layout.find('\n', at)) != std::string::npos;
         at = end + 1) {
        const std::string line = layout.substr(at, end - at);
        const auto pic = line.find(" PIC ");
        if (pic == std::string::npos) continue;
        // The name is found backwards from " PIC ", past the padding. In "    05  CM-SALES   PIC
        // 9" the name ends at index 15 (last) and the space before it is at 7 (first), so
        // substr(8, 8) gives CM-SALES. With no space before the name, first is npos, first + 1
        // wraps to 0 and the name still comes out whole.
        const auto last = line.find_last_not_of(' ', pic);
        const auto first = line.find_last_of(' ', last);
        names.push_back(line.substr(first + 1, last - first));
    }
    return names;
}

// korvante generate CUST in the session's directory: the names of its record layout.
std::vector<std::string> generatedNames(const TmuxSession& t, const std::string& out) {
    const ProcessResult r =
        runProcess({KORVANTE_BINARY, "-C", t.dir().string(), "generate", "CUST", "-o", out});
    // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. After
    // a failed run the names are still read and compared.
    EXPECT_EQ(r.status, 0) << describe(r);
    return recordNames(t.readFile(out + "/FORMOUT8"));
}

// The example form painted and generated with names of its own (naming E, preface CM-).
void paintAndName(TmuxSession& t) {
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, exampleForm()));
    ASSERT_NO_FATAL_FAILURE(saveToNamingQuestion(t));
    ASSERT_NO_FATAL_FAILURE(answerExampleOwnNames(t));
    // Enter is held back until the generation's output is on the screen, so that it answers that
    // screen and no earlier one.
    ASSERT_TRUE(t.waitForText("FORMOUT9 ---")) << t.screenDump();
    t.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(t));
}

TEST(PainterRecords, NamesFollowTheirFieldsThroughEachLineOperation) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession named;
    ASSERT_TRUE(named.started()) << named.startError();
    copySkeleton(named);
    ASSERT_NO_FATAL_FAILURE(paintAndName(named));
    ASSERT_NO_FATAL_FAILURE(quit(named));
    // The starting point: the three names in field order. Without this check a wrong name in a
    // case below could come from the naming and not from the line operation.
    EXPECT_EQ(generatedNames(named, "before"),
              (std::vector<std::string>{"CM-CUST-NO", "CM-CUST-NAME", "CM-SALES"}));
    // Both library files are kept as they are after quit. Every case starts from this copy in a
    // session of its own, so one case's edit never reaches the next.
    const std::string forms = named.readFile("FORMIN.DAT");
    const std::string fields = named.readFile("FIELDIN.DAT");

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They return void
        // so that ASSERT_TRUE can be used inside them.
        void (*keys)(TmuxSession&);
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"F5 and a new field below the first line",
         [](TmuxSession& t) {
             t.sendKeys("F5");
             ASSERT_TRUE(t.waitForCursor(4, 1)) << t.screenDump();
             t.sendText(" Contact                  XXXXXXXX");
             t.sendKeys("Enter");
         },
         {"CM-CUST-NO", "CM-C02-01", "CM-CUST-NAME", "CM-SALES"}},
        {"F6 of the first line",
         [](TmuxSession& t) { t.sendKeys("F6"); },
         {"CM-CUST-NAME", "CM-SALES"}},
        {"F3: the last line moved below the first",
         [](TmuxSession& t) {
             t.sendKeys("F10 F10 F3 F9 F9 F3");
             ASSERT_TRUE(t.waitFor(4, 1, " Sales")) << t.screenDump();
         },
         {"CM-CUST-NO", "CM-SALES", "CM-CUST-NAME"}},
        {"F4: the first line copied below the last",
         [](TmuxSession& t) {
             t.sendKeys("F4 F10 F10 F4");
             ASSERT_TRUE(t.waitFor(6, 1, " Customer No")) << t.screenDump();
         },
         {"CM-CUST-NO", "CM-CUST-NAME", "CM-SALES", "CM-N04-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmuxSession t;
        ASSERT_TRUE(t.started()) << t.startError();
        copySkeleton(t);
        // The files have to be in place before openForm reads the form, or there would be no named
        // CUST to edit.
        t.writeFile("FORMIN.DAT", forms);
        t.writeFile("FIELDIN.DAT", fields);
        ASSERT_NO_FATAL_FAILURE(reachMenu(t));
        ASSERT_NO_FATAL_FAILURE(openForm(t, "CUST", "CUST   03 LINES"));
        // An ASSERT that fails inside the lambda returns only from the lambda. The wrapper ends
        // the test here, before a half-edited form is saved.
        ASSERT_NO_FATAL_FAILURE(c.keys(t));
        ASSERT_NO_FATAL_FAILURE(saveAndLeave(t));
        ASSERT_NO_FATAL_FAILURE(quit(t));
        // The vectors are compared in order, so a right name on the wrong field fails too.
        EXPECT_EQ(generatedNames(t, "after"), c.names);
    }
}

// Esc in a painter whose form another program stored meanwhile: the question on line 24.
void escToTheQuestion(TmuxSession& t) {
    t.sendKeys("Escape");
    ASSERT_TRUE(t.waitFor(24, 1,
                          " The form on file changed since it was opened. Overwrite that "
                          "change? (Y/N)"))
        << t.screenDump();
}

TEST(PainterRecords, TheLaterOfTwoSavesAsksAndEachAnswerDoesWhatItSays) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession a;
    ASSERT_TRUE(a.started()) << a.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(a));
    ASSERT_NO_FATAL_FAILURE(paintNewForm(a, exampleForm()));
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(a));
    // The second program runs in the first one's directory, so both work on the same library.
    TmuxSession b(runIn(a.dir()));
    ASSERT_TRUE(b.started()) << b.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(b));

    // N: nothing stored, the painter as it was with the hint below it; F1 then F8 leaves.
    ASSERT_NO_FATAL_FAILURE(openForm(a, "CUST", "CUST   03 LINES"));
    // Both painters must have the form open before either saves. Otherwise b would open a's change
    // and have nothing to ask about.
    ASSERT_NO_FATAL_FAILURE(openForm(b, "CUST", "CUST   03 LINES"));
    a.sendKeys("F6");
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(a));
    // F6 took the first row away, so the form on file is now the second and third example rows.
    const StoredForm byA{"CUST", {exampleForm().rows[1], exampleForm().rows[2]}};
    b.sendKeys("F10 F10 F10");
    b.sendText(" Region                   XX");
    // The text is 28 characters long, so the cursor stops in column 29. Waiting for it makes sure
    // the capture below holds the whole row.
    ASSERT_TRUE(b.waitForCursor(6, 29)) << b.screenDump();
    const auto painted = b.capture();
    ASSERT_NO_FATAL_FAILURE(escToTheQuestion(b));
    b.sendText("N");
    b.sendKeys("Enter");
    ASSERT_TRUE(b.waitFor(24, 1,
                          at(1, " Nothing stored. F1 then F8 leaves; F3 at the menu copies "
                                "the form on file.")))
        << b.screenDump();
    const auto back = b.capture();
    for (int n = 1; n <= 23; ++n) EXPECT_EQ(back[n - 1], painted[n - 1]) << "line " << n;
    ASSERT_NO_FATAL_FAILURE(backOut(b));
    // What a stored is still there, without b's Region row, so neither N nor leaving afterwards
    // wrote anything.
    expectStoredForms(a.dir(), {byA});

    // Y: the form is stored as this painter shows it, the other copy's change is gone.
    ASSERT_NO_FATAL_FAILURE(openForm(b, "CUST", "CUST   02 LINES"));
    // Again both open the same version, now of two lines, before a saves its change.
    ASSERT_NO_FATAL_FAILURE(openForm(a, "CUST", "CUST   02 LINES"));
    a.sendText(" Changed by the first copy");
    a.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(a));
    b.sendKeys("F6");
    ASSERT_NO_FATAL_FAILURE(escToTheQuestion(b));
    b.sendText("Y");
    b.sendKeys("Enter");
    // After Y the save goes on to its closing questions. They are answered one at a time, each
    // awaited before its key is sent, until the menu is back.
    ASSERT_TRUE(b.waitFor(23, 5, "Print Form? (Y/N)")) << b.screenDump();
    b.sendKeys("Enter");
    ASSERT_TRUE(b.waitFor(23, 5, "Format Screen? (Y/N)")) << b.screenDump();
    b.sendText("N");
    b.sendKeys("Enter");
    ASSERT_NO_FATAL_FAILURE(expectMenuPrompt(b));
    ASSERT_NO_FATAL_FAILURE(quit(a));
    ASSERT_NO_FATAL_FAILURE(quit(b));
    // b had the second and third example rows open and deleted the upper one, so one row remains.
    // The text a typed must not appear in it.
    expectStoredForms(a.dir(), {StoredForm{"CUST", {exampleForm().rows[2]}}});
}

TEST(PainterRecords, AnImportWhileTheFormIsOpenIsNotOverwrittenUnasked) {
    KORVANTE_REQUIRE_TMUX();
    TmuxSession t;
    ASSERT_TRUE(t.started()) << t.startError();
    ASSERT_NO_FATAL_FAILURE(reachMenu(t));
    ASSERT_NO_FATAL_FAILURE(paintNewForm(t, exampleForm()));
    ASSERT_NO_FATAL_FAILURE(saveAndLeave(t));
    ASSERT_NO_FATAL_FAILURE(openForm(t, "CUST", "CUST   03 LINES"));

    // The form file with a row added, imported over the form the painter has open.
    const std::string dir = t.dir().string();
    ProcessResult exported = runProcess({KORVANTE_BINARY, "-C", dir, "export", "CUST"});
    ASSERT_EQ(exported.status, 0) << describe(exported);
    std::string file = exported.out;
    const std::string sales = "| Sales                    ZZZZ.ZZ-\n";
    file.insert(file.find(sales) + sales.size(), "| Imported                 99\n");
    // One blank row goes for the row that was added, so the number of rows stays the same. A line
    // "|\n" can only be an empty row, as filled ones have text after the bar.
    file.erase(file.rfind("|\n"), 2);
    t.writeFile("CUST.kform", file);
    // CUST is already in the library, hence --replace. The painter in t still has the earlier
    // version open.
    const ProcessResult imported =
        runProcess({KORVANTE_BINARY, "-C", dir, "import", "--replace", "CUST.kform"});
    ASSERT_EQ(imported.status, 0) << describe(imported);

    // Gives the painter a change of its own, which N must then leave unstored.
    t.sendKeys("F6");
    ASSERT_NO_FATAL_FAILURE(escToTheQuestion(t));
    t.sendText("N");
    t.sendKeys("Enter");
    ASSERT_TRUE(t.waitFor(24, 1, " Nothing stored.")) << t.screenDump();
    ASSERT_NO_FATAL_FAILURE(backOut(t));
    ASSERT_NO_FATAL_FAILURE(quit(t));
    const ProcessResult now = runProcess({KORVANTE_BINARY, "-C", dir, "export", "CUST"});
    // The export has to match the imported text exactly, which rules out both the old form and the
    // F6 deletion.
    EXPECT_EQ(now.out, file);
}

} // namespace
} // namespace korvante::e2e
