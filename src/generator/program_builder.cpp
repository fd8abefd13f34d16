/*
 * Builds the COBOL program by copying a skeleton line by line and putting generated statements or
 * whole module files in place of its directive lines. Both public build functions go through
 * build, which opens and measures the skeleton before it opens the staged output, then lets
 * Builder do the copying and commits the result. A failure to read is kept in Builder, a failure
 * to write in the staged file, and either one ends the copy. The module files must be complete in
 * the directory beforehand, since they are read back from there.
 */
#include "generator/program_builder.h"

#include <sys/stat.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/file_names.h"
#include "core/file_result.h"
#include "core/line_reader.h"
#include "core/paths.h"
#include "generator/cobol_words.h"
#include "generator/line_builder.h"
#include "generator/module_sink.h"
#include "generator/staged_file.h"

namespace korvante {

namespace {

constexpr int recordLength = 80;
constexpr std::size_t skeletonTextWidth = 74; // skeleton columns 1-74 become columns 7-80
constexpr std::string_view programName = file_names::program;

// What a directive line turns into. A new value needs an entry in the directives table, whose
// array size is written out, and a case in Builder::replace.
enum class Replacement {
    ProgramId,
    FileAssign,
    FileKeyAssign,
    Formout8,
    Formout,
    Formout5,
    OpenFile,
    OpenOutput,
    CloseFile,
    WriteRecord,
    RewriteRecord,
    DeleteRecord,
    StartAtKey,
    ReadNext,
    KeyFieldCount,
    Remainder,
};

struct Directive {
    std::string_view text;
    Replacement replacement;
};

// A skeleton line is a directive only when its whole record is one of these texts from
// column 1, followed by nothing but spaces.
constexpr std::array<Directive, 16> directives = {{
    {"INSERT PROGRAM-ID", Replacement::ProgramId},
    {"INSERT FILE ASSIGN", Replacement::FileAssign},
    {"INSERT FILE KEY ASSIGN", Replacement::FileKeyAssign},
    {"INSERT FORMOUT8", Replacement::Formout8},
    {"INSERT FORMOUT", Replacement::Formout},
    {"INSERT OPEN FILE-NAME", Replacement::OpenFile},
    {"INSERT OPEN-OUT FILE-NAME", Replacement::OpenOutput},
    {"INSERT CLOSE FILE-NAME", Replacement::CloseFile},
    {"INSERT WRITE FILE-NAME-REC", Replacement::WriteRecord},
    {"INSERT REWRITE FILE-NAME-REC", Replacement::RewriteRecord},
    {"INSERT DELETE FILE-NAME RECORD.", Replacement::DeleteRecord},
    {"INSERT LOW-VALUES RECORD-KEY", Replacement::StartAtKey},
    {"INSERT READ-NEXT FILE-NAME", Replacement::ReadNext},
    {"INSERT REMAINDER", Replacement::Remainder},
    // The number of key fields as a working-storage item, for a skeleton that checks the
    // key the user typed.
    {"INSERT KEY-FIELD-COUNT", Replacement::KeyFieldCount},
    // The screen section, a module of the screen dialect only: in a classic skeleton the
    // line is ordinary text.
    {"INSERT FORMOUT5", Replacement::Formout5},
}};

// Returns an entry of the static table, or null when the line is ordinary text to be copied.
const Directive* findDirective(std::string_view record, Dialect dialect) {
    for (const auto& d : directives) {
        if (d.replacement == Replacement::Formout5 && dialect != Dialect::Screen) continue;
        // The prefix test comes first because it proves the record long enough for the second
        // substr, which throws past the end. The test for spaces keeps INSERT FORMOUT from
        // matching INSERT FORMOUT8, so the order of the table does not matter.
        if (record.substr(0, d.text.size()) == d.text && allSpaces(record.substr(d.text.size())))
            return &d;
    }
    return nullptr;
}

FileResult openFailure(std::string_view name, FileStatus status) {
    const char* reason = status == FileStatus::missing()     ? "no such file"
                         : status == FileStatus::notUsable() ? "not a readable file"
                                                             : "cannot be opened";
    return FileResult::failure(std::string(name), reason, status);
}

FileResult readFailure(std::string_view name) {
    return FileResult::failure(std::string(name), "input/output error");
}

// The regular file at skeletonPath refused for its size; done when it is not too large (or is
// no regular file, which opening it reports).
FileResult skeletonTooLarge(const std::string& skeletonPath, std::string_view shownName) {
    struct stat st {};
    if (::stat(skeletonPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) <= skeletonSizeLimit)
        return {};
    // The shift divides the limit in bytes by 1,048,576 to show it in MiB.
    return FileResult::failure(std::string(shownName), "larger than " +
                                                           std::to_string(skeletonSizeLimit >> 20) +
                                                           " MiB, too large for a skeleton");
}

// The access recorded here and in writeFailed selects whether message() begins with Cannot read or
// Cannot write.
ProgramBuild readFailed(FileResult failure) {
    return {ProgramBuild::Result::Failed, ProgramBuild::Access::Read, std::move(failure)};
}

ProgramBuild writeFailed(FileResult failure) {
    return {ProgramBuild::Result::Failed, ProgramBuild::Access::Write, std::move(failure)};
}

// Serves one build. It keeps references to the parameters, directory and output and a view of the
// shown name, so all of them must outlive it; build uses it as a temporary within one statement.
class Builder {
public:
    // shownName: how messages name the skeleton.
    Builder(const GenerationParameters& params, const std::string& directory, Dialect dialect,
            StagedFile& out, std::string_view shownName)
        : p_(params), directory_(directory), dialect_(dialect), out_(out),
          skeletonName_(shownName) {}

