// Every write the library layer does, failed at each of its writes and syncs in turn: after
// the failure the program closes its files as it would when the run ends, then a fresh open
// through the ordinary open path must find every record stored before, and the records the
// operation was changing either all as they were or all as they were meant to become.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/form_dialogs.h"
#include "dialog_fixture.h"
#include "library/fault_vfs.h"
#include "library/field_store.h"
#include "library/memory_dir.h"

namespace korvante::tests {
namespace {

using test_support::Fault;
using test_support::FaultVfs;
using test_support::readFile;

using Record = std::optional<std::string>; // the bytes, or nothing on file
using Contents = std::map<std::string, std::string>;

// The program's files, open through whatever VFS is the default, and a terminal for the
// dialogues.
struct Session {
    FormStore forms;
    FieldStore fields;
    MemoryBackend keys;
    Terminal terminal{keys};
};

FormRecord withName(FormRecord form, std::string_view name) {
    form.name = FormName(name);
    return form;
}

FieldRecordText fieldRecord(const FieldKey& key, std::string_view data) {
    return FieldRecordText(key.str() + std::string(data));
}

const FormRecord formA = sampleForm("A", 'a');
const FormRecord formB = sampleForm("B", 'k');
const FormRecord formC = sampleForm("C", 'A');
const FormRecord changedB = sampleForm("B", 'K');
const FormRecord newD = sampleForm("D", 'd');
const FieldKey storedField = fieldKey(FormName("A"), 1, 1);
const FieldKey newField = fieldKey(FormName("A"), 2, 1);
const std::vector<FieldRecordText> fieldRecords = {
    fieldRecord(fieldKey(FormName("A"), 0, 0), "A       K1A-REC"),
    fieldRecord(fieldKey(FormName("A"), 0, 1), "A                A-"),
    fieldRecord(storedField, "A-       CUST-NAME         Y"),
    fieldRecord(fieldKey(FormName("A"), 1, 2), "A-       CUST-CITY         Y"),
};
const FieldRecordText changedField = fieldRecord(storedField, "A-       CUSTOMER-NAME     N");
const FieldRecordText addedField = fieldRecord(newField, "A-       C02-01            Y");
// What a generation with default names creates in one batch: the fields of rows 2 and 3 of
// form A (the first row's are on file and only found).
const std::vector<FieldRecordText> batchFields = {
    addedField,
    fieldRecord(fieldKey(FormName("A"), 2, 2), "A-       N02-02            Y"),
    fieldRecord(fieldKey(FormName("A"), 3, 1), "A-       C03-01            Y"),
};
// Saved earlier in the same run, so that at the failure they are only in the log.
const FormRecord earlierForm = sampleForm("P", 'p');
const FieldRecordText earlierField =
    fieldRecord(fieldKey(FormName("P"), 1, 1), "P-       P01-01 Y");

// The text file imported over form B, and the form it makes: its lines become lines 3 to 23.
std::string importText() {
    std::string text;
    for (int n = 3; n <= 23; ++n) text += "Imported line " + std::to_string(n) + " ____ 999\n";
    return text;
}
FormRecord importedB() {
    FormRecord form;
    form.name = FormName("B");
    for (int n = 3; n <= 23; ++n)
        form.line(n).assign("Imported line " + std::to_string(n) + " ____ 999");
    return form;
}

struct Change {
    std::string key;
    Record before;
    Record after;
};

struct Operation {
    const char* name;
    bool onFields; // FIELDIN.DAT rather than FORMIN.DAT
    std::vector<Change> changes;
    // Runs it; its status, or for a dialogue whether it showed a failure.
    std::function<FileStatus(Session&)> run;
};

void PrintTo(const Operation& op, std::ostream* out) {
    *out << op.name;
}

// A dialogue that fails shows the library's message and asks again; the script is used up
// by then. "30" when the message is on the screen.
FileStatus dialogue(Session& s, const std::function<void()>& run) {
    try {
        run();
    } catch (const TerminalClosed&) {
    }
    for (int line = 1; line <= 25; ++line)
        if (s.terminal.screen().line(line).find("FORMIN.DAT: ") != std::string::npos)
            return FileStatus::permanentError();
    return FileStatus::ok();
}

std::vector<Change> batchChanges() {
    std::vector<Change> changes;
    for (const FieldRecordText& r : batchFields)
        changes.push_back({r.str().substr(0, 12), std::nullopt, r.str()});
    return changes;
}

const std::vector<Operation>& operations() {
    static const std::vector<Operation> all = {
        {"save_new",
         false,
         {{"D     ", std::nullopt, newD.encode()}},
         [](Session& s) { return s.forms.write(newD); }},
        // As the editor saves a form that is on file: the write finds the key, then rewrite.
        {"save_over",
         false,
         {{"B     ", formB.encode(), changedB.encode()}},
         [](Session& s) {
             FileStatus status = s.forms.write(changedB);
             if (status.isInvalidKey()) status = s.forms.rewrite(changedB);
             return status;
         }},
        {"copy",
         false,
         {{"D     ", std::nullopt, withName(formA, "D").encode()}},
         [](Session& s) {
             s.keys.line("A").line("D");
             FormName name;
             return dialogue(s, [&] { formCopy(s.terminal, s.forms, name); });
         }},
        {"import_over",
         false,
         {{"B     ", formB.encode(), importedB().encode()}},
         [](Session& s) {
             s.keys.line("B").line("Y").line("B.TXT");
             FormName name;
             return dialogue(s, [&] { formImport(s.terminal, s.forms, name); });
         }},
        {"delete",
         false,
         {{"B     ", formB.encode(), std::nullopt}},
         [](Session& s) { return s.forms.remove(formB.name); }},
        {"field_write",
         true,
         {{newField.str(), std::nullopt, addedField.str()}},
         [](Session& s) { return s.fields.write(addedField); }},
        {"field_rewrite",
         true,
         {{storedField.str(), fieldRecords[2].str(), changedField.str()}},
         [](Session& s) { return s.fields.rewrite(changedField); }},
        // As a generation with default names settles form A's fields: each one found or
        // created inside one batch, committed at the end.
        {"field_batch", true, batchChanges(),
         [](Session& s) {
             FieldBatch batch(s.fields);
             FileStatus status = batch.begin();
             FieldSourceRecord found;
             if (status.isOk())
                 status = findOrCreateField(s.fields, storedField, Fixed<9>("A-"),
                                            Fixed<18>("C01-01"), found);
             for (const FieldRecordText& r : batchFields) {
                 const FieldSourceRecord made = decodeFieldSource(r.view().substr(12));
                 if (status.isOk())
                     status = findOrCreateField(s.fields, FieldKey(r.str().substr(0, 12)),
                                                made.preface, made.fieldName, found);
             }
             if (status.isOk()) status = batch.commit();
             return status;
         }},
    };
    return all;
}

// The libraries before the operation, as bytes, put back before every attempt.
struct Template {
    std::string forms;
    std::string fields;
};

class WriteFaultSweep : public test_support::MemoryDirTest,
                        public ::testing::WithParamInterface<Operation> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MemoryDirTest::SetUp());
        test_support::writeFile("B.TXT", importText());
        {
            FormStore forms;
            ASSERT_EQ(forms.create(), FileStatus::ok()) << forms.lastFailure().text();
            ASSERT_EQ(forms.open(), FileStatus::ok()) << forms.lastFailure().text();
            for (const FormRecord* f : {&formA, &formB, &formC})
                ASSERT_EQ(forms.write(*f), FileStatus::ok());
            FieldStore fields;
            ASSERT_EQ(fields.open(), FileStatus::ok()) << fields.lastFailure().text();
            for (const auto& r : fieldRecords) ASSERT_EQ(fields.write(r), FileStatus::ok());
        }
        ASSERT_FALSE(std::filesystem::exists("FORMIN.DAT-wal"));
        original_ = {readFile("FORMIN.DAT"), readFile("FIELDIN.DAT")};
        for (const FormRecord* f : {&formA, &formB, &formC})
            formsBefore_[f->name.str()] = f->encode();
        for (const auto& r : fieldRecords)
            fieldsBefore_[std::string(r.view().substr(0, 12))] = r.str();
    }

    void restore() {
        for (const char* path : {"FORMIN.DAT", "FIELDIN.DAT"})
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                std::filesystem::remove(std::string(path) + suffix);
        test_support::writeFile("FORMIN.DAT", original_.forms);
        test_support::writeFile("FIELDIN.DAT", original_.fields);
    }

    // Runs the operation with the fault armed, then closes the files with it still armed, as
    // the run ending after a failed write does; its status. With earlierSave, a form and a field
    // record are stored first in the same run.
    FileStatus attempt(bool earlierSave, Fault fault, int n, int* writes = nullptr,
                       int* syncs = nullptr) {
        restore();
        FaultVfs vfs;
        Session s;
        EXPECT_EQ(s.forms.open(), FileStatus::ok()) << s.forms.lastFailure().text();
        EXPECT_EQ(s.fields.open(), FileStatus::ok()) << s.fields.lastFailure().text();
        if (earlierSave) {
            EXPECT_EQ(s.forms.write(earlierForm), FileStatus::ok());
            EXPECT_EQ(s.fields.write(earlierField), FileStatus::ok());
        }
        vfs.arm(fault, n);
        FileStatus status = GetParam().run(s);
        s.forms.close();
        s.fields.close();
        if (writes != nullptr) *writes = vfs.writes();
        if (syncs != nullptr) *syncs = vfs.syncs();
        fired_ = vfs.fired();
        return status;
    }

    // Everything in the form library, listed as the program lists it.
    static Contents listForms(FormStore& forms, std::string& problem) {
        Contents got;
        FormName lowest;
        lowest.fill('\0');
        if (!forms.startAfter(lowest).isOk()) return got;
        FormRecord r;
        FileStatus status;
        while ((status = forms.readNext(r)).isOk()) got[r.name.str()] = r.encode();
        if (!status.isEnd()) problem = forms.lastFailure().text();
        return got;
    }

    static Contents readFields(FieldStore& fields, std::string& problem) {
        Contents got;
        for (const FieldKey& key :
             {fieldKey(FormName("A"), 0, 0), fieldKey(FormName("A"), 0, 1), storedField,
              fieldKey(FormName("A"), 1, 2), newField, fieldKey(FormName("A"), 2, 2),
              fieldKey(FormName("A"), 3, 1), fieldKey(FormName("P"), 1, 1)}) {
            FieldRecordText r;
            FileStatus status = fields.read(key, r);
            if (status.isOk())
                got[key.str()] = r.str();
            else if (!status.isInvalidKey())
                problem = fields.lastFailure().text();
        }
        return got;
    }

    // The file as SQLite sees it: its own check, and the number of records.
    static std::string sqliteCheck(const char* path, std::size_t expectedRecords) {
        sqlite3* db = nullptr;
        std::string result;
        if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            const char* sql = "SELECT (SELECT group_concat(integrity_check) FROM "
                              "pragma_integrity_check), (SELECT count(*) FROM records)";
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
                if (static_cast<std::size_t>(sqlite3_column_int64(stmt, 1)) != expectedRecords)
                    result += "; " + std::to_string(sqlite3_column_int64(stmt, 1)) + " records";
            } else {
                result = sqlite3_errmsg(db);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    // After the failure, with the default VFS: both libraries open, every record stored
    // before is there unchanged, and the changed records are all the old or all the new
    // ones. Returns whether they are the new ones.
    bool expectWhole(const std::string& where, bool earlierSave, FileStatus status) {
        const Operation& op = GetParam();
        Contents formsBefore = formsBefore_;
        Contents fieldsBefore = fieldsBefore_;
        if (earlierSave) {
            formsBefore[earlierForm.name.str()] = earlierForm.encode();
            fieldsBefore[std::string(earlierField.view().substr(0, 12))] = earlierField.str();
        }
        FormStore forms;
        FieldStore fields;
        FileStatus opened = forms.open();
        EXPECT_EQ(opened, FileStatus::ok()) << where << ": " << forms.lastFailure().text();
        FileStatus fieldsOpened = fields.open();
        EXPECT_EQ(fieldsOpened, FileStatus::ok()) << where << ": " << fields.lastFailure().text();
        if (!opened.isOk() || !fieldsOpened.isOk()) return false;

        std::string problem;
        Contents got = op.onFields ? readFields(fields, problem) : listForms(forms, problem);
        EXPECT_EQ(problem, "") << where;
        Contents expected = op.onFields ? fieldsBefore : formsBefore;
        bool allOld = true;
        bool allNew = true;
        bool changes = false;
        for (const Change& c : op.changes) {
            auto found = got.find(c.key);
            Record now = found == got.end() ? Record() : Record(found->second);
            EXPECT_TRUE(now == c.before || now == c.after)
                << where << ": the record " << c.key << " is neither the old nor the new one";
            allOld = allOld && now == c.before;
            allNew = allNew && now == c.after;
            changes = changes || c.after != c.before;
            if (now)
                expected[c.key] = *now;
            else
                expected.erase(c.key);
        }
        EXPECT_TRUE(allOld || allNew) << where << ": some of the changes stored, not all";
        if (status.isOk()) {
            EXPECT_TRUE(allNew) << where << ": reported done, but not on file";
        }
        const bool isNew = allNew && changes;
        EXPECT_TRUE(got == expected) << where << ": the other records changed";

        // The libraries still take writes.
        EXPECT_TRUE(forms.write(sampleForm("Z", 'z')).isOk())
            << where << forms.lastFailure().text();
        EXPECT_TRUE(fields.write(fieldRecord(fieldKey(FormName("Z"), 1, 1), "Z-")).isOk())
            << where << fields.lastFailure().text();
        forms.close();
        fields.close();
        const std::size_t formCount = (op.onFields ? formsBefore.size() : expected.size()) + 1;
        const std::size_t fieldCount = (op.onFields ? expected.size() : fieldsBefore.size()) + 1;
        EXPECT_EQ(sqliteCheck("FORMIN.DAT", formCount), "ok") << where;
        EXPECT_EQ(sqliteCheck("FIELDIN.DAT", fieldCount), "ok") << where;
        return isNew;
    }

    Template original_;
    Contents formsBefore_;
    Contents fieldsBefore_;
    bool fired_ = false;
};

