// Any text through the form file reader, and any bytes as a form through the writer. A text
// the reader accepts is written back to a text that reads as the same form; a text it refuses
// gives one line "FILE:LINE: ..." naming a line of the text. A form built from any bytes that
// the file can hold reads back exactly.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "library/form_file.h"

namespace korvante::fuzz {
namespace {

constexpr std::string_view fileName = "fuzz.kform";

void checkText(std::string_view text) {
    const FormFileReading r = parseFormFile(text, fileName);
    if (!r.ok()) {
        const std::string e = r.failure.text();
        FUZZ_CHECK(e.starts_with(std::string(fileName) + ":"), e);
        FUZZ_CHECK(e.find('\n') == std::string::npos, e);
        const std::size_t digits = fileName.size() + 1;
        const std::size_t colon = e.find(':', digits);
        FUZZ_CHECK(colon != std::string::npos && colon > digits && e.compare(colon, 2, ": ") == 0 &&
                       colon + 2 < e.size(),
                   e);
        const long line = std::stol(e.substr(digits, colon - digits));
        const long lines = std::max<long>(1, std::count(text.begin(), text.end(), '\n') +
                                                 (text.ends_with('\n') ? 0 : 1));
        FUZZ_CHECK(line >= 1 && line <= lines, e + " of " + std::to_string(lines) + " lines");
        return;
    }
    // A version 1 file may name records by ordinals that no field of its rows has; they have
    // no place in the version 2 text the writer writes.
    FormFile file = *r.file;
    std::map<FieldOrdinals, FieldSourceRecord> placed;
    for (const FieldPlace& p : fieldPlaces(file.form.lines, workingWidth(file.mode)))
        if (auto it = file.fields.find(p.ordinals); it != file.fields.end()) placed.insert(*it);
    FUZZ_CHECK(placed.size() == file.fields.size() || text.find("korvante form 1") < 4,
               "a version 2 text placed a record on no field: \"" + shown(text) + "\"");
    file.fields = std::move(placed);
    FUZZ_CHECK(!formFileProblem(file), "accepted text \"" + shown(text) + "\"");
    const std::string written = writeFormFile(file);
    const FormFileReading again = parseFormFile(written, fileName);
    FUZZ_CHECK(again.ok(), again.failure.text() + "\n" + shown(written));
    FUZZ_CHECK(*again.file == file, "text \"" + shown(text) + "\" read back differently");
    FUZZ_CHECK(writeFormFile(*again.file) == written, shown(written));
}

// Takes the next bytes of the input into a value; spaces once the input is used up.
struct Bytes {
    std::string_view rest;
    template <std::size_t N> void into(Fixed<N>& value) {
        const std::string_view part = rest.substr(0, std::min(N, rest.size()));
        value.assign(part);
        rest.remove_prefix(part.size());
    }
    unsigned char next() {
        if (rest.empty()) return 0;
        const auto b = static_cast<unsigned char>(rest.front());
        rest.remove_prefix(1);
        return b;
    }
};

void checkForm(std::string_view data) {
    Bytes in{data};
    FormFile f;
    const unsigned char shape = in.next();
    f.mode = (shape & 1) != 0 ? ScreenMode::Report : ScreenMode::Screen;
    in.into(f.form.name);
    const int rows = in.next() % 24;
    for (int n = 1; n <= rows; ++n) in.into(f.form.line(n));
    if ((shape & 2) != 0) {
        FileParamRecord r;
        in.into(r.dataFileName);
        in.into(r.keyGroupFlag);
        in.into(r.keyFieldCount);
        in.into(r.recordName);
        f.fileParams = r;
    }
    if ((shape & 4) != 0) {
        ProgramParamRecord r;
        in.into(r.sourceProgramName);
        in.into(r.preface);
        f.programParams = r;
    }
    if ((shape & 8) != 0) {
        CopylibParamRecord r;
        in.into(r.copylibName);
        in.into(r.keyName);
        in.into(r.fdInCopylib);
        f.copylibParams = r;
    }
    for (int n = (shape >> 4); n > 0; --n) {
        FieldSourceRecord r;
        const int line = in.next();
        const int field = in.next();
        in.into(r.preface);
        in.into(r.fieldName);
        in.into(r.screenInput);
        f.fields[{line, field}] = r;
    }
    if (formFileProblem(f)) return;
    const std::string written = writeFormFile(f);
    const FormFileReading back = parseFormFile(written, fileName);
    FUZZ_CHECK(back.ok(), back.failure.text() + "\n" + shown(written));
    FUZZ_CHECK(*back.file == f, "form from \"" + shown(data) + "\" read back differently");
    FUZZ_CHECK(writeFormFile(*back.file) == written, shown(written));
}

} // namespace
} // namespace korvante::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // Byte 1 chooses: the rest as the text of a form file, or as the bytes of a form.
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0)
        korvante::fuzz::checkText(rest);
    else
        korvante::fuzz::checkForm(rest);
    return 0;
}
