// One import --replace of two form files, failed at each write and sync it makes, and killed
// at each, and a plain import failed at each: once the next run has settled what was cut
// short, both libraries hold either everything they held before or everything the import
// stores (field attributes included), never a mix. Each with and without attributes.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "library/fault_vfs.h"
#include "library/field_store.h"
#include "library/form_file.h"
#include "library/form_store.h"
#include "library/form_unit.h"
#include "library/memory_dir.h"
#include "support/files.h"
#include "support/library_tables.h"

namespace korvante::cli {
namespace {

using test_support::Fault;
using test_support::FaultVfs;
using test_support::readFile;
using test_support::tablesOf;
using test_support::writeFile;
using Contents = std::map<std::string, std::string>;

FormRecord formOf(std::string_view name, char fill) {
    FormRecord form;
    form.name = FormName(name);
    for (int n = 1; n <= 23; ++n)
        form.line(n).assign(std::string(static_cast<std::size_t>(n), fill) + " XXXX 999");
    return form;
}

// The record is its key followed directly by the data; readState cuts the key off again as the
// first 12 characters.
FieldRecordText fieldRecord(const FormName& form, int line, int field, std::string_view data) {
    return FieldRecordText(fieldKey(form, line, field).str() + std::string(data));
}

// Colour and help text differ from call to call, so attributes left on the wrong field or from the
// wrong side show up in a comparison.
FieldAttributes attributesOf(int colour, std::string_view help) {
    FieldAttributes a;
    a.foreground = colour;
    a.required = true;
    a.help = std::string(help);
    return a;
}

FormFile formFileOf(const FormRecord& form, std::string_view fieldName) {
    FormFile file;
    file.form = form;
    file.fileParams = FileParamRecord::creationValues(form.name);
    file.programParams = ProgramParamRecord::creationValues(form.name);
    file.copylibParams = CopylibParamRecord::creationValues("X-");
    for (int field = 1; field <= 3; ++field)
        file.fields[{1, field}] = {Fixed<9>("X-"), Fixed<18>(fieldName), Fixed<1>("Y")};
    return file;
}

// Each library's records, key to data.
struct State {
    Contents forms;
    Contents fields;
    Contents attributes; // every text of the side table, notes included
    // Compares all three maps, so two states are equal only if every key and every text in them
    // is.
    friend bool operator==(const State&, const State&) = default;
};

// The libraries as the next run sees them: what a cut-short import left is settled first.
State readState() {
    State state;
    FormStore forms;
    EXPECT_EQ(forms.open(), FileStatus::ok()) << forms.lastFailure().text();
    {
        // Settling has a field store of its own, which goes out of scope before the one that reads
        // the records is opened.
        FieldStore fields;
        EXPECT_EQ(fields.open(), FileStatus::ok()) << fields.lastFailure().text();
        EXPECT_EQ(settleInterruptedUnits(forms, fields), FileStatus::ok())
            << fields.lastFailure().text();
    }
    // A name of NUL bytes sorts below the names stored here, so reading after it begins with the
    // first form.
    FormName lowest;
    lowest.fill('\0');
    FormRecord form;
    FileStatus s = forms.startAfter(lowest);
    while (s.isOk() && (s = forms.readNext(form)).isOk())
        state.forms[form.name.str()] = form.encode();
    // The loop ends on any status that isn't ok. Without this check a read error halfway would
    // pass for a shorter library.
    EXPECT_TRUE(s.isEnd() || s.isInvalidKey()) << forms.lastFailure().text();
    FieldStore fields;
    EXPECT_EQ(fields.open(), FileStatus::ok()) << fields.lastFailure().text();
    FieldRecordText record;
    s = fields.startAfter("");
    // The whole record is kept as the value, key included, so a change in any byte of it makes the
    // states differ.
    while (s.isOk() && (s = fields.readNext(record)).isOk())
        state.fields[record.str().substr(0, 12)] = record.str();
    EXPECT_TRUE(s.isEnd() || s.isInvalidKey()) << fields.lastFailure().text();
    std::vector<std::pair<std::string, std::string>> texts;
    EXPECT_EQ(fields.readAttributeTexts("", texts), FileStatus::ok())
        << fields.lastFailure().text();
    state.attributes = Contents(texts.begin(), texts.end());
    return state;
}

// The names of the tables of an SQLite file, in order, separated by spaces.
struct ImportRun {
    // Not a success until a run has set it: judge takes anything but 0 as a reported failure.
    int status = -1;
    std::string err;
};

// A is in the library already and NEW is not, so this import both replaces a form and adds one.
const std::vector<std::string> replaceBoth = {"import", "--replace", "NEW.kform", "A.kform"};
const std::vector<std::string> importNew = {"import", "NEW.kform"};

// The import, in this process, with the fault armed until the files are closed.
ImportRun importWith(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ImportRun run;
    run.status = runCommandLine(args, out, err, false).status;
    std::rewind(err);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, err)) > 0;)
        run.err.append(buffer, n);
    std::fclose(out);
    std::fclose(err);
    return run;
}

