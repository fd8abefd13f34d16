#pragma once
// Form names outside the library. A name is 6 bytes, any bytes: spaces (also leading and
// inner ones), "/", ".", control bytes and code page 437 letters and lines included.
//
// On the command line a name is written as `list` prints it and every subcommand reads it:
// its trailing spaces (the padding) are left off; a backslash is written "\\"; a byte that is
// not printable ASCII, each space before the first other character and a "-" first (which
// would read as an option) are written "\xHH" (two hexadecimal digits); a name of six spaces
// is written "\x20". Read back, the escapes
// give their bytes and the name is padded to 6 with spaces. Typed text is also read as the
// painter reads typed keys: an argument that is valid UTF-8 and whose characters all have
// code page 437 codes gives those codes (KÖLN is the 4 bytes K, 0x99, L, N); any other
// argument is taken byte for byte.
//
// As a file name (export --all) a name is written with its trailing spaces left off: capital
// letters, digits, "_" and a "-" that is not the first character as themselves, every other
// byte as "%HH"; a name of six spaces is "%20". No two names give one file name, also on a
// file system that ignores case, and no file name starts with "-" or ".".

#include <optional>
#include <string>
#include <string_view>

#include "library/form_record.h"

namespace korvante::cli {

std::string commandLineName(const FormName& name);

struct [[nodiscard]] NameReading {
    std::optional<FormName> name;
    std::string error; // otherwise what is wrong with the argument
};
NameReading readCommandLineName(std::string_view argument);

// Without the extension.
std::string fileNameOf(const FormName& name);
// The name a file name made by fileNameOf stands for; nothing for any other text.
std::optional<FormName> nameOfFileName(std::string_view fileName);

} // namespace korvante::cli
