// import: forms from form files and plain text files, all stored in one call or none.
//
// When FIELDIN.DAT is involved (a form file has records or attributes, or the library may hold
// records to replace) the forms of the call, their records and their field attributes are one
// unit (library/form_unit.h): FIELDIN.DAT keeps what it held before beside the new records
// until FORMIN.DAT has committed, so a failure or a crash anywhere leaves every form with its
// old rows, records and attributes or with its new ones; the next run settles what a crash cut
// short. A form that was not on file before has, in the old state, no rows, and the records
// and attributes its name had (those a deleted form left). Otherwise FORMIN.DAT alone is
// written, in one transaction.
//
// The files are read twice and never held: once to judge every one before the libraries are
// touched, and once more inside the transactions to store them, so that the memory of an
// import does not grow with the number of its files (beyond a name and a stamp a form). Between
// the two readings a digest of the names in the order they were read is kept (16 bytes): the
// names themselves (8 bytes a form, sorted to find a form in two files) are let go before the
// forms are stored, while SQLite's index of the one transaction's log grows. A file that
// changed between the readings so that it no longer reads, or files that give other names,
// end the call with nothing stored.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/form_file_records.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "cli/text_files.h"
#include "core/checked.h"
#include "core/paths.h"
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

// A failure of the operand path, at line when it is not 0; standard input is named in the
// text, as it is no file name to quote.
FileResult operandFailure(const std::string& path, std::string reason, int line = 0) {
    if (path != standardInput) return FileResult::failureAt(path, line, std::move(reason));
    const std::string at = line > 0 ? ":" + std::to_string(line) : "";
    return FileResult::failure("", std::string(standardInputName) + at + ": " + reason);
}

struct Incoming {
    std::string path;
    FormRecord form;
    bool formFile = false; // its records and attributes replace the form's in FIELDIN.DAT
    std::vector<FieldRecordText> records;    // from a form file
    std::vector<KeyedAttributes> attributes; // from a form file
};

