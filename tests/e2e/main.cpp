// The end-to-end tests' main: a failed ASSERT ends the whole test, also from inside a helper
// step. Without this an ASSERT returns only from the helper, and the test goes on sending
// keys to a screen it no longer knows, each later wait using up its full timeout. The
// exception unwinds the test, so every TmuxSession's destructor kills its server.

#include <gtest/gtest.h>

namespace {

class FatalFailureEndsTheTest : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (result.fatally_failed()) throw ::testing::AssertionException(result);
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Last in the list, so that the printers have reported the failure before the throw.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureEndsTheTest);
    return RUN_ALL_TESTS();
}
