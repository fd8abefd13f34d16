/*
 * Builds the byte stream that prints a form and appends it to the printer file. formLineCount()
 * finds how far the form's text reaches, and printerStream() turns that many rows into a job.
 * appendPrintJob() then writes the job, and notPrinted() words the result when the append fails.
 * No state is kept between calls.
 */
#include "library/form_print.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/output_file.h"

namespace korvante {

namespace {

constexpr char formFeed = '\f';
constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';

} // namespace

FileResult appendPrintJob(const std::string& printerPath, const std::string& job) {
    const OutputFile out = openOutputFile(printerPath, true);
    if (out.fd < 0) return out.result;
    std::FILE* f = ::fdopen(out.fd, "ab");
    if (f == nullptr) {
        const int error = errno;
        ::close(out.fd);
        return FileResult::systemFailure(printerPath, error);
    }
    // Cleared so that the value saved after the write belongs to the write or the flush, not to an
    // earlier call.
    errno = 0;
    bool written = std::fwrite(job.data(), 1, job.size(), f) == job.size();
    if (written) written = std::fflush(f) == 0;
    int error = errno;
    // fclose() runs even after a failed write, as it also releases the descriptor, but its error
    // counts only when no earlier one is held.
    if (std::fclose(f) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) return FileResult::systemFailure(printerPath, error);
    return {};
}

std::string notPrinted(const FileResult& failure) {
    return "Not printed: " + failure.text();
}

int formLineCount(const std::array<FormRow, 23>& rows) {
    int count = 2;
    for (int n = 3; n <= 22; ++n)
        if (!rows[static_cast<std::size_t>(n - 1)].blank()) count = n;
    return count;
}

std::string printerStream(const std::array<FormRow, 23>& rows, int lineCount) {
    std::string out{formFeed, carriageReturn};
    const int last = std::min(lineCount, static_cast<int>(rows.size()));
    for (int row = 3; row <= last; ++row) {
        std::string_view text = rows[static_cast<std::size_t>(row - 1)].view();
        auto end = text.find_last_not_of(' ');
        // A blank row still sends LF and CR, so the rows below it keep their place on the paper.
        out += lineFeed;
        if (end != std::string_view::npos) out.append(text.substr(0, end + 1));
        out += carriageReturn;
    }
    return out;
}

} // namespace korvante
