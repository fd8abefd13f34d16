#pragma once
// A form library in a temporary directory of its own, a script of keys, and helpers to state
// forms and screen lines briefly.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "support/temp_dir.h"
#include "terminal/memory_backend.h"

namespace korvante {
// Fixed texts print as text in failure messages.
template <std::size_t N> void PrintTo(const Fixed<N>& value, std::ostream* os) {
    *os << '"' << value.view().substr(0, value.view().find_last_not_of(' ') + 1) << '"';
}
} // namespace korvante

namespace korvante::test {

using RowText = std::pair<int, std::string_view>;

inline FormRow rowOf(std::string_view text) {
    return FormRow{text};
}

// A form with the given text on the given lines (1 to 23), the rest spaces.
inline FormRecord formWith(std::string_view name, std::initializer_list<RowText> rows) {
    FormRecord form;
    form.name = FormName{name};
    for (const auto& [n, text] : rows) form.line(n) = rowOf(text);
    return form;
}

// Lines 3 to last holding "ROW03", "ROW04" and so on.
inline FormRecord numberedForm(std::string_view name, int last) {
    FormRecord form;
    form.name = FormName{name};
    for (int n = 3; n <= last; ++n)
        form.line(n) = rowOf("ROW" + twoDigits(static_cast<unsigned>(n)));
    return form;
}

// A whole screen line: text from column col, spaces around it.
inline std::string lineAt(std::string_view text, int col = 1) {
    return padded(std::string(static_cast<std::size_t>(col - 1), ' ') + std::string(text), 80);
}

// What the main menu leaves on line 1 when it opens the editor.
inline constexpr std::string_view menuTitle = "KORVANTE  COBOL Screen designer & Code generator";

class EditorTest : public test_support::TempDirTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempDirTest::SetUp());
        ASSERT_TRUE(forms.create().isOk());
        ASSERT_TRUE(forms.open().isOk());
    }
    void TearDown() override {
        forms.close();
        TempDirTest::TearDown();
    }

    void store(const FormRecord& form) { ASSERT_TRUE(forms.write(form).isOk()); }
    // No form of that name on file, whether there was one or not.
    void forget(std::string_view name) {
        const FileStatus s = forms.remove(FormName{name});
        ASSERT_TRUE(s.isOk() || s == FileStatus::notFound()) << forms.lastFailure().text();
    }

    // The stored form of that name, or nothing.
    std::optional<FormRecord> stored(std::string_view name = "CUST") {
        FormRecord form;
        form.name = FormName{name};
        if (!forms.read(form).isOk()) return std::nullopt;
        return form;
    }

    EditorExit run(Backend& keys, ScreenMode mode = ScreenMode::Screen, bool forDeletion = false,
                   std::string_view name = "CUST") {
        Terminal terminal(keys);
        terminal.show({1, 1}, menuTitle);
        terminal.show({3, 10}, "menu text below the title");
        terminal.show({6, 10}, "more menu text");
        return runEditor(terminal, forms, state, FormName{name}, mode, forDeletion);
    }

    // Down from row 3 to row.
    static MemoryBackend& downTo(MemoryBackend& keys, int row) {
        for (int r = 3; r < row; ++r) keys.fkey(10);
        return keys;
    }

    FormStore forms;
    EditorState state;
};

inline void expectCursor(const Screen& screen, int line, int col) {
    EXPECT_EQ(screen.cursorLine, line);
    EXPECT_EQ(screen.cursorCol, col);
}

} // namespace korvante::test
