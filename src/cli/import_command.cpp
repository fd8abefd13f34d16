// import: forms from form files and plain text files, all stored in one call or none.
//
// With --replace the forms and their records are one unit (library/form_unit.h): FIELDIN.DAT
// keeps what it held before beside the new records until FORMIN.DAT has committed, so a crash
// anywhere leaves each form with its old rows and records or its new ones; the next run
// settles it. Without --replace every form is new, and what follows holds.
//
// FORMIN.DAT and FIELDIN.DAT are two SQLite files, and SQLite commits them separately. Every
// change of the call is made inside one transaction per file and written to each file's log
// before either is committed; then FIELDIN.DAT is committed, and FORMIN.DAT last. A failure
// before the first commit leaves both files as they were. A failed commit (little is left to
// write by then) is undone in FIELDIN.DAT by putting back the records it had, in a transaction
// of its own. Only a crash between the two commits, or a second failure while putting the
// records back, leaves FIELDIN.DAT with the records of forms that FORMIN.DAT does not hold (or
// does not hold as imported): the message says so, and importing the same files again (with
// --replace) mends it. Records of a form that is not in FORMIN.DAT are never read, and a
// form's records are replaced whole by the next import of its form file.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/form_file_records.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "cli/text_files.h"
#include "core/quoting.h"
#include "library/form_file.h"
#include "library/form_operations.h"
#include "library/form_unit.h"

namespace korvante::cli {

namespace {

// A form file is small: 23 rows of 132 glyphs and a few lines per field record.
constexpr std::size_t formFileLimit = 16 << 20;
constexpr std::size_t headerBytes = 64;

// The operand that names standard input, and how messages name it.
constexpr std::string_view standardInput = "-";
constexpr std::string_view standardInputName = "standard input";

// An operand as messages name it.
std::string shownOperand(const std::string& path) {
    return path == standardInput ? std::string(standardInputName) : shownName(path);
}

struct Incoming {
    std::string path;
    FormRecord form;
    bool formFile = false;                // its records replace the form's in FIELDIN.DAT
    std::vector<FieldRecordText> records; // from a form file
};

std::string openProblem(const std::string& path, FileStatus status) {
    const char* reason = status == FileStatus::missing()     ? "no such file"
                         : status == FileStatus::notUsable() ? "not a readable file"
                                                             : "cannot be opened";
    return shownName(path) + ": " + reason;
}

// All of standard input, up to limit bytes.
FileText readStandardInput(std::size_t limit) {
    FileText in;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Named in the text: "standard input" is no file name to quote.
            in.result = FileResult::failure("", std::string(standardInputName) + ": " +
                                                    std::strerror(errno));
            return in;
        }
        if (got == 0) return in;
        in.text.append(buffer, static_cast<std::size_t>(got));
        if (in.text.size() > limit) {
            in.result = FileResult::failure("", std::string(standardInputName) + ": more than " +
                                                    std::to_string(limit >> 20) + " MiB");
            return in;
        }
    }
}

// The form's records in FIELDIN.DAT become records; the ones there before go to before.
FileStatus setFormRecords(FieldStore& fields, const FormName& name,
                          const std::vector<FieldRecordText>& records,
                          std::vector<FieldRecordText>& before) {
    FileStatus s = readFormRecords(fields, name, before);
    for (std::size_t i = 0; s.isOk() && i < before.size(); ++i)
        s = fields.remove(FieldKey(before[i].view().substr(0, FieldKey::size())));
    for (std::size_t i = 0; s.isOk() && i < records.size(); ++i) s = fields.write(records[i]);
    return s;
}

// The form of a form file's text, or nothing after the message; shown names the file.
std::optional<Incoming> formOfFile(Console& console, const std::string& path, std::string_view text,
                                   const std::string& shown, const std::optional<FormName>& name) {
    FormFileReading reading = parseFormFile(text, shown);
    if (!reading.ok()) {
        console.message(reading.error);
        return std::nullopt;
    }
    FormFile& file = *reading.file;
    if (name) file.form.name = *name;
    Incoming in;
    in.path = path;
    in.form = file.form;
    in.formFile = true;
    in.records = fieldRecordsOf(file, file.form.name);
    return in;
}

void notAFormFile(Console& console, const std::string& shown) {
    console.message(shown + ":1: not a form file (its first line is not \"korvante form 2\"); " +
                    "--name NAME imports it as a text form, as F4 does");
}

// Standard input as a form: a form file, or with --name a text read as F4 reads a file.
std::optional<Incoming> readStandardIncoming(Console& console,
                                             const std::optional<FormName>& name) {
    const std::string shown(standardInputName);
    const FileText whole = readStandardInput(formFileLimit);
    if (!whole.ok()) {
        console.message(whole.result.text());
        return std::nullopt;
    }
    if (looksLikeFormFile(whole.text))
        return formOfFile(console, std::string(standardInput), whole.text, shown, name);
    if (!name) {
        notAFormFile(console, shown);
        return std::nullopt;
    }
    const TextForm text = readTextFormOf(whole.text);
    if (text.readFailed) {
        console.message(shown + ": input/output error");
        return std::nullopt;
    }
    Incoming in;
    in.path = std::string(standardInput);
    in.form.lines = text.lines;
    in.form.name = *name;
    return in;
}

