#pragma once
// A fresh temporary directory as the current directory, an in-memory terminal driven by a
// script of keys, and helpers to read what the dialogues left on screen and in FIELDIN.DAT.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/generation_parameters.h"
#include "library/field_store.h"
#include "support/expected_texts.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "terminal/memory_backend.h"
#include "terminal/terminal.h"

namespace korvante::tests {

using test_support::readFile;
using test_support::screenLine;
using test_support::writeFile;

// Parameters of the form CUST with a record name CUSTREC, key name CUST--KEY and FD flag "Y"
// (as older libraries may hold them; new records are created with the derived names), so
// that what the dialog derives shows against them.
inline GenerationParameters custDefaults() {
    GenerationParameters p;
    p.dataFileName.assign("CUST");
    p.keyGroupFlag.assign("K");
    p.keyFieldCount.assign("1");
    p.recordName.assign("CUSTREC");
    p.workingPreface.assign("CUST-");
    p.trimmedPreface.assign("CUST-");
    p.sourceProgramName.assign("CUST");
    p.programBaseName.assign("CUST");
    p.copylibName.assign("");
    p.fdInCopylib.assign("Y");
    p.keyName.assign("CUST--KEY");
    return p;
}

// A script of keys that can also act, as one of its keys is read, the way another program
// might meanwhile (take a lock on FIELDIN.DAT, for example).
class ScriptBackend : public MemoryBackend {
public:
    // action runs as key i of the script (from 0) is read.
    void when(std::size_t i, std::function<void()> action) {
        at_ = i;
        action_ = std::move(action);
    }
    Key readKey() override {
        if (action_ && keysRead() == at_) std::exchange(action_, nullptr)();
        return MemoryBackend::readKey();
    }

private:
    std::size_t at_ = 0;
    std::function<void()> action_;
};

class FieldsTest : public test_support::TempDirTest {
protected:
    // The 28 data characters of a FIELDIN.DAT record, or "missing".
    static std::string storedData(std::string_view form, std::string_view suffix) {
        FieldStore store;
        if (!store.open("FIELDIN.DAT").isOk()) return "no file";
        FieldKey key(std::string(padded(form, 6)) + "  " + std::string(suffix));
        FieldRecordText record;
        if (!store.read(key, record).isOk()) return "missing";
        return record.str().substr(12);
    }
    static FieldSourceRecord storedField(std::string_view form, std::string_view suffix) {
        return decodeFieldSource(storedData(form, suffix));
    }

    const Screen& screen() const { return terminal.screen(); }

    std::filesystem::path dir_;
    ScriptBackend keys;
    Terminal terminal{keys};
};

} // namespace korvante::tests
