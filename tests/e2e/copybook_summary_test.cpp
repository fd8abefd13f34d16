// The painter's generation of a copylib form: the copybook's warning stands above the summary,
// and is gone once the copybook is there.

#include <filesystem>
#include <string>

#include "e2e/copylib_form.h"
#include "e2e/e2e_steps.h"
#include "support/expected_texts.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

// Imports a form whose parameters name the copylib CUSTREC, then generates from it twice in one
// terminal session, first without the copybook and then with CUSTREC.CPY in the working directory.
// The first pass must show the warning on row 3 and the summary below it. The second must leave
// row 3 blank. Both passes start and end at the menu prompt, so each Enter that closes a summary
// is needed before the next form can be opened.
TEST(CopybookE2E, WarningAboveTheSummaryUntilTheCopybookIsThere) {
    KORVANTE_REQUIRE_TMUX();
    if (std::getenv("COB_COPY_DIR") || std::getenv("COBCPY"))
        GTEST_SKIP() << "COB_COPY_DIR or COBCPY set: the copybook might be found there";
    const test_support::ScratchDir dirScratch("korv-copybook-");
    const std::filesystem::path& dir = dirScratch.path();
    ASSERT_FALSE(dir.empty());
    test_support::writeFile(dir / "cust.kform", copylibForm("CUST", "Y"));
    test_support::writeFile(dir / "FORMIN3", readFile(test_support::skeletonPath()));
    const ProcessResult imported =
        runProcess({KORVANTE_BINARY, "-C", dir.string(), "import", "cust.kform"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    {
        TmuxSession t(runIn(dir));
        ASSERT_TRUE(t.started()) << t.startError();
        reachMenu(t);
        openForm(t, "CUST", "CUST   03 LINES");
        generateWithDefaults(t);
        ASSERT_TRUE(t.waitFor(3, 1,
                              "Copylib CUSTREC.CPY: not found where cobc looks, so the "
                              "program cannot compile"))
            << t.screenDump();
        ASSERT_TRUE(t.waitFor(13, 1, test_support::summaryLines[9])) << t.screenDump();
        t.sendKeys("Enter");
        expectMenuPrompt(t);

        // The form was imported with fd-included Y, so the copybook carries the FD line ahead of
        // the record.
        test_support::writeFile(dir / "CUSTREC.CPY", "       FD  CUST.\n" + record);
        openForm(t, "CUST", "CUST   03 LINES");
        generateWithDefaults(t);
        // The same summary line stood on row 13 before; without the warning it moves up by one.
        ASSERT_TRUE(t.waitFor(12, 1, test_support::summaryLines[9])) << t.screenDump();
        // capture() counts rows from 0, so index 2 is row 3, where the warning began.
        EXPECT_EQ(t.capture()[2], std::string(80, ' ')) << t.screenDump();
        t.sendKeys("Enter");
        expectMenuPrompt(t);
        quit(t);
    }
}

} // namespace
} // namespace korvante::e2e