// The parameter says whether the library and the form files carry attributes. SetUp builds the
// library and keeps it as bytes and as a State; prepare must run next, as it sets the arguments
// and the state after a clean import. The check functions then restore the bytes before each
// import and compare what is left with the two states.
class ImportFaults : public test_support::MemoryDirTest,
                     public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // A fatal assertion returns only from the function it stands in, so the base's SetUp has
        // to be checked here before going on.
        ASSERT_NO_FATAL_FAILURE(MemoryDirTest::SetUp());
        {
            // The stores must be closed before the files are copied below: SQLite can keep
            // committed pages in a -wal file until the last connection closes, and only the main
            // files are copied.
            FormStore forms;
            ASSERT_EQ(forms.create(), FileStatus::ok());
            ASSERT_EQ(forms.open(), FileStatus::ok());
            for (const FormRecord& f : {formOf("A", 'a'), formOf("B", 'b')})
                ASSERT_EQ(forms.write(f), FileStatus::ok());
            FieldStore fields;
            ASSERT_EQ(fields.open(), FileStatus::ok());
            // A's records before: two fields, one of which the import drops.
            for (const FieldRecordText& r :
                 {fieldRecord(FormName("A"), 0, 0, "A       K1A-REC"),
                  fieldRecord(FormName("A"), 1, 1, "A-       OLD-ONE           Y"),
                  fieldRecord(FormName("A"), 2, 1, "A-       OLD-TWO           N"),
                  fieldRecord(FormName("B"), 1, 1, "B-       B-FIELD           Y"),
                  // Left by a form NEW deleted earlier; the import replaces it.
                  fieldRecord(FormName("NEW"), 1, 2, "N-       STALE             Y")})
                ASSERT_EQ(fields.write(r), FileStatus::ok());
            // A's attributes before: on both fields, both dropped by the import, which gives
            // A's second field some.
            if (GetParam()) {
                // B is in neither form file, so its entry shows whether an import touches a form
                // it wasn't given. The entry for NEW is on field 3, where no field record was
                // written.
                for (const auto& [key, a] :
                     {std::pair{fieldKey(FormName("A"), 1, 1), attributesOf(1, "old one")},
                      std::pair{fieldKey(FormName("A"), 2, 1), attributesOf(2, "old two")},
                      std::pair{fieldKey(FormName("B"), 1, 1), attributesOf(3, "B")},
                      std::pair{fieldKey(FormName("NEW"), 1, 3), attributesOf(4, "stale")}})
                    ASSERT_EQ(fields.storeAttributes(key, a), FileStatus::ok());
            }
        }
        FormFile newFile = formFileOf(formOf("NEW", 'n'), "NEW-FIELD");
        FormFile aFile = formFileOf(formOf("A", 'z'), "A-FIELD");
        if (GetParam()) {
            newFile.attributes[{1, 1}] = attributesOf(5, "new");
            aFile.attributes[{1, 2}] = attributesOf(6, "A now");
        }
        writeFile("NEW.kform", writeFormFile(newFile));
        writeFile("A.kform", writeFormFile(aFile));
        // Copied before readState, which opens the stores and settles them and so might change the
        // files.
        library_ = {readFile("FORMIN.DAT"), readFile("FIELDIN.DAT")};
        before_ = readState();
    }

    // What the import stores when nothing goes wrong.
    void prepare(const std::vector<std::string>& args) {
        args_ = args;
        restore();
        const ImportRun clean = importWith(args_);
        ASSERT_EQ(clean.status, 0) << clean.err;
        after_ = readState();
        // Were the two states equal, judge could not tell a stored import from one that left
        // nothing.
        ASSERT_NE(after_.forms, before_.forms);
        ASSERT_NE(after_.fields, before_.fields);
        if (GetParam()) {
            ASSERT_NE(after_.attributes, before_.attributes);
        } else {
            // Nothing of the attributes is made in a library without them.
            EXPECT_EQ(tablesOf("FIELDIN.DAT"), "records");
        }
    }

    void restore() {
        // The side files go first: SQLite would apply a journal or log left by the last import to
        // the restored file and spoil it.
        for (const char* path : {"FORMIN.DAT", "FIELDIN.DAT"})
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                std::filesystem::remove(std::string(path) + suffix);
        writeFile("FORMIN.DAT", library_.first);
        writeFile("FIELDIN.DAT", library_.second);
    }

    // 'o' everything as before, 'n' everything imported; capital when the import reported a
    // failure.
    void checkEachFailure(const std::string& what);
    void checkEachCrash(const std::string& what);

    // Reads the libraries through readState, so what the import left is settled before it is
    // compared. Status 1 with the old contents gives 'O'; status 1 with the new contents gives 'N'
    // and is accepted, since everything is stored. Status 0 with the old contents is a test
    // failure.
    char judge(const std::string& where, const ImportRun& run) {
        const State now = readState();
        const bool failed = run.status != 0;
        if (now == before_) {
            EXPECT_TRUE(failed) << where << ": reported done, nothing stored";
            return failed ? 'O' : 'o';
        }
        if (now == after_) return failed ? 'N' : 'n';
        ADD_FAILURE() << where << ": the libraries hold a mix of before and after\n" << run.err;
        return '?';
    }

    std::vector<std::string> args_;
    // The bytes of FORMIN.DAT, then those of FIELDIN.DAT.
    std::pair<std::string, std::string> library_;
    State before_;
    State after_;
};

