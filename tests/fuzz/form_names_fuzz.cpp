// Any bytes as a form name given on the command line and as a file name of export --all: a
// name read is written back to a text that reads as the same name, and a file name stands for
// a name only when it is the one spelling of that name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/form_names.h"
#include "fuzz_check.h"

namespace korvante::fuzz {
namespace {

void check(std::string_view data) {
    const cli::NameReading reading = cli::readCommandLineName(data);
    FUZZ_CHECK(reading.name.has_value() == reading.error.empty(), shown(data));
    if (reading.name) {
        const std::string written = cli::commandLineName(*reading.name);
        for (char c : written) FUZZ_CHECK(c >= 0x20 && c <= 0x7E, shown(written));
        FUZZ_CHECK(written.front() != '-', shown(written));
        const cli::NameReading again = cli::readCommandLineName(written);
        FUZZ_CHECK(again.name == reading.name, shown(data) + " -> " + shown(written));
        const std::string file = cli::fileNameOf(*reading.name);
        FUZZ_CHECK(cli::nameOfFileName(file) == reading.name, shown(file));
    }
    if (const auto named = cli::nameOfFileName(data))
        FUZZ_CHECK(cli::fileNameOf(*named) == data, shown(data));
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvante::fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