FileResult openProblem(const std::string& path, FileStatus status) {
    const char* reason = status == FileStatus::missing()     ? "no such file"
                         : status == FileStatus::notUsable() ? "not a readable file"
                                                             : "cannot be opened";
    return FileResult::failure(path, reason);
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

// The form of a form file's text.
Checked<Incoming> formOfFile(const std::string& path, std::string_view text,
                             const std::optional<FormName>& name) {
    FormFileReading reading = parseFormFile(text, path);
    if (!reading.ok()) {
        // The operand as the import names it: standard input is no file name.
        const FileResult& fault = reading.failure;
        return operandFailure(path, fault.reason(), fault.line());
    }
    FormFile& file = *reading.file;
    if (name) file.form.name = *name;
    Incoming in;
    in.path = path;
    in.form = file.form;
    in.formFile = true;
    in.records = fieldRecordsOf(file, file.form.name);
    in.attributes = fieldAttributesOf(file, file.form.name);
    return in;
}

FileResult notAFormFile(const std::string& path) {
    return operandFailure(path,
                          "not a form file (its first line is not \"korvante form 2\"); "
                          "--name NAME imports it as a text form, as F4 does",
                          1);
}

// Standard input as a form: a form file, or with --name a text read as F4 reads a file.
Checked<Incoming> readStandardIncoming(const std::optional<FormName>& name) {
    const std::string path(standardInput);
    const FileText whole = readStandardInput(formFileLimit);
    if (!whole.ok()) return whole.result;
    if (looksLikeFormFile(whole.text)) return formOfFile(path, whole.text, name);
    if (!name) return notAFormFile(path);
    const TextForm text = readTextFormOf(whole.text);
    if (text.readFailed) return operandFailure(path, "input/output error");
    Incoming in;
    in.path = std::string(standardInput);
    in.form.lines = text.lines;
    in.form.name = *name;
    return in;
}

// The file as a form.
Checked<Incoming> readIncoming(const std::string& path, const std::optional<FormName>& name) {
    if (path == standardInput) return readStandardIncoming(name);
    const FileText start = readFileStart(path, headerBytes);
    if (!start.ok()) return start.result;
    if (looksLikeFormFile(start.text)) {
        const FileText whole = readTextFile(path, formFileLimit);
        if (!whole.ok()) return whole.result;
        return formOfFile(path, whole.text, name);
    }
    if (!name) return notAFormFile(path);
    // As F4 reads it: its first 21 lines become form lines 3 to 23.
    const TextForm text = readTextForm(path);
    if (!text.openStatus.isOk()) return openProblem(path, text.openStatus);
    if (text.readFailed) return operandFailure(path, "input/output error");
    Incoming in;
    in.path = path;
    in.form.lines = text.lines;
    in.form.name = *name;
    return in;
}

// A form name in 8 bytes, ordered as the names are.
std::uint64_t packed(const FormName& name) {
    std::uint64_t value = 0;
    for (char c : name.view()) value = (value << 8) | static_cast<unsigned char>(c);
    return value;
}

bool isFormFileName(const std::string& name) {
    const std::string extension(formFileExtension);
    return name.size() > extension.size() && name[0] != '.' &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

// The files of the call in order: each operand, and for a directory each form file in it
// (NAME.kform, as export --all writes them; hidden files left out) in the order of its
// entries. each(path) gives a failure to stop with; the first failure, each's or a
// directory's.
FileResult forEachSource(const std::vector<std::string>& operands,
                         const std::function<FileResult(const std::string&)>& each) {
    for (const std::string& operand : operands) {
        struct stat st {};
        if (::stat(operand.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (FileResult r = each(operand); !r.ok()) return r;
            continue;
        }
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(operand.c_str()), ::closedir);
        if (!dir) return FileResult::systemFailure(operand, errno);
        bool any = false;
        for (const dirent* entry; (entry = ::readdir(dir.get())) != nullptr;) {
            const std::string name = entry->d_name;
            if (!isFormFileName(name)) continue;
            any = true;
            if (FileResult r = each(joinPath(operand, name)); !r.ok()) return r;
        }
        if (!any)
            return operandFailure(operand, "is a directory without form files (NAME" +
                                               std::string(formFileExtension) + ")");
    }
    return FileResult::done();
}

// Reads a file of the call as a form; standard input, which can be read once only, is kept
// from the first reading for the others (one form file at most).
class SourceReader {
public:
    explicit SourceReader(const std::optional<FormName>& name) : name_(name) {}
    Checked<Incoming> read(const std::string& path) {
        if (path != standardInput) return readIncoming(path, name_);
        if (!standard_) standard_ = readIncoming(path, name_);
        return *standard_;
    }

private:
    const std::optional<FormName>& name_;
    std::optional<Checked<Incoming>> standard_;
};

// The names of the files in the order they are read, in 16 bytes, whatever their number: the
// second reading tells whether the files still give the names the first one judged without
// holding them. Each step is a bijection of the state, so that a name changed, left out or
// added changes the result.
class NameSequence {
public:
    void add(std::uint64_t name) {
        a_ = mixed(a_ ^ name);
        b_ = mixed(b_ + name + ++count_);
    }
    bool operator==(const NameSequence&) const = default;

private:
    static std::uint64_t mixed(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9u;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebu;
        return x ^ (x >> 31);
    }
    std::uint64_t a_ = 0x6a09e667f3bcc908u;
    std::uint64_t b_ = 0xbb67ae8584caa73bu;
    std::uint64_t count_ = 0;
};

// What the first reading of the files found.
struct Judged {
    // Sorted once all are read, to find a form in two files, and let go before the second
    // reading: the log of the one transaction grows with the forms then. A deque grows
    // without copying itself, so it never holds twice its size as a vector does while it
    // grows.
    std::deque<std::uint64_t> names;
    NameSequence sequence;
    std::size_t files = 0;
    bool formFiles = false; // one or more form files
    bool records = false;   // a form file with field records or attributes
};

// The two files and what the call changes in them, until both are committed.
class Import {
public:
    Import(Console& console, bool replace) : console_(console), replace_(replace) {}

    // Reads the files again and stores them, as judged.
    int run(const std::vector<std::string>& operands, SourceReader& reader, const Judged& judged) {
        if (FileResult r = openForms(); !r.ok()) return console_.fail(r);
        if (FileStatus s = forms_.beginBatch(); !s.isOk()) return console_.fail(forms_.failure(s));
        if (FileResult r = openFields(judged); !r.ok()) return abandon(r.text());
        // With FIELDIN.DAT the forms and their records are one unit of the whole call.
        if (fieldsOpen_) {
            unit_.emplace(forms_, fields_);
            if (FileStatus s = unit_->begin(); !s.isOk()) return abandon(unit_->failure().text());
        }

        Progress progress(console_, "import: storing", judged.files);
        NameSequence sequence;
        std::size_t done = 0;
        const FileResult read = forEachSource(operands, [&](const std::string& path) {
            const Checked<Incoming> in = reader.read(path);
            if (!in.ok()) return in.failure();
            if (FileResult r = store(*in); !r.ok()) return r;
            sequence.add(packed(in->form.name));
            progress.step(++done);
            return FileResult::done();
        });
        if (!read.ok()) return abandon(read.text());
        // Files renamed, added, removed or giving other names since the first reading: what
        // was judged (one file a form) may no longer hold, and nothing is committed.
        if (done != judged.files || !(sequence == judged.sequence))
            return abandon("the files changed while they were imported");
        if (unit_) {
            if (FileStatus s = unit_->commit(); !s.isOk()) return console_.fail(unit_->failure());
            return exitSuccess;
        }
        // The forms alone: written to the log first (a full disk is told as the system tells
        // it), then committed; a failure stores none of them.
        if (FileStatus s = forms_.flushBatch(); !s.isOk()) return abandon(forms_.failure(s).text());
        if (FileStatus s = forms_.commitBatch(); !s.isOk()) return console_.fail(forms_.failure(s));
        return exitSuccess;
    }

private:
    FileResult openForms() {
        FileStatus s = forms_.open(formLibrary);
        if (s == FileStatus::missing()) {
            // As the program does at its first start.
            s = forms_.create(formLibrary);
            if (s.isOk()) s = forms_.open(formLibrary);
        }
        if (!s.isOk()) return forms_.failure(s);
        settleUnits(console_);
        return FileResult::done();
    }

    // One form: a form on file stops the call with nothing stored, unless it is replaced.
    // A form file's form comes with its records and attributes.
    FileResult store(const Incoming& in) {
        FormRecord onFile;
        onFile.name = in.form.name;
        FileStatus s = forms_.read(onFile);
        if (s.isOk() && !replace_)
            return operandFailure(in.path, "form " + quoted(in.form.name) + " is already in " +
                                               formLibrary + " (--replace replaces it)");
        if (!s.isOk() && !s.isInvalidKey()) return forms_.failure(s);
        if (in.formFile && unit_) {
            if (unit_->replace(in.form, in.records, in.attributes).isOk())
                return FileResult::done();
            return unit_->failure();
        }
        if (s = storeForm(forms_, in.form, replace_); !s.isOk()) return forms_.failure(s);
        return FileResult::done();
    }

    // FIELDIN.DAT, when a form file has records for it or it may hold records to replace.
    FileResult openFields(const Judged& judged) {
        if (!judged.records && !(judged.formFiles && fileExists(fieldLibrary)))
            return FileResult::done();
        FileStatus s = fields_.open(fieldLibrary);
        if (s.isOk()) s = fields_.beginBatch();
        if (!s.isOk()) return fields_.failure(s);
        fieldsOpen_ = true;
        return FileResult::done();
    }

    // Nothing of the call is stored: both transactions rolled back.
    int abandon(const std::string& message) {
        if (!message.empty()) console_.message(message);
        if (unit_) unit_->rollback();
        if (fieldsOpen_) static_cast<void>(fields_.rollbackBatch());
        static_cast<void>(forms_.rollbackBatch());
        return exitFailure;
    }

    Console& console_;
    bool replace_;
    FormStore forms_;
    FieldStore fields_;
    bool fieldsOpen_ = false;
    std::optional<FormUnit> unit_; // with FIELDIN.DAT; declared after the stores it uses
};

// The failure of a form in two files: the second file names the first. Found by reading the
// files again, which only a call that fails does; a file that no longer reads is told and
// passed over.
FileResult sameFormTwice(Console& console, const std::vector<std::string>& operands,
                         SourceReader& reader, std::uint64_t twice) {
    std::string first;
    FileResult found;
    const FileResult stopped = forEachSource(operands, [&](const std::string& path) {
        const Checked<Incoming> in = reader.read(path);
        if (!in.ok()) console.message(in.failure().text());
        if (!in.ok() || packed(in->form.name) != twice) return FileResult::done();
        if (first.empty()) {
            first = path;
            return FileResult::done();
        }
        found = operandFailure(path, "form " + quoted(in->form.name) + " is also in " +
                                         shownOperand(first));
        return found;
    });
    if (!found.ok()) return found;
    if (!stopped.ok()) console.message(stopped.text());
    return FileResult::failure("", "a form is in two of the files");
}

int runImport(Console& console, const Arguments& args) {
    if (args.operands.empty()) return console.usage("import", "a file to import is needed");
    std::optional<FormName> name;
    if (auto given = args.value("name")) {
        NameReading reading = readCommandLineName(*given);
        if (!reading.name) return console.usage("import", reading.error);
        struct stat st {};
        if (args.operands.size() != 1 ||
            (::stat(args.operands.front().c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            return console.usage("import", "--name names the form of one file only");
        name = reading.name;
    }

    if (std::count(args.operands.begin(), args.operands.end(), standardInput) > 1)
        return console.usage("import", "standard input (-) can be read once only");

    // Every file is read and judged before the libraries are touched; only the names stay.
    Judged judged;
    SourceReader reader(name);
    {
        // The total is known unless a directory is among the operands.
        std::size_t total = args.operands.size();
        for (const std::string& operand : args.operands) {
            struct stat st {};
            if (::stat(operand.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) total = 0;
        }
        Progress progress(console, "import: reading", total);
        const FileResult read = forEachSource(args.operands, [&](const std::string& path) {
            const Checked<Incoming> in = reader.read(path);
            if (!in.ok()) return in.failure();
            judged.names.push_back(packed(in->form.name));
            judged.sequence.add(packed(in->form.name));
            judged.formFiles = judged.formFiles || in->formFile;
            judged.records = judged.records || !in->records.empty() || !in->attributes.empty();
            progress.step(++judged.files);
            return FileResult::done();
        });
        if (!read.ok()) return console.fail(read);
    }
    std::sort(judged.names.begin(), judged.names.end());
    if (auto twice = std::adjacent_find(judged.names.begin(), judged.names.end());
        twice != judged.names.end())
        return console.fail(sameFormTwice(console, args.operands, reader, *twice));
    std::deque<std::uint64_t>().swap(judged.names);
    return Import(console, args.has("replace")).run(args.operands, reader, judged);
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
        "Stores the forms of form files, with their parameters, field records and field\n"
        "attributes (in FIELDIN.DAT, replacing what it held for the form), and of\n"
        "plain text files read as F4 reads them (the first 21 lines become lines 3 to\n"
        "23) under the name given with --name. A FILE of - is standard input; a\n"
        "directory stands for the form files in it (NAME.kform, as export --all writes\n"
        "them). All forms of one call are stored, or none: a fault in a file is\n"
        "reported as FILE:LINE: and nothing is stored. FORMIN.DAT is made when missing.\n",
    .options = options,
    .run = runImport,
};

} // namespace korvante::cli
