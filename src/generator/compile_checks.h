#pragma once
// What in a generation the COBOL compiler will reject: pictures it cannot take, names that
// are not COBOL words, reserved or declared twice, and parameters that leave the program
// without its record, key or file description. One warning per problem, naming the form
// line and column or the parameter. In the screen dialect a field whose picture the screen
// cannot take is shown as text instead, and gets a note that says so: that program still
// compiles. Pure: it reads the fields as they were settled (each form item with its names),
// the parameters and the skeleton's words, and writes nothing; the modules stay as they are.
// The word rules are in cobol_words.h, the picture rules in picture_rules.h.

#include <span>
#include <string>
#include <vector>

#include "core/dialect.h"
#include "core/generation_parameters.h"
#include "core/screen_mode.h"
#include "generator/cobol_words.h"
#include "generator/compile_problem.h"
#include "generator/picture_rules.h"
#include "generator/settled_field.h"

namespace korvante {

enum class WarningSeverity {
    Rejected, // cobc rejects the program
    Note,     // the generator wrote something else than painted, and the program compiles
};

struct CompileWarning {
    CompileProblem problem;
    int line = 0; // form line (3 to 22) of the field; 0 for a parameter
    int column = 0;
    std::string text; // the line shown to the user
    WarningSeverity severity = WarningSeverity::Rejected;
    bool rejected() const { return severity == WarningSeverity::Rejected; }
};

struct CompileCheck {
    ScreenMode mode;
    const GenerationParameters& params;         // as the generation left them
    std::span<const SettledField> fields;       // every field in scan order, as settled
    std::span<const std::string> skeletonNames; // of the dialect's skeleton
    Dialect dialect = Dialect::Classic;         // report mode is classic in either
};

// The warnings of what cobc rejects, parameters first, then the fields' in form order; then
// the notes, in form order.
std::vector<CompileWarning> checkCompile(const CompileCheck& check);

// The summary's last line when only the first warnings fit: how many more there are, and of
// those how many the compiler rejects and how many are notes.
std::string moreWarningsLine(std::span<const CompileWarning> rest);

} // namespace korvante