    // Copies the open skeleton; returns done or the first failure to read.
    FileResult run(LineReader& skeleton) {
        std::string record;
        // Both failure checks stand before next, so no further line is read once something has
        // failed. A write failure only ends the loop and is not returned from here: build gets it
        // from commit.
        while (failure_.ok() && !out_.failed() && skeleton.next(record)) {
            if (const Directive* d = findDirective(record, dialect_)) {
                replace(d->replacement);
            } else {
                // The text moves six columns to the right, and 6 + 74 fills the 80 columns;
                // whatever the skeleton holds in its columns 75 to 80 is dropped.
                out_.writeLine(std::string(textStartColumn - 1, ' ') +
                               record.substr(0, skeletonTextWidth));
            }
        }
        // An earlier failure, such as that of a module, is kept and not replaced by this one.
        if (failure_.ok() && skeleton.readFailed()) failure_ = readFailure(skeletonName_);
        return failure_;
    }

private:
    std::string_view file() const { return trimmed(p_.dataFileName.view()); }
    std::string_view record() const { return trimmed(p_.recordName.view()); }
    std::string_view key() const { return trimmed(p_.keyName.view()); }
    // The key field count digit; 0 when it is not a digit, which the compile checks warn of.
    std::string_view keyFieldCount() const {
        const char k = p_.keyFieldCount.data[0];
        return k >= '0' && k <= '9' ? p_.keyFieldCount.view() : "0";
    }

    // The first piece brings its own indent, counted from column 7: one space starts the text in
    // column 8 (area A), five in column 12 (area B). LineBuilder cuts what passes column 80.
    void line(std::initializer_list<std::string_view> pieces) {
        LineBuilder b;
        for (auto piece : pieces) b.literal(piece);
        out_.writeLine(b.str());
    }

    void replace(Replacement r) {
        switch (r) {
        case Replacement::ProgramId:
            return line({" PROGRAM-ID.     ", trimmed(p_.programBaseName.view()), "."});
        case Replacement::FileAssign:
            // The file name goes in at its full width, unlike in the other statements, so ASSIGN
            // stands in the same column for every name. Without a period the SELECT entry stays
            // open for the lines that follow, such as the one for the record key.
            return line({"     SELECT ", p_.dataFileName.view(), " ASSIGN TO ", "DISK"});
        case Replacement::FileKeyAssign:
            return line({"                     RECORD KEY IS ", key()});
        case Replacement::Formout8:
            return copyModule(Module::Formout8);
        case Replacement::Formout:
            return copyModule(Module::Formout);
        case Replacement::Formout5:
            return copyModule(Module::Formout5);
        case Replacement::OpenFile:
            return line({"     OPEN I-O ", file(), "."});
        case Replacement::OpenOutput:
            return line({"         OPEN OUTPUT ", file()});
        case Replacement::CloseFile:
            return line({"         CLOSE ", file()});
        case Replacement::WriteRecord:
            return line({"         WRITE ", record()});
        case Replacement::RewriteRecord:
            return line({"         REWRITE ", record()});
        case Replacement::DeleteRecord:
            return line({"         DELETE ", file(), " RECORD."});
        case Replacement::StartAtKey:
            // From the lowest key there is, so that the count takes keys at or below zero
            // (binary, packed, signed) and text keys that begin with a space.
            line({"     MOVE LOW-VALUES TO ", key(), "."});
            // INVALID KEY ends the line without a statement, so the skeleton line after the
            // directive has to supply it. The MOVE above must come first, as START compares with
            // the key's current content.
            return line({"     START ", file(), " KEY NOT LESS THAN ", key(), " INVALID KEY"});
        case Replacement::KeyFieldCount:
            return line({" 01  KEY-FIELD-COUNT            PIC 9 VALUE ", keyFieldCount(), "."});
        case Replacement::ReadNext:
            // As with START, what to do at the end of the file has to follow in the skeleton.
            return line({"     READ ", file(), " NEXT AT END"});
        case Replacement::Remainder:
            // The modules go in by this order. FORMOUT, FORMOUT5 and FORMOUT8 are not among them,
            // as each has a directive of its own.
            for (Module m : {Module::Formout1, Module::Formout2, Module::Formout3, Module::Formout4,
                             Module::Formout6, Module::Formout7}) {
                // Stops at the first module that could not be read; a later one that failed too
                // would overwrite its failure.
                if (!failure_.ok()) return;
                copyModule(m);
            }
            return;
        }
    }

