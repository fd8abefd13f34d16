#pragma once
// A short wait for another program's lock while a test holds one: the library gives up after
// KORVANTE_LOCK_WAIT milliseconds instead of its 3 seconds, here and in the programs a test
// starts. One end-to-end test (PainterSave) keeps the real wait.

#include <stdlib.h>

#include <string>

namespace korvante::test_support {

class ShortLockWait {
public:
    static constexpr int milliseconds = 200;
    ShortLockWait() { ::setenv("KORVANTE_LOCK_WAIT", std::to_string(milliseconds).c_str(), 1); }
    ~ShortLockWait() { ::unsetenv("KORVANTE_LOCK_WAIT"); }
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;
};

} // namespace korvante::test_support
