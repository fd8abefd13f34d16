#pragma once
// A real form library in a fresh temporary directory (the current directory while the test
// runs) and an in-memory terminal driven by a script of keys.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "library/form_store.h"
#include "support/expected_texts.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "terminal/memory_backend.h"
#include "terminal/terminal.h"

namespace korvante::tests {

using test_support::screenLine;
using test_support::writeFile;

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

class DialogTest : public test_support::TempDirTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempDirTest::SetUp());
        ASSERT_EQ(forms.create().text(), "00");
        ASSERT_EQ(forms.open().text(), "00");
    }
    void TearDown() override {
        forms.close();
        TempDirTest::TearDown();
    }

    void store(const FormRecord& form) { ASSERT_EQ(forms.write(form).text(), "00"); }
    // No form of that name on file, whether there was one or not.
    void forget(std::string_view name) {
        const FileStatus s = forms.remove(FormName(name));
        ASSERT_TRUE(s.isOk() || s == FileStatus::notFound()) << forms.lastFailure().text();
    }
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
    const Screen& screen() const { return terminal.screen(); }

    FormStore forms;
    MemoryBackend keys;
    Terminal terminal{keys};
};

} // namespace korvante::tests
