#pragma once
// Runs the whole application against the in-memory terminal in a fresh temporary directory.

#include <gtest/gtest.h>

#include "app/application.h"
#include "support/expected_texts.h"
#include "support/temp_dir.h"
#include "terminal/memory_backend.h"

namespace korvante::tests {

using test_support::lineWith;

class AppTest : public test_support::TempDirTest {
protected:
    static Outcome run(MemoryBackend& keys) {
        Terminal terminal(keys);
        return runApplication(terminal);
    }

    // The banner pause and, on a first start, the pause after the missing-library message.
    static MemoryBackend& firstStart(MemoryBackend& keys) { return keys.enter().enter(); }
};

} // namespace korvante::tests
