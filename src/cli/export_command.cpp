// export: forms as form files, one to standard output or a file, or every form into a
// directory.

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "cli/form_file_records.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "cli/text_files.h"
#include "core/checked.h"
#include "core/parallel.h"
#include "core/paths.h"
#include "library/form_operations.h"

namespace korvante::cli {

namespace {

// A form with what FIELDIN.DAT holds for it.
struct FormWithFields {
    FormRecord form;
    std::vector<FieldRecordText> records;
    std::vector<KeyedAttributes> attributes;
};

// Reads the form's records and attributes from FIELDIN.DAT when it is open (fields).
FileResult readFields(FieldStore* fields, FormWithFields& in) {
    if (fields == nullptr) return {};
    FileStatus s = readFormRecords(*fields, in.form.name, in.records);
    if (s.isOk()) s = fields->readAttributesWithPrefix(formKeyPrefix(in.form.name), in.attributes);
    if (!s.isOk()) return fields->failure(s);
    return {};
}

// The text of the form file. The records and attributes that no form file holds are left out
// with a warning each, in warnings. Reads no file, so that many forms can be turned into text
// at once.
Checked<std::string> formFileText(const FormWithFields& in, std::vector<std::string>& warnings) {
    const FormRecord& form = in.form;
    const FormFileOfLibrary file = formFileOf(form, in.records, in.attributes);
    for (const std::string& key : file.leftOut)
        warnings.push_back("warning: form " + quoted(form.name) + ": the record \"" + key +
                           "\" of " + fieldLibrary + " is left out: a form file holds fields " +
                           "01 to 99 on lines 01 to 99, and no generation reads it");
    for (const std::string& key : file.unplaced)
        warnings.push_back("warning: form " + quoted(form.name) + ": the record \"" + key +
                           "\" of " + fieldLibrary + " is left out: no field of the form has " +
                           "its ordinals, and no generation reads it");
    for (const std::string& key : file.unplacedAttributes)
        warnings.push_back("warning: form " + quoted(form.name) + ": the attributes under \"" +
                           key + "\" in " + fieldLibrary + " are left out: no field of the " +
                           "form has their ordinals, and no generation reads them");
    if (auto problem = formFileProblem(file.file))
        return FileResult::failure("", "form " + quoted(form.name) +
                                           " cannot be exported: " + *problem);
    return writeFormFile(file.file);
}

int exportOne(Console& console, const Arguments& args, const FormName& name, FormStore& forms,
              FieldStore* fields) {
    FormWithFields in;
    if (FileResult r = readForm(forms, name, in.form); !r.ok()) return console.fail(r);
    if (FileResult r = readFields(fields, in); !r.ok()) return console.fail(r);
    std::vector<std::string> warnings;
    const Checked<std::string> text = formFileText(in, warnings);
    for (const std::string& warning : warnings) console.message(warning);
    if (!text.ok()) return console.fail(text.failure());
    if (auto file = args.value("output"); file && !console.isOutput(*file)) {
        if (FileResult r = replaceFile(*file, *text); !r.ok()) return console.fail(r);
        return exitSuccess;
    }
    console.data(*text);
    return console.finish(exitSuccess);
}

// One form of export --all, from its reading to its text.
struct FormExport {
    FormWithFields in;
    std::vector<std::string> warnings; // in the order they are told
    FileResult failure;                // why its fields could not be read or its text made
    std::string text;
};

int exportAll(Console& console, const std::string& directory, FormStore& forms,
              FieldStore* fields) {
    if (FileResult r = ensureDirectory(directory); !r.ok()) return console.fail(r);
    // The files are made durable and given their names a batch at a time; the list names each
    // once it is in place. The larger the batch, the more files each sync of the disk serves
    // (a batch holds its texts on disk, not in memory); the first ones are smaller, so that
    // the first names are listed soon.
    constexpr std::size_t firstBatchSize = 512;
    constexpr std::size_t largestBatchSize = 4096;
    std::size_t batchSize = firstBatchSize;
    int status = exitSuccess;
    std::size_t done = 0;
    FileBatch batch(directory);
    std::vector<std::string> placed;
    auto place = [&] {
        const FileResult r = batch.place(placed);
        for (const std::string& path : placed) console.dataLine(path);
        placed.clear();
        batchSize = std::min(batchSize * 2, largestBatchSize);
        if (r.ok()) return true;
        console.message(r.text());
        status = exitFailure;
        return false;
    };
    // The library is read here, a group of forms at a time (the memory does not grow with the
    // library); their texts are made on several threads at once, and their files written here
    // in the order of the forms, as if one by one (a directory takes one new name at a time:
    // files made on several threads only wait for each other).
    constexpr std::size_t groupSize = 256;
    const std::size_t textThreads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<FormExport> group;
    group.reserve(groupSize);
    auto writeGroup = [&] {
        forEachInParallel(group.size(), textThreads, [&](std::size_t i) {
            FormExport& one = group[i];
            if (!one.failure.ok()) return;
            Checked<std::string> text = formFileText(one.in, one.warnings);
            if (text.ok())
                one.text = std::move(*text);
            else
                one.failure = text.failure();
        });
        bool going = true;
        for (FormExport& one : group) {
            if (!going) break; // nothing of the rest is written
            for (const std::string& warning : one.warnings) console.message(warning);
            const std::string path =
                joinPath(directory, fileNameOf(one.in.form.name) + std::string(formFileExtension));
            if (!one.failure.ok()) {
                console.message(one.failure.text());
                status = exitFailure; // the other forms are exported all the same
            } else if (FileResult r = batch.add(path, one.text); !r.ok()) {
                console.message(r.text());
                status = exitFailure;
                going = false; // a directory that takes no file takes no other either
            } else {
                going = batch.size() < batchSize || place();
            }
        }
        group.clear();
        return going;
    };
    Progress progress(console, "export", 0);
    const FileStatus read = forEachForm(forms, [&](const FormRecord& form) {
        progress.step(done++);
        FormExport& one = group.emplace_back();
        one.in.form = form;
        one.failure = readFields(fields, one.in);
        return group.size() < groupSize || writeGroup();
    });
    // The forms read before the end, or before a failing read, are written all the same, and
    // the files pending after a failure are placed.
    if (!group.empty()) static_cast<void>(writeGroup());
    if (!read.isOk() && !read.isEnd()) {
        console.message(forms.failure(read).text());
        status = exitFailure;
    }
    if (batch.size() != 0) static_cast<void>(place());
    return console.finish(status);
}

int runExport(Console& console, const Arguments& args) {
    std::optional<FormName> name;
    if (args.has("all")) {
        if (args.has("output"))
            return console.usage("export", "--all writes into a directory, not with -o");
        if (args.operands.size() != 1) return console.usage("export", "--all needs one directory");
    } else {
        name = nameOperand(console, "export", args);
        if (!name) return exitUsage;
    }
    FormStore forms;
    if (FileResult r = openForms(console, forms, LibraryUse::Read); !r.ok()) return console.fail(r);
    FieldStore fields;
    bool haveFields = false;
    if (FileResult r = openFieldsIfAny(fields, haveFields); !r.ok()) return console.fail(r);
    FieldStore* fieldFile = haveFields ? &fields : nullptr;
    if (args.has("all")) return exportAll(console, args.operands.front(), forms, fieldFile);
    return exportOne(console, args, *name, forms, fieldFile);
}

constexpr Synopsis synopses[] = {{"export NAME [-o FILE]", "the form as a form file (.kform)"},
                                 {"export --all DIR", "every form as a form file in DIR"}};

constexpr OptionSpec options[] = {
    {"output", 'o', true, "FILE", "write the form file to FILE, not standard output (- for it)"},
    {"all", 0, false, "", "every form, into the directory DIR"}};

} // namespace

const Command exportCommand = {
    .name = "export",
    .usage = "korvante [-C DIR] export NAME [-o FILE]\n"
             "korvante [-C DIR] export --all DIR",
    .synopses = synopses,
    .description =
        "Writes a form as a form file (.kform, docs/form-file.md): its rows as the screen\n"
        "shows them, its generation parameters, its field records and its fields'\n"
        "attributes (colours, required, checks, help, defaults), one fact a line.\n"
        "NAME goes to standard output, or to FILE (- or /dev/stdout is standard output);\n"
        "--all writes every form into DIR (made when missing), one file per form named\n"
        "after the form (capital letters, digits, _ and - but not a - first as\n"
        "themselves, any other byte as %HH) and lists the files.\n",
    .options = options,
    .run = runExport,
};

} // namespace korvante::cli