class FullDiskAtEndOfRun : public test_support::MemoryDirTest {};

// A form is saved, the disk fills, the next save fails and the run ends: the checkpoint at
// the end has written the new header but not the pages after it, which are only in the log.
TEST_F(FullDiskAtEndOfRun, TheNextOpenReadsEveryFormSavedBefore) {
    {
        FaultVfs vfs;
        FormStore forms;
        ASSERT_EQ(forms.create(), FileStatus::ok()) << forms.lastFailure().text();
        ASSERT_EQ(forms.open(), FileStatus::ok()) << forms.lastFailure().text();
        ASSERT_EQ(forms.write(formA), FileStatus::ok());
        vfs.arm(Fault::DiskFull, 1);
        EXPECT_EQ(forms.write(formB).text(), "30");
        EXPECT_EQ(forms.lastFailure().text(), "FORMIN.DAT: write failed: database or disk is full");
        forms.close();
        ASSERT_TRUE(vfs.fired());
    }
    const std::string file = readFile("FORMIN.DAT");
    ASSERT_GE(file.size(), 32u);
    const auto pages = (std::uint32_t{static_cast<unsigned char>(file[28])} << 24) |
                       (std::uint32_t{static_cast<unsigned char>(file[29])} << 16) |
                       (std::uint32_t{static_cast<unsigned char>(file[30])} << 8) |
                       std::uint32_t{static_cast<unsigned char>(file[31])};
    ASSERT_LT(file.size(), pages * 4096u) << "the file is whole: nothing left in the log";
    ASSERT_TRUE(std::filesystem::exists("FORMIN.DAT-wal"));

    FormStore forms;
    ASSERT_EQ(forms.open(), FileStatus::ok()) << forms.lastFailure().text();
    FormRecord back;
    back.name = formA.name;
    ASSERT_EQ(forms.read(back), FileStatus::ok()) << forms.lastFailure().text();
    EXPECT_EQ(back, formA);
    back.name = formB.name;
    EXPECT_EQ(forms.read(back).text(), "23");
    EXPECT_EQ(forms.write(formB), FileStatus::ok()) << forms.lastFailure().text();
}

