#pragma once
// One generation of a form, whoever asks for it (the painter, generate, try): the modules
// written while each field is settled, FIELDIN.DAT's batch committed or taken back and the
// store closed, FORMOUT9.COB built in screen mode unless a module failed, and the compile
// checks. What is shown, and how, stays with the caller: the result is a value.

#include <array>
#include <string>
#include <vector>

#include "core/dialect.h"
#include "core/file_result.h"
#include "core/generation_parameters.h"
#include "core/screen_mode.h"
#include "generator/compile_checks.h"
#include "generator/field_source.h"
#include "generator/generation_driver.h"
#include "generator/module_sink.h"
#include "library/field_store.h"
#include "library/form_record.h"

namespace korvante {

// Form lines 3 to 22 of a form's 23 lines, as the generator reads them.
FormText formText(const std::array<FormRow, 23>& lines);

// Where a generation's fields get their names: a provider for each pass over the form. A
// provider that asks for a restart starts a new pass from the first field.
class GenerationFieldSource {
public:
    virtual ~GenerationFieldSource() = default;
    // The provider of the next pass; it lives until the next call.
    virtual FieldSourceProvider& pass() = 0;
    // After a pass that stopped: the file and the reason.
    virtual FileResult failure() const = 0;
};

struct GenerationRequest {
    GenerationRequest(const FormName& name, const std::array<FormRow, 23>& formLines)
        : form(name), lines(formLines) {}

    FormName form;                        // whose parameter records a restart stores
    const std::array<FormRow, 23>& lines; // the form as it is generated
    ScreenMode mode = ScreenMode::Screen;
    Dialect dialect = Dialect::Classic; // as chosen; report mode writes the classic modules
    std::string directory = ".";        // where the modules and FORMOUT9.COB are written
    // Where the program will be compiled, so where cobc looks for its copybook first; empty:
    // directory.
    std::string compileDirectory;
    // The skeleton FORMOUT9.COB is built from (screen mode); empty: the dialect's skeleton
    // (FORMIN3 or FORMIN3S) in directory.
    std::string skeleton;
    // The field records the generation creates are stored in one transaction once the
    // modules are written, all of them or none; otherwise each write is stored at once.
    bool batched = false;
    // Screen mode with a copylib module: its copybook is written into directory, as the record
    // layout the program declares itself without one, before the checks look for it; never
    // over a file of that name.
    bool writeCopybook = false;
};

struct [[nodiscard]] GenerationResult {
    enum class End {
        Written,         // every module was written (moduleFailures: the files that failed)
        NoModuleWritten, // FIELDIN.DAT failed before the first field
        Incomplete,      // a field could not be settled, or a restart could not store the
                         // parameters: the modules are incomplete
        Unstored,        // the batch could not be stored: the modules name records not on file
    } end = End::Written;
    FileResult failure; // unless Written: the failure that ended it

    enum class Program {
        None,            // report mode, or the modules were not written
        NotBuilt,        // a module failed: a good FORMOUT9.COB is not replaced by a bad one
        Built,           // FORMOUT9.COB is written
        SkeletonMissing, // the classic skeleton is not there
        Failed,          // the skeleton or a module could not be read, or FORMOUT9.COB written
    } program = Program::None;
    std::string programFailure; // NotBuilt, SkeletonMissing and Failed: one line

    Dialect dialect = Dialect::Classic;      // the dialect written
    std::vector<std::string> moduleFailures; // one line per module file that failed
    std::vector<Module> written;             // Written: the modules written whole, in order
    std::vector<CompileWarning> warnings;    // Written: what cobc will reject, then notes
    std::string copybook;        // writeCopybook: the path of the copybook written, or empty
    std::string copybookFailure; // writeCopybook: why it was not written, one line

    bool programBuilt() const { return program == Program::Built; }
    // The lines that say what went wrong, in the order they are shown: the failure that ended
    // the generation, the module files' failures, then why FORMOUT9.COB was not built (other
    // than a missing classic skeleton, which each caller says in its own way), then why the
    // copybook was not written.
    std::vector<std::string> failures() const;
};

// How a generation that ended short (any end but Written) says so, after its failures:
// "Generation ended: no module written" and the like.
std::string_view generationEndedText(GenerationResult::End end);

// Generates the form into request.directory. params: loaded (or read) by the caller; the
// field sources change the preface in force, and a restart stores the parameters anew. store
// is closed when the modules are done, whatever the end.
GenerationResult generate(const GenerationRequest& request, FieldStore& store,
                          GenerationParameters& params, GenerationFieldSource& fields);

} // namespace korvante
