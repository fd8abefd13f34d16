#pragma once
// A real form library in a fresh temporary directory (the current directory while the test
// runs) and an in-memory terminal driven by a script of keys.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "library/form_store.h"
#include "terminal/memory_backend.h"
#include "terminal/terminal.h"

namespace korvante::testing {

// An 80-character screen line holding each text at its column (from 1).
inline std::string screenLine(std::initializer_list<std::pair<int, std::string>> texts) {
    std::string line(80, ' ');
    for (const auto& [col, text] : texts) line.replace(col - 1, text.size(), text);
    return line;
}

// A form whose 23 lines are all different and use the whole 132 columns.
inline FormRecord sampleForm(std::string_view name, char seed) {
    FormRecord form;
    form.name = FormName(name);
    for (int n = 1; n <= 23; ++n) {
        std::string text(132, ' ');
        for (std::size_t c = 0; c < text.size(); c += 7)
            text[c] = static_cast<char>(seed + (n + static_cast<int>(c)) % 20);
        text[131] = static_cast<char>(0xB0 + n);
        form.line(n).assign(text);
    }
    return form;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "korvante-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        ASSERT_EQ(forms.create().text(), "00");
        ASSERT_EQ(forms.open().text(), "00");
    }
    void TearDown() override {
        forms.close();
        std::filesystem::current_path("/");
        std::filesystem::remove_all(dir_);
    }

    void store(const FormRecord& form) { ASSERT_EQ(forms.write(form).text(), "00"); }
    // The stored form of that name, or a record with a blank name when there is none.
    FormRecord stored(std::string_view name) {
        FormRecord form;
        form.name = FormName(name);
        if (!forms.read(form).isOk()) return FormRecord();
        return form;
    }
    bool onFile(std::string_view name) {
        FormRecord form;
        form.name = FormName(name);
        return forms.read(form).isOk();
    }
    int formCount() {
        FormName lowest;
        lowest.fill('\0');
        FormRecord form;
        int count = 0;
        if (forms.startAfter(lowest).isOk())
            while (forms.readNext(form).isOk()) ++count;
        return count;
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    const Screen& screen() const { return terminal.screen(); }

    std::filesystem::path dir_;
    FormStore forms;
    MemoryBackend keys;
    Terminal terminal{keys};
};

} // namespace korvante::testing