TEST_P(ImportFaults, EachFailureLeavesEverythingOrNothing) {
    ASSERT_NO_FATAL_FAILURE(prepare(replaceBoth));
    checkEachFailure("import of two form files");
}

TEST_P(ImportFaults, EachFailureOfAPlainImportLeavesEverythingOrNothing) {
    ASSERT_NO_FATAL_FAILURE(prepare(importNew));
    checkEachFailure("plain import of a form file");
}

// A run without a fault counts the writes and syncs; then each kind of fault is placed at each of
// them in turn, always on a freshly restored library.
void ImportFaults::checkEachFailure(const std::string& what) {
    restore();
    int writes = 0;
    int syncs = 0;
    {
        FaultVfs vfs;
        vfs.arm(Fault::None, 0);
        ASSERT_EQ(importWith(args_).status, 0);
        writes = vfs.writes();
        syncs = vfs.syncs();
    }
    // The counts are of use only if the counted run did the same work as the clean one in prepare.
    ASSERT_EQ(readState(), after_);
    std::ostringstream summary;
    summary << what << (GetParam() ? " with attributes, " : ", ") << writes << " writes, " << syncs
            << " syncs:";
    for (Fault fault : {Fault::DiskFull, Fault::WriteError, Fault::SyncError, Fault::DeviceLost}) {
        // Sync errors are placed at syncs, the other three kinds at writes: 10 writes and 4 syncs
        // make 3 * 10 + 4 = 34 imports.
        const int points = fault == Fault::SyncError ? syncs : writes;
        std::string outcomes;
        for (int n = 1; n <= points; ++n) {
            const std::string where =
                std::string(test_support::faultName(fault)) + " at " + std::to_string(n);
            restore();
            ImportRun run;
            {
                // The faulty file system is gone before judge reads the libraries, so the fault
                // can hit only the import.
                FaultVfs vfs;
                vfs.arm(fault, n);
                run = importWith(args_);
            }
            const char outcome = judge(where, run);
            outcomes += outcome;
            if (run.status != 0) {
                EXPECT_NE(run.err, "") << where;
            }
            if (HasFailure()) return;
        }
        summary << " " << test_support::faultName(fault) << " " << outcomes << ";";
    }
    std::cout << summary.str() << "\n";
}

