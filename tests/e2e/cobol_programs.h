#pragma once
// The generated COBOL programs in end-to-end tests: compiling FORMOUT9.COB, and running the
// compiled program as a user who has set nothing runs it: with none of GnuCOBOL's runtime
// settings (COB_...) and no ESCDELAY in its environment.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/dialect.h"
#include "e2e/e2e_steps.h"
#include "e2e/tmux_harness.h"
#include "support/cobc.h"

namespace korvante::e2e {

using test_support::cobcInstalled;

// Compiles dir/FORMOUT9.COB into the executable dir/program.
inline ProcessResult compileProgram(const std::filesystem::path& dir,
                                    const std::string& program = "FORMOUT9") {
    return runProcess(
        {"sh", "-c",
         "cd " + detail::shellQuote(dir.string()) + " && cobc -x -o " + program + " FORMOUT9.COB"});
}

// A session running dir/program in dir, its environment cleared of COB_* and ESCDELAY.
inline SessionOptions compiledProgram(const std::filesystem::path& dir,
                                      const std::string& program = "FORMOUT9") {
    const std::string run = "cd " + detail::shellQuote(dir.string()) +
                            " && exec env $(env | sed -n 's/^\\(COB_[A-Za-z0-9_]*\\)=.*/-u \\1/p')"
                            " -u ESCDELAY ./" +
                            program;
    SessionOptions o;
    o.command = "sh -c " + detail::shellQuote(run);
    return o;
}

// The COB_* and ESCDELAY settings in the environment a running process started with.
inline std::vector<std::string> cobolSettingsOf(pid_t pid) {
    const std::string environ = test_support::readFile("/proc/" + std::to_string(pid) + "/environ");
    std::vector<std::string> found;
    for (std::size_t at = 0; at < environ.size();) {
        std::size_t end = environ.find('\0', at);
        if (end == std::string::npos) end = environ.size();
        const std::string entry = environ.substr(at, end - at);
        if (entry.rfind("COB_", 0) == 0 || entry.rfind("ESCDELAY=", 0) == 0) found.push_back(entry);
        at = end + 1;
    }
    return found;
}

// The example form's program, in either dialect: its first line with the key field empty (the
// classic program shows the zeros of the record field, the screen program an empty field to
// type the number into), and its help line with the count of records on file.
inline std::string emptyKey(Dialect dialect = Dialect::Classic) {
    return at(1, dialect == Dialect::Screen ? " Customer No" : " Customer No              000000");
}
inline std::string helpLine(int records) {
    return at(1, "Enter=Next  F9=Back  F10=Store & End  F7=Delete   Records:       " +
                     std::to_string(records));
}

// The example form's program ready for a new record: the painted literals where they were
// painted, the key field empty, the cursor on it.
inline void expectNewRecord(TmuxSession& p, int records, Dialect dialect = Dialect::Classic) {
    ASSERT_TRUE(p.waitFor([&](const TmuxSession::Lines& s) {
        return s[0] == emptyKey(dialect) && s[1] == at(1, " Customer Name") &&
               s[2] == at(1, " Sales") && s[21] == helpLine(records);
    })) << p.screenDump();
    ASSERT_TRUE(p.waitForCursor(1, 27)) << p.screenDump();
}

// The example form's program ready for a new record: key 000123 and name ACME TOOLS typed;
// the cursor waits on the sales.
inline void typeKeyAndName(TmuxSession& p) {
    p.sendText("000123");
    ASSERT_TRUE(p.waitForCursor(2, 27)) << p.screenDump();
    p.sendText("ACME TOOLS");
    p.sendKeys("Enter");
    ASSERT_TRUE(p.waitForCursor(3, 27)) << p.screenDump();
}

} // namespace korvante::e2e