    // Module lines reach the program unchanged in columns 7 to 80.
    void copyModule(Module m) {
        const std::string_view name = moduleFileName(m);
        LineReader module;
        const FileStatus status = module.open(joinPath(directory_, name), recordLength);
        // A module that cannot be opened fails the whole build, since run stops as soon as
        // failure_ is set.
        if (!status.isOk()) {
            failure_ = openFailure(name, status);
            return;
        }
        std::string record;
        while (!out_.failed() && module.next(record))
            out_.writeLine(std::string(textStartColumn - 1, ' ') +
                           record.substr(textStartColumn - 1));
        if (module.readFailed()) failure_ = readFailure(name);
        module.close();
    }

    const GenerationParameters& p_;
    const std::string& directory_;
    Dialect dialect_;
    StagedFile& out_;
    std::string_view skeletonName_;
    // Holds failures to read the skeleton or a module; it starts out as done, which is what run
    // returns when all went well.
    FileResult failure_;
};

ProgramBuild build(const GenerationParameters& params, const std::string& directory,
                   const std::string& skeletonPath, std::string_view shownName, Dialect dialect) {
    LineReader skeleton;
    const FileStatus status = skeleton.open(skeletonPath, recordLength);
    // Only the classic dialect has a result of its own for a missing skeleton; in the screen
    // dialect it is an ordinary read failure that names the file.
    if (status == FileStatus::missing() && dialect == Dialect::Classic)
        return {ProgramBuild::Result::SkeletonMissing, ProgramBuild::Access::Read,
                openFailure(shownName, status)};
    if (!status.isOk()) return readFailed(openFailure(shownName, status));
    // Comes after opening, so a missing or unusable skeleton is reported as such, and before the
    // output is opened, so a refusal leaves nothing staged.
    if (FileResult r = skeletonTooLarge(skeletonPath, shownName); !r.ok())
        return readFailed(std::move(r));

    StagedFile out(directory, std::string(programName));
    if (FileResult r = out.open(); !r.ok()) return writeFailed(std::move(r));
    FileResult failure = Builder(params, directory, dialect, out, shownName).run(skeleton);
    skeleton.close();
    // Returning here skips commit, so a program cut short by a read failure is not committed.
    if (!failure.ok()) return readFailed(std::move(failure));
    if (FileResult r = out.commit(); !r.ok()) return writeFailed(std::move(r));
    return {};
}

} // namespace

std::string ProgramBuild::message() const {
    switch (result) {
    case Result::Built:
        return {};
    // The failure still carries the skeleton's name and status for the caller, though its text is
    // left out of the message.
    case Result::SkeletonMissing:
        // The classic generator's own words for a missing skeleton.
        return "ERROR ON OPEN FORMIN2";
    case Result::Failed:
        break;
    }
    return (access == Access::Read ? "Cannot read " : "Cannot write ") + failure.text();
}

// An empty string means no objection to the size, which is also the answer for a path that does
// not exist.
std::string skeletonSizeProblem(const std::string& skeletonPath, std::string_view shownName) {
    const FileResult r = skeletonTooLarge(skeletonPath, shownName);
    return r.ok() ? std::string() : "Cannot read " + r.text();
}

std::string_view skeletonFileName(Dialect dialect) {
    return dialect == Dialect::Screen ? file_names::screenSkeleton : file_names::classicSkeleton;
}

ProgramBuild buildProgram(const GenerationParameters& params, const std::string& directory,
                          Dialect dialect) {
    const std::string_view skeletonName = skeletonFileName(dialect);
    return build(params, directory, joinPath(directory, skeletonName), skeletonName, dialect);
}

// Only the skeleton comes from elsewhere: the modules are still read from directory and the
// program is written there. Messages name the skeleton by the path as given.
ProgramBuild buildProgramFrom(const GenerationParameters& params, const std::string& directory,
                              const std::string& skeletonPath, Dialect dialect) {
    return build(params, directory, skeletonPath, skeletonPath, dialect);
}

std::vector<std::string> readSkeletonNames(const std::string& directory, Dialect dialect) {
    return readSkeletonNamesAt(joinPath(directory, skeletonFileName(dialect)));
}

std::vector<std::string> readSkeletonNamesAt(const std::string& skeletonPath) {
    LineReader skeleton;
    // A skeleton that cannot be opened or is too large gives an empty list, the same as one
    // without names; the reason is reported by the build functions, not here.
    if (!skeleton.open(skeletonPath, recordLength).isOk()) return {};
    if (!skeletonSizeProblem(skeletonPath, skeletonPath).empty()) return {};
    std::vector<std::string> lines;
    std::string record;
    while (skeleton.next(record)) lines.push_back(record);
    skeleton.close();
    return skeletonNames(lines);
}

} // namespace korvante
