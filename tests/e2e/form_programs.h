#pragma once
// Programs of small forms for end-to-end tests of the generated COBOL: a form given as its
// rows is imported and generated with default names through the subcommands, in either
// dialect, with the sample skeleton, and compiled with cobc; sessions then run it as a user
// who has set nothing runs it.

#include <filesystem>
#include <string>
#include <vector>

#include "core/dialect.h"
#include "core/field_attributes.h"
#include "e2e/cobol_programs.h"
#include "library/field_store.h"
#include "support/files.h"

namespace korvante::e2e {

// The attributes of one field of a form: the field's place as FIELDIN.DAT keys it (the
// ordinal of its line among the lines with fields, and of the field on its line, both from 1).
struct AttributesAt {
    int lineOrdinal = 0;
    int fieldOrdinal = 0;
    FieldAttributes attributes;
};

// Stores the attributes of the form's fields in dir/FIELDIN.DAT, as the painter does. Empty
// on success, else what failed.
inline std::string storeAttributes(const std::filesystem::path& dir, const std::string& name,
                                   const std::vector<AttributesAt>& fields) {
    FieldStore store;
    const std::string path = (dir / "FIELDIN.DAT").string();
    if (const FileStatus s = store.open(path); !s.isOk()) return store.failure(s).text();
    for (const AttributesAt& f : fields) {
        const FileStatus s = store.storeAttributes(
            fieldKey(FormName(name), f.lineOrdinal, f.fieldOrdinal), f.attributes);
        if (!s.isOk()) return store.failure(s).text();
    }
    store.close();
    return {};
}

// Imports rows (form lines 3 on) as the form `name` into dir, stores the attributes of its
// fields, generates its program into dir/<dialect> and compiles it there as
// dir/<dialect>/FORMOUT9. Empty on success, else what failed. generated: when given, what the
// generation wrote to stderr (its notes and warnings).
inline std::string buildFormProgram(const std::filesystem::path& dir, const std::string& name,
                                    const std::vector<std::string>& rows, Dialect dialect,
                                    const std::vector<AttributesAt>& attributes = {},
                                    std::string* generated = nullptr) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    test_support::writeFile(dir / (name + ".txt"), text);
    const std::string out(dialectName(dialect));
    const std::string skeleton = dialect == Dialect::Screen
                                     ? test_support::screenSkeletonPath().string()
                                     : test_support::skeletonPath().string();
    ProcessResult r = runProcess({KORVANTE_BINARY, "-C", dir.string(), "import", "--replace",
                                  "--name", name, name + ".txt"});
    if (r.status != 0) return "import: " + r.err;
    if (!attributes.empty())
        if (std::string failed = storeAttributes(dir, name, attributes); !failed.empty())
            return "attributes: " + failed;
    r = runProcess({KORVANTE_BINARY, "-C", dir.string(), "generate", name, "--dialect", out,
                    "--skeleton", skeleton, "-o", out});
    if (r.status != 0) return "generate: " + r.err;
    if (generated != nullptr) *generated = r.err;
    r = compileProgram(dir / out);
    if (r.status != 0) return "cobc: " + r.out + r.err;
    return {};
}

// Ends the session's terminal as closing its window does: the program gets SIGHUP and its
// terminal goes away.
inline void closeTerminal(TmuxSession& p) {
    runProcess({"tmux", "-L", p.socketName(), "kill-session", "-t", "t"});
}

} // namespace korvante::e2e
