// The save moves each field's FIELDIN.DAT record and attributes with its field: through the
// line operations and typing the painter did, in one unit with the form, and it asks before it
// overwrites a form that another copy stored meanwhile.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/form_leaving.h"
#include "editor_fixture.h"
#include "library/fault_vfs.h"
#include "library/field_store.h"
#include "library/form_operations.h"
#include "library/form_unit.h"
#include "support/files.h"

namespace korvante::test {
namespace {

using Script = std::function<void(MemoryBackend&)>;
// Each record of the form: its key's last four characters to its name (or its data, for the
// parameter records).
using Records = std::map<std::string, std::string>;

const FormRecord named = formWith("CUST", {{3, " Customer No   999999"},
                                           {4, " Customer Name XXXXXXXXXX"},
                                           {5, " Sales         ZZZZ.ZZ-"}});

FieldRecordText fieldRecord(std::string_view suffix, std::string_view data) {
    return FieldRecordText("CUST    " + std::string(suffix) + std::string(data));
}

// The script of keys, with something done by another program before the first key is read.
class OtherCopyFirst : public MemoryBackend {
public:
    explicit OtherCopyFirst(std::function<void()> other) : other_(std::move(other)) {}
    Key readKey() override {
        if (other_) std::exchange(other_, nullptr)();
        return MemoryBackend::readKey();
    }

private:
    std::function<void()> other_;
};

class FieldRecordsTest : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(reset());
    }

    // The named form on file with its records, whatever a case before did.
    void reset() {
        ASSERT_TRUE(storeForm(forms, named, true).isOk());
        state = EditorState{};
        FieldStore fields;
        ASSERT_TRUE(fields.open().isOk());
        std::vector<FieldRecordText> old;
        ASSERT_TRUE(readFormRecords(fields, FormName("CUST"), old).isOk());
        for (const FieldRecordText& r : old)
            ASSERT_TRUE(fields.remove(FieldKey(r.view().substr(0, FieldKey::size()))).isOk());
        // The parameters, the three fields (flags Y, N and one of neither) and a record of a
        // field that is gone since.
        for (const FieldRecordText& r : {fieldRecord("0000", "CUST    K1CM-REC"),
                                         fieldRecord("0101", "CM-      CUST-NO           Y"),
                                         fieldRecord("0201", "CM-      CUST-NAME         N"),
                                         fieldRecord("0301", "CM-      SALES              "),
                                         fieldRecord("0401", "CM-      GONE              Y")})
            ASSERT_TRUE(fields.write(r).isOk());
        // Attributes on the first and last fields and on the one gone, each with its help
        // naming its field.
        std::vector<std::pair<std::string, std::string>> old_;
        ASSERT_TRUE(fields.readAttributeTexts("CUST  ", old_).isOk());
        for (const auto& entry : old_)
            ASSERT_TRUE(fields.storeAttributeText(FieldKey(entry.first), "").isOk());
        for (const auto& [suffix, help] : {std::pair{"0101", "CUST-NO"}, std::pair{"0301", "SALES"},
                                           std::pair{"0401", "GONE"}}) {
            FieldAttributes a;
            a.required = true;
            a.help = help;
            ASSERT_TRUE(
                fields.storeAttributes(FieldKey("CUST    " + std::string(suffix)), a).isOk());
        }
    }

    // Each field's attributes: its key's last four characters to its help.
    static Records attributes() {
        FieldStore fields;
        EXPECT_TRUE(fields.openExisting().isOk());
        std::vector<KeyedAttributes> all;
        EXPECT_TRUE(fields.readAttributesWithPrefix("CUST  ", all).isOk());
        Records out;
        for (const KeyedAttributes& a : all) out[a.key.str().substr(8, 4)] = a.attributes.help;
        return out;
    }

    static Records records() {
        FieldStore fields;
        EXPECT_TRUE(fields.openExisting().isOk());
        std::vector<FieldRecordText> all;
        EXPECT_TRUE(readFormRecords(fields, FormName("CUST"), all).isOk());
        Records out;
        for (const FieldRecordText& r : all) {
            const std::string suffix = r.str().substr(8, 4);
            out[suffix] = suffix.starts_with("00") ? r.str().substr(12)
                                                   : std::string(trimmed(r.view().substr(21, 18))) +
                                                         "/" + r.str().substr(39, 1);
        }
        return out;
    }