// The file as a form, or nothing after the message.
std::optional<Incoming> readIncoming(Console& console, const std::string& path,
                                     const std::optional<FormName>& name) {
    if (path == standardInput) return readStandardIncoming(console, name);
    const std::string shown = shownName(path);
    const FileText start = readFileStart(path, headerBytes);
    if (!start.ok()) {
        console.message(start.result.text());
        return std::nullopt;
    }
    if (looksLikeFormFile(start.text)) {
        const FileText whole = readTextFile(path, formFileLimit);
        if (!whole.ok()) {
            console.message(whole.result.text());
            return std::nullopt;
        }
        return formOfFile(console, path, whole.text, shown, name);
    }
    if (!name) {
        notAFormFile(console, shown);
        return std::nullopt;
    }
    // As F4 reads it: its first 21 lines become form lines 3 to 23.
    const TextForm text = readTextForm(path);
    if (!text.openStatus.isOk()) {
        console.message(openProblem(path, text.openStatus));
        return std::nullopt;
    }
    if (text.readFailed) {
        console.message(shown + ": input/output error");
        return std::nullopt;
    }
    Incoming in;
    in.path = path;
    in.form.lines = text.lines;
    in.form.name = *name;
    return in;
}

// The two files and what the call changes in them, until both are committed.
class Import {
public:
    Import(Console& console, bool replace) : console_(console), replace_(replace) {}

    int run(const std::vector<Incoming>& incoming) {
        if (!openForms()) return exitFailure;
        if (FileStatus s = forms_.beginBatch(); !s.isOk())
            return console_.fail(failureOf(forms_, s));
        // A form on file stops the call before anything is written, unless it is replaced.
        for (const Incoming& in : incoming) {
            FormRecord onFile;
            onFile.name = in.form.name;
            const FileStatus s = forms_.read(onFile);
            if (s.isOk() && !replace_)
                return abandon(shownOperand(in.path) + ": form " + quoted(in.form.name) +
                               " is already in " + formLibrary + " (--replace replaces it)");
            if (!s.isOk() && !s.isInvalidKey()) return abandon(failureOf(forms_, s));
        }
        if (!openFields(incoming)) return abandon({});
        if (replace_ && fieldsOpen_) return replaceAll(incoming);

        Progress progress(console_, "import: storing", incoming.size());
        std::size_t done = 0;
        for (const Incoming& in : incoming) {
            if (FileStatus s = storeForm(forms_, in.form, replace_); !s.isOk())
                return abandon(failureOf(forms_, s));
            if (in.formFile && fieldsOpen_ && !replaceRecords(in)) return abandon({});
            progress.step(++done);
        }
        // Both logs hold everything before either file commits.
        if (fieldsOpen_) {
            if (FileStatus s = fields_.flushBatch(); !s.isOk())
                return abandon(fields_.failureText(s));
        }
        if (FileStatus s = forms_.flushBatch(); !s.isOk()) return abandon(failureOf(forms_, s));
        // A commit that fails may still have reached the disk: the records of FIELDIN.DAT
        // are put back as they were in a transaction of their own either way.
        if (fieldsOpen_) {
            if (FileStatus s = fields_.commitBatch(); !s.isOk()) {
                console_.message(fields_.failureText(s));
                static_cast<void>(forms_.rollbackBatch());
                return putBackRecords();
            }
        }
        if (FileStatus s = forms_.commitBatch(); !s.isOk()) {
            console_.message(failureOf(forms_, s));
            return putBackRecords();
        }
        return exitSuccess;
    }

private:
    // --replace with FIELDIN.DAT: the forms and their records as one unit.
    int replaceAll(const std::vector<Incoming>& incoming) {
        FormUnit unit(forms_, fields_);
        if (FileStatus s = unit.begin(); !s.isOk()) return console_.fail(unit.failureText());
        Progress progress(console_, "import: storing", incoming.size());
        std::size_t done = 0;
        for (const Incoming& in : incoming) {
            const FileStatus s =
                in.formFile ? unit.replace(in.form, in.records) : unit.store(in.form);
            if (!s.isOk()) return console_.fail(unit.failureText());
            progress.step(++done);
        }
        if (FileStatus s = unit.commit(); !s.isOk()) return console_.fail(unit.failureText());
        return exitSuccess;
    }