// Each fault at each point, in a library just opened and in one whose log already holds a
// save of the same run.
TEST_P(WriteFaultSweep, EveryEarlierRecordSurvivesAndTheChangeIsWholeOrAbsent) {
    for (bool earlierSave : {false, true}) {
        const std::string run = earlierSave ? "after an earlier save, " : "";
        int writes = 0;
        int syncs = 0;
        FileStatus clean = attempt(earlierSave, Fault::None, 0, &writes, &syncs);
        ASSERT_FALSE(fired_);
        ASSERT_TRUE(expectWhole(run + "without a fault", earlierSave, clean));
        ASSERT_GT(writes, 0);
        ASSERT_GT(syncs, 0);

        // One letter a point: o the old record, n the new one; a capital when the operation
        // reported a failure.
        std::ostringstream summary;
        summary << GetParam().name << ", " << run << writes << " writes, " << syncs << " syncs:";
        for (Fault fault :
             {Fault::DiskFull, Fault::WriteError, Fault::SyncError, Fault::DeviceLost}) {
            const int points = fault == Fault::SyncError ? syncs : writes;
            std::string outcomes;
            for (int n = 1; n <= points; ++n) {
                const std::string where = run + faultName(fault) + " at " + std::to_string(n);
                FileStatus status = attempt(earlierSave, fault, n);
                // A full disk only stops a write that grows a file.
                if (fault != Fault::DiskFull) {
                    EXPECT_TRUE(fired_) << where;
                }
                const bool isNew = expectWhole(where, earlierSave, status);
                outcomes += status.isOk() ? (isNew ? 'n' : 'o') : (isNew ? 'N' : 'O');
                if (HasFailure()) return;
            }
            summary << " " << faultName(fault) << " " << outcomes << ";";
        }
        std::cout << summary.str() << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, WriteFaultSweep, ::testing::ValuesIn(operations()),
                         [](const ::testing::TestParamInfo<Operation>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace korvante::tests
