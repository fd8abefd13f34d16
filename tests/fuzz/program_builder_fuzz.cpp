// Any bytes as the skeleton FORMIN3: the program is built, every line fits 80 columns, and
// only a record that is exactly a directive is replaced; every other record is copied.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_reader.h"
#include "fuzz_check.h"
#include "generator/module_sink.h"
#include "generator/program_builder.h"

namespace korvante::fuzz {
namespace {

// What the builder should make of one directive record. The main check uses the line count to move
// through the output, so a wrong count here shifts the comparison of every later record.
struct DirectiveShape {
    std::string_view text;
    int lines;            // lines it is replaced by
    bool modules = false; // the lines are module lines
};

// Every module file below holds two lines.
constexpr std::array<DirectiveShape, 15> directives = {{
    {"INSERT PROGRAM-ID", 1},
    {"INSERT FILE ASSIGN", 1},
    {"INSERT FILE KEY ASSIGN", 1},
    {"INSERT FORMOUT8", 2, true},
    {"INSERT FORMOUT", 2, true},
    {"INSERT OPEN FILE-NAME", 1},
    {"INSERT OPEN-OUT FILE-NAME", 1},
    {"INSERT CLOSE FILE-NAME", 1},
    {"INSERT WRITE FILE-NAME-REC", 1},
    {"INSERT REWRITE FILE-NAME-REC", 1},
    {"INSERT DELETE FILE-NAME RECORD.", 1},
    {"INSERT LOW-VALUES RECORD-KEY", 2},
    {"INSERT READ-NEXT FILE-NAME", 1},
    {"INSERT REMAINDER", 12, true},
    {"INSERT KEY-FIELD-COUNT", 1},
}};

// The text must start in column 1 and have only spaces after it. That makes the table order
// irrelevant: "INSERT FORMOUT8" fails against "INSERT FORMOUT" because the 8 is left over. Returns
// null for a record that is to be copied.
const DirectiveShape* directiveOf(std::string_view record) {
    for (const auto& shape : directives)
        if (record.substr(0, shape.text.size()) == shape.text &&
            record.find_first_not_of(' ', shape.text.size()) == std::string_view::npos)
            return &shape;
    return nullptr;
}

std::string withoutTrailingSpaces(std::string s) {
    // For a text of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Cuts at LF only, so a CR would stay in its line. "A\nB" gives two lines and endsWithLf false;
// "A\n\n" gives "A" and an empty line.
std::vector<std::string> fileLines(const std::string& path, bool& endsWithLf) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An empty output counts as properly ended, since a skeleton without records yields no lines.
    endsWithLf = text.empty() || text.back() == '\n';
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        lines.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    return lines;
}

// Fixed values, so that the skeleton is the only thing that varies between inputs.
GenerationParameters parameters() {
    GenerationParameters p;
    p.dataFileName.assign("CUSTFILE");
    p.recordName.assign("CUST-REC");
    p.workingPreface.assign("CUST-");
    p.trimmedPreface.assign("CUST-");
    p.sourceProgramName.assign("CUSTPROG.CBL");
    p.programBaseName.assign("CUSTPROG");
    p.programExtension.assign("CBL");
    p.keyName.assign("CUST-KEY");
    return p;
}

// The module files are written once per process and reused for every input; only the skeleton is
// rewritten.
const std::string& workDirectory() {
    static const std::string dir = [] {
        const std::string path = scratchDirectory();
        for (int m = 0; m < moduleCount; ++m) {
            const std::string name(moduleFileName(static_cast<Module>(m)));
            // Columns 1 to 6 of a module line are not copied.
            writeFile(path + "/" + name, "SEQNUM     MOVE 1 TO " + name + "-A.\n" +
                                             "SEQNUM     MOVE 2 TO " + name + "-B.\n");
        }
        return path;
    }();
    return dir;
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvante;
    using namespace korvante::fuzz;
    const std::string& dir = workDirectory();
    const std::string_view skeleton(reinterpret_cast<const char*>(data), size);
    writeFile(dir + "/FORMIN3", skeleton);

    const ProgramBuild build = buildProgram(parameters(), dir);
    FUZZ_CHECK(build.result == ProgramBuild::Result::Built, build.message());

    bool endsWithLf = false;
    const auto lines = fileLines(dir + "/FORMOUT9.COB", endsWithLf);
    FUZZ_CHECK(endsWithLf, "last line without LF");
    for (const auto& l : lines) {
        FUZZ_CHECK(l.size() <= 80, "line longer than 80: \"" + shown(l) + "\"");
        FUZZ_CHECK(l.empty() || l.back() != ' ', "trailing space: \"" + shown(l) + "\"");
        FUZZ_CHECK(l.substr(0, 6).find_first_not_of(' ') == std::string::npos,
                   "columns 1-6 not blank: \"" + shown(l) + "\"");
    }

    LineReader reader;
    // The skeleton is read again in records of 80, so a line of 100 plain characters accounts for
    // two output lines.
    FUZZ_CHECK(reader.open(dir + "/FORMIN3", 80).text() == "00", "skeleton");
    std::string record;
    std::size_t at = 0;
    while (reader.next(record)) {
        // Six blank columns plus the first 74 of the record make 80; columns 75 to 80 of the
        // record are dropped. A blank record becomes an empty line.
        const std::string copied = withoutTrailingSpaces("      " + record.substr(0, 74));
        // Called only when a check fails, because FUZZ_CHECK evaluates its detail only then; at is
        // captured by reference and so names the current line.
        const auto d = [&] {
            return "skeleton record \"" + shown(record) + "\" at output line " +
                   std::to_string(at + 1);
        };
        const DirectiveShape* directive = directiveOf(record);
        if (directive == nullptr) {
            FUZZ_CHECK(at < lines.size() && lines[at] == copied, d());
            ++at;
            continue;
        }
        const auto n = static_cast<std::size_t>(directive->lines);
        // Comes before the indexing below: each directive has at least one line, so this also
        // proves that lines[at] exists.
        FUZZ_CHECK(at + n <= lines.size(), d());
        FUZZ_CHECK(lines[at] != copied, d() + ": directive copied, not replaced");
        // Blanking SEQNUM leaves 6 + 5 = 11 spaces before MOVE, which tells module lines from
        // other text.
        if (directive->modules)
            for (std::size_t k = 0; k < n; ++k)
                FUZZ_CHECK(lines[at + k].rfind("           MOVE ", 0) == 0, d());
        at += n;
    }
    // The loop proves that every record has its output; this proves that nothing follows the last
    // one.
    FUZZ_CHECK(at == lines.size(), "output has " + std::to_string(lines.size()) +
                                       " lines, the skeleton accounts for " + std::to_string(at));
    return 0;
}