// Killed at each write and sync: the outcomes run from all-before to all-after, with nothing
// between them.
TEST_P(ImportFaults, ACrashLeavesEverythingOrNothing) {
    ASSERT_NO_FATAL_FAILURE(prepare(replaceBoth));
    checkEachCrash("import --replace of two form files");
}

TEST_P(ImportFaults, ACrashOfAPlainImportLeavesEverythingOrNothing) {
    ASSERT_NO_FATAL_FAILURE(prepare(importNew));
    checkEachCrash("plain import of a form file");
}

// A crash ends the whole process, so each import runs in a child and the parent looks at the files
// it left.
void ImportFaults::checkEachCrash(const std::string& what) {
    restore();
    int points = 0;
    {
        FaultVfs vfs;
        vfs.arm(Fault::None, 0);
        ASSERT_EQ(importWith(args_).status, 0);
        // For a crash, writes and syncs are numbered in one sequence, so the points are their sum.
        points = vfs.writes() + vfs.syncs();
    }
    std::string outcomes;
    // The extra round lies beyond the last point: with 14 points, n = 15 never crashes and the
    // import finishes with status 0.
    for (int n = 1; n <= points + 1; ++n) {
        restore();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            FaultVfs vfs;
            vfs.arm(Fault::Crash, n);
            // _exit skips the exit handlers and stdio flushing, so the child doesn't print test
            // output buffered by the parent a second time.
            _exit(importWith(args_).status);
        }
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        ASSERT_TRUE(WIFEXITED(raw));
        const int status = WEXITSTATUS(raw);
        ASSERT_TRUE(status == test_support::crashStatus || (n > points && status == 0))
            << "at " << n << ": status " << status;
        const State now = readState();
        // A mix is only noted as '?' here; the checks on the whole string after the loop make it a
        // failure.
        outcomes += now == before_ ? 'o' : now == after_ ? 'n' : '?';
    }
    std::cout << what << (GetParam() ? " with attributes" : "") << " killed at each of " << points
              << " writes and syncs: " << outcomes << "\n";
    // The string must be 'o's followed by at least one 'n' and nothing else. "ooonn" passes with
    // firstNew 3; "oo?nn" fails the next check, as its first character other than 'o' is at 2, and
    // "oon?n" fails the last.
    const auto firstNew = outcomes.find('n');
    ASSERT_NE(firstNew, std::string::npos) << outcomes;
    EXPECT_EQ(outcomes.find_first_not_of('o'), firstNew) << outcomes;
    EXPECT_EQ(outcomes.find_first_not_of('n', firstNew), std::string::npos) << outcomes;
}

INSTANTIATE_TEST_SUITE_P(, ImportFaults, ::testing::Bool(), [](const auto& param) {
    return param.param ? "WithAttributes" : "WithoutAttributes";
});

} // namespace
} // namespace korvante::cli
