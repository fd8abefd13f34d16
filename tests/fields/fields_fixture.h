#pragma once
// A fresh temporary directory as the current directory, an in-memory terminal driven by a
// script of keys, and helpers to read what the dialogues left on screen and in FIELDIN.DAT.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "core/generation_parameters.h"
#include "library/field_store.h"
#include "terminal/memory_backend.h"
#include "terminal/terminal.h"

namespace korvante::testing {

// An 80-character screen line holding each text at its column (from 1).
inline std::string screenLine(std::initializer_list<std::pair<int, std::string>> texts) {
    std::string line(80, ' ');
    for (const auto& [col, text] : texts) line.replace(col - 1, text.size(), text);
    return line;
}

// The parameters as they are loaded for a form CUST formatted for the first time.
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

class FieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvante-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path("/");
        std::filesystem::remove_all(dir_);
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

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
    MemoryBackend keys;
    Terminal terminal{keys};
};

} // namespace korvante::testing