    EditorExit edit(const Script& keys) {
        MemoryBackend backend;
        keys(backend);
        backend.esc();
        return run(backend);
    }
};

TEST_F(FieldRecordsTest, EachFieldKeepsItsRecordThroughTheLineOperations) {
    std::string params = "CUST    K1CM-REC";
    params.resize(28, ' ');
    struct Case {
        const char* what;
        Script keys;
        Records after;
    };
    const Case cases[] = {
        {"nothing changed (the record of the gone field stays where nothing reads it)",
         [](MemoryBackend&) {},
         {{"0000", params},
          {"0101", "CUST-NO/Y"},
          {"0201", "CUST-NAME/N"},
          {"0301", "SALES/ "},
          {"0401", "GONE/Y"}}},
        {"F5 and a new field below the first: the new field has no record",
         [](MemoryBackend& k) { k.fkey(5).line(" Contact   XXXX"); },
         {{"0000", params}, {"0101", "CUST-NO/Y"}, {"0301", "CUST-NAME/N"}, {"0401", "SALES/ "}}},
        {"F6 of the first line",
         [](MemoryBackend& k) { k.fkey(6); },
         {{"0000", params}, {"0101", "CUST-NAME/N"}, {"0201", "SALES/ "}}},
        {"F3: the last line moved below the first",
         [](MemoryBackend& k) { EditorTest::downTo(k, 5).fkey(3).fkey(9).fkey(9).fkey(3); },
         {{"0000", params}, {"0101", "CUST-NO/Y"}, {"0201", "SALES/ "}, {"0301", "CUST-NAME/N"}}},
        {"F4: the first line copied below the last; the copy is new",
         [](MemoryBackend& k) {
             k.fkey(4);
             EditorTest::downTo(k, 5).fkey(4);
         },
         {{"0000", params}, {"0101", "CUST-NO/Y"}, {"0201", "CUST-NAME/N"}, {"0301", "SALES/ "}}},
        {"a field typed before another on its line",
         [](MemoryBackend& k) { k.line(" Customer 99 "); },
         {{"0000", params}, {"0102", "CUST-NO/Y"}, {"0201", "CUST-NAME/N"}, {"0301", "SALES/ "}}},
        {"a field moved to another column: a new field",
         [](MemoryBackend& k) { k.fkey(10).line(" Customer Name  XXXXXXXXXX"); },
         {{"0000", params}, {"0101", "CUST-NO/Y"}, {"0301", "SALES/ "}}},
        {"an alphanumeric field typed over as numeric: a new field",
         [](MemoryBackend& k) { k.fkey(10).line(" Customer Name 9999999999"); },
         {{"0000", params}, {"0101", "CUST-NO/Y"}, {"0301", "SALES/ "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(reset());
        EXPECT_EQ(edit(c.keys), EditorExit::Saved);
        EXPECT_EQ(records(), c.after);
        // The attributes go with the first and last fields; the gone field's are dropped.
        Records expected;
        for (const auto& [suffix, record] : c.after)
            for (const char* name : {"CUST-NO", "SALES"})
                if (record.starts_with(std::string(name) + "/")) expected[suffix] = name;
        EXPECT_EQ(attributes(), expected);
    }
}

// Another copy stores the form while this painter has it open.
TEST_F(FieldRecordsTest, AChangedFormOnFileIsOverwrittenOnlyWhenTheUserSaysSo) {
    FormRecord other = named;
    other.line(6) = rowOf(" Added by the other copy  99");
    for (const char* answer : {"N", "Y"}) {
        SCOPED_TRACE(answer);
        ASSERT_NO_FATAL_FAILURE(reset());
        // The other copy's save lands after the painter opened the form.
        OtherCopyFirst keys([&] { EXPECT_TRUE(forms.rewrite(other).isOk()); });
        keys.fkey(6).esc().line(answer);
        if (answer == std::string("N")) keys.fkey(1).fkey(8);
        Terminal terminal(keys);
        const EditorExit exit =
            runEditor(terminal, forms, state, FormName("CUST"), ScreenMode::Screen, false);
        if (answer == std::string("N")) {
            EXPECT_EQ(exit, EditorExit::BackedOut);
            EXPECT_EQ(stored(), other);
            EXPECT_EQ(records().at("0101"), "CUST-NO/Y");
            // The hint stood on line 24 while the painter went on.
            EXPECT_EQ(keys.atKey(keys.keysRead() - 2).line(24), lineAt(editor_text::notStoredHint));
        } else {
            EXPECT_EQ(exit, EditorExit::Saved);
            FormRecord mine = named;
            for (int n = 3; n <= 22; ++n) mine.line(n) = named.line(n + 1);
            EXPECT_EQ(stored(), mine);
            // Followed line for line from the form on file: only a field standing where that
            // form had one keeps its record.
            EXPECT_EQ(records().size(), 1u);
            EXPECT_TRUE(records().contains("0000"));
        }
    }
}

// What the next run sees: the form's row 4, every record and every attribute text, after
// settling.
struct Library {
    std::string row4;
    Records records;
    Records attributes;
    friend bool operator==(const Library&, const Library&) = default;
};

Library libraryNow() {
    FormStore forms;
    EXPECT_TRUE(forms.open().isOk());
    FieldStore fields;
    EXPECT_TRUE(fields.openExisting().isOk());
    EXPECT_TRUE(settleInterruptedUnits(forms, fields).isOk()) << fields.lastFailure().text();
    FormRecord form;
    form.name = FormName("CUST");
    EXPECT_TRUE(forms.read(form).isOk());
    Library now{form.line(4).str(), {}, {}};
    // Every record in the file, the notes of a unit included: settled, there are none.
    FieldRecordText record;
    FileStatus s = fields.startAfter("");
    while (s.isOk() && (s = fields.readNext(record)).isOk())
        now.records[record.str().substr(0, 12)] = record.str();
    std::vector<std::pair<std::string, std::string>> texts;
    EXPECT_TRUE(fields.readAttributeTexts("", texts).isOk());
    now.attributes = Records(texts.begin(), texts.end());
    return now;
}

// The save with records to move, killed at each of its writes and syncs: the next run finds
// the old form with the old records or the new form with the new ones.
TEST_F(FieldRecordsTest, ASaveKilledAnywhereLeavesTheOldFormOrTheNew) {
    auto save = [] {
        FormStore library;
        if (!library.open().isOk()) return 1;
        MemoryBackend keys;
        keys.fkey(5).line(" Contact   XXXX").esc();
        Terminal terminal(keys);
        EditorState painted;
        return runEditor(terminal, library, painted, FormName("CUST"), ScreenMode::Screen, false) ==
                       EditorExit::Saved
                   ? 0
                   : 1;
    };
    forms.close();
    const std::string formsBytes = test_support::readFile("FORMIN.DAT");
    const std::string fieldsBytes = test_support::readFile("FIELDIN.DAT");
    auto restore = [&] {
        for (const char* path : {"FORMIN.DAT", "FIELDIN.DAT"})
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                std::filesystem::remove(std::string(path) + suffix);
        test_support::writeFile("FORMIN.DAT", formsBytes);
        test_support::writeFile("FIELDIN.DAT", fieldsBytes);
    };
    restore();
    const Library before = libraryNow();
    int points = 0;
    {
        test_support::FaultVfs vfs;
        vfs.arm(test_support::Fault::None, 0);
        ASSERT_EQ(save(), 0);
        points = vfs.writes() + vfs.syncs();
    }
    const Library after = libraryNow();
    ASSERT_NE(after.records, before.records);
    ASSERT_NE(after.attributes, before.attributes);
    std::string outcomes;
    for (int n = 1; n <= points + 1; ++n) {
        restore();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            test_support::FaultVfs vfs;
            vfs.arm(test_support::Fault::Crash, n);
            _exit(save());
        }
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        ASSERT_TRUE(WIFEXITED(raw));
        const int status = WEXITSTATUS(raw);
        ASSERT_TRUE(status == test_support::crashStatus || (n > points && status == 0))
            << "at " << n << ": status " << status;
        const Library now = libraryNow();
        outcomes += now == before ? 'o' : now == after ? 'n' : '?';
    }
    std::cout << "save killed at each of " << points << " writes and syncs: " << outcomes << "\n";
    const auto firstNew = outcomes.find('n');
    ASSERT_NE(firstNew, std::string::npos) << outcomes;
    EXPECT_EQ(outcomes.find_first_not_of('o'), firstNew) << outcomes;
    EXPECT_EQ(outcomes.find_first_not_of('n', firstNew), std::string::npos) << outcomes;
    ASSERT_TRUE(forms.open().isOk());
}

} // namespace
} // namespace korvante::test
