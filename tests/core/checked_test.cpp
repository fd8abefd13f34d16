#include "core/checked.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvante {
namespace {

// Either the value or the failure, never both and never neither: a done result given as the
// failure still fails, so a caller that tests ok() never reads an absent value.
TEST(Checked, HoldsTheValueOrTheFailure) {
    struct Case {
        const char* what;
        Checked<std::string> checked;
        bool ok;
        std::string failure; // its text
    };
    const std::vector<Case> cases = {
        {"a value", std::string("FORMIN3"), true, ""},
        {"an empty value is a value", std::string(), true, ""},
        {"a failure", FileResult::failure("FORMIN3", "no such file"), false,
         "FORMIN3: no such file"},
        {"a failure at a line", FileResult::failureAt("a.kform", 2, "bad"), false,
         "a.kform:2: bad"},
        {"a done result is no value", FileResult::done(), false, "no value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.checked.ok(), c.ok) << c.what;
        EXPECT_EQ(c.checked.failure().ok(), c.ok) << c.what;
        EXPECT_EQ(c.checked.failure().text(), c.failure) << c.what;
    }
    EXPECT_EQ(*cases[0].checked, "FORMIN3");
    EXPECT_EQ(cases[0].checked->size(), 7U);
}

} // namespace
} // namespace korvante
