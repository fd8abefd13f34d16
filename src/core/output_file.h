#pragma once
// Opening a file for writing in place without ever waiting in the open or in a write: a pipe
// (which would wait for a program to read it) is refused, and a device is written without
// waiting. Never through a link to another file: a symbolic link is followed only to a
// device, and a file with other names (hard links) is refused.

#include <string>

#include "core/file_result.h"

namespace korvante {

struct [[nodiscard]] OutputFile {
    int fd = -1;       // the open descriptor, or -1
    FileResult result; // why it could not be opened, when fd is -1
};

// Opens path for writing, created with mode 0666 less the umask if it does not exist;
// emptied first, or written at its end when `append`.
[[nodiscard]] OutputFile openOutputFile(const std::string& path, bool append);

} // namespace korvante
