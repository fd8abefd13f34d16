// The end-to-end tests' main: a failed ASSERT ends the whole test, also from inside a helper
// step. Without this an ASSERT returns only from the helper, and the test goes on sending
// keys to a screen it no longer knows, each later wait using up its full timeout. The
// exception unwinds the test, so every TmuxSession's destructor kills its server.

#include <gtest/gtest.h>

namespace {

// Only an assertion's failure in a running test throws. GoogleTest reports some failures
// itself, without a file (an exception out of the test body, for one), from places that must
// not throw again; those, and failures outside a test, go on as usual. (This is called with
// GoogleTest's lock held: asking the UnitTest where we are would wait for ever.)
class FatalFailureEndsTheTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { inTest_ = true; }
    void OnTestEnd(const ::testing::TestInfo&) override { inTest_ = false; }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (inTest_ && result.fatally_failed() && result.file_name() != nullptr)
            throw ::testing::AssertionException(result);
    }

    bool inTest_ = false;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Last in the list, so that the printers have reported the failure before the throw.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureEndsTheTest);
    return RUN_ALL_TESTS();
}