    bool openForms() {
        FileStatus s = forms_.open(formLibrary);
        if (s == FileStatus::missing()) {
            // As the program does at its first start.
            s = forms_.create(formLibrary);
            if (s.isOk()) s = forms_.open(formLibrary);
        }
        if (s.isOk()) settleUnits(console_);
        if (s.isOk()) return true;
        console_.message(failureOf(forms_, s));
        return false;
    }

    // FIELDIN.DAT, when a form file has records for it or it may hold records to replace.
    bool openFields(const std::vector<Incoming>& incoming) {
        bool records = false;
        bool formFiles = false;
        for (const Incoming& in : incoming) {
            formFiles = formFiles || in.formFile;
            records = records || !in.records.empty();
        }
        if (!records && !(formFiles && fileExists(fieldLibrary))) return true;
        FileStatus s = fields_.open(fieldLibrary);
        if (s.isOk()) s = fields_.beginBatch();
        if (!s.isOk()) {
            console_.message(fields_.failureText(s));
            return false;
        }
        fieldsOpen_ = true;
        return true;
    }

    // The form's records in FIELDIN.DAT become those of its form file; the ones there before
    // are kept for putBackRecords.
    bool replaceRecords(const Incoming& in) {
        const FileStatus s =
            setFormRecords(fields_, in.form.name, in.records, before_[in.form.name.str()]);
        if (s.isOk()) return true;
        console_.message(fields_.failureText(s));
        return false;
    }

    // Nothing of the call is stored: both transactions rolled back.
    int abandon(const std::string& message) {
        if (!message.empty()) console_.message(message);
        if (fieldsOpen_) static_cast<void>(fields_.rollbackBatch());
        static_cast<void>(forms_.rollbackBatch());
        return exitFailure;
    }

    // A commit failed: FIELDIN.DAT's records of these forms are put back as they were.
    int putBackRecords() {
        if (!fieldsOpen_) return exitFailure;
        FileStatus s = fields_.beginBatch();
        for (auto it = before_.begin(); s.isOk() && it != before_.end(); ++it) {
            std::vector<FieldRecordText> now;
            s = setFormRecords(fields_, FormName(it->first), it->second, now);
        }
        if (s.isOk()) s = fields_.commitBatch();
        if (s.isOk()) return exitFailure;
        console_.message(fields_.failureText(s));
        static_cast<void>(fields_.rollbackBatch());
        return console_.fail(fieldLibrary + " may hold the field records of this import without " +
                             "its forms in " + formLibrary + ": import the same files again " +
                             "(with --replace) to store them");
    }

    Console& console_;
    bool replace_;
    FormStore forms_;
    FieldStore fields_;
    bool fieldsOpen_ = false;
    std::map<std::string, std::vector<FieldRecordText>> before_; // by the form's key
};

int runImport(Console& console, const Arguments& args) {
    if (args.operands.empty()) return console.usage("import", "a file to import is needed");
    std::optional<FormName> name;
    if (auto given = args.value("name")) {
        NameReading reading = readCommandLineName(*given);
        if (!reading.name) return console.usage("import", reading.error);
        if (args.operands.size() != 1)
            return console.usage("import", "--name names the form of one file only");
        name = reading.name;
    }

    if (std::count(args.operands.begin(), args.operands.end(), standardInput) > 1)
        return console.usage("import", "standard input (-) can be read once only");

    // Every file is read and judged before the libraries are touched.
    std::vector<Incoming> incoming;
    std::map<std::string, std::string> pathOfName;
    {
        Progress progress(console, "import: reading", args.operands.size());
        for (const std::string& path : args.operands) {
            auto in = readIncoming(console, path, name);
            if (!in) return exitFailure;
            auto [earlier, fresh] = pathOfName.emplace(in->form.name.str(), path);
            if (!fresh)
                return console.fail(shownOperand(path) + ": form " + quoted(in->form.name) +
                                    " is also in " + shownOperand(earlier->second));
            incoming.push_back(std::move(*in));
            progress.step(incoming.size());
        }
    }
    return Import(console, args.has("replace")).run(incoming);
}

constexpr Synopsis synopses[] = {{"import FILE...", "store forms from form files or text files"}};

constexpr OptionSpec options[] = {
    {"replace", 0, false, "", "replace forms that are already in the library"},
    {"name", 0, true, "NAME", "store the one FILE under NAME"}};

} // namespace

const Command importCommand = {
    .name = "import",
    .usage = "korvante [-C DIR] import [--replace] FILE...\n"
             "korvante [-C DIR] import [--replace] --name NAME FILE",
    .synopses = synopses,
    .description =
        "Stores the forms of form files, with their parameters and field records, and of\n"
        "plain text files read as F4 reads them (the first 21 lines become lines 3 to\n"
        "23) under the name given with --name. A FILE of - is standard input. All forms\n"
        "of one call are stored, or none: a fault in a file is reported as FILE:LINE:\n"
        "and nothing is stored. FORMIN.DAT is made when missing.\n",
    .options = options,
    .run = runImport,
};

} // namespace korvante::cli
