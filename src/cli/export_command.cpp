// export: forms as form files, one to standard output or a file, or every form into a
// directory.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/form_file_records.h"
#include "cli/form_names.h"
#include "cli/libraries.h"
#include "cli/text_files.h"
#include "core/checked.h"
#include "core/paths.h"
#include "library/form_operations.h"

namespace korvante::cli {

namespace {

// The text of the form file. fields: FIELDIN.DAT when it is open. The records and attributes
// that no form file holds are left out with a warning each.
Checked<std::string> formFileText(Console& console, const FormRecord& form, FieldStore* fields) {
    std::vector<FieldRecordText> records;
    std::vector<KeyedAttributes> attributes;
    if (fields != nullptr) {
        FileStatus s = readFormRecords(*fields, form.name, records);
        if (s.isOk()) s = fields->readAttributesWithPrefix(formKeyPrefix(form.name), attributes);
        if (!s.isOk()) return fields->failure(s);
    }
    const FormFileOfLibrary file = formFileOf(form, records, attributes);
    for (const std::string& key : file.leftOut)
        console.message("warning: form " + quoted(form.name) + ": the record \"" + key + "\" of " +
                        fieldLibrary + " is left out: a form file holds fields 01 to 99 on " +
                        "lines 01 to 99, and no generation reads it");
    for (const std::string& key : file.unplaced)
        console.message("warning: form " + quoted(form.name) + ": the record \"" + key + "\" of " +
                        fieldLibrary + " is left out: no field of the form has its ordinals, " +
                        "and no generation reads it");
    for (const std::string& key : file.unplacedAttributes)
        console.message("warning: form " + quoted(form.name) + ": the attributes under \"" + key +
                        "\" in " + fieldLibrary + " are left out: no field of the form has " +
                        "their ordinals, and no generation reads them");
    if (auto problem = formFileProblem(file.file))
        return FileResult::failure("", "form " + quoted(form.name) +
                                           " cannot be exported: " + *problem);
    return writeFormFile(file.file);
}

int exportOne(Console& console, const Arguments& args, const FormName& name, FormStore& forms,
              FieldStore* fields) {
    FormRecord form;
    if (FileResult r = readForm(forms, name, form); !r.ok()) return console.fail(r);
    const Checked<std::string> text = formFileText(console, form, fields);
    if (!text.ok()) return console.fail(text.failure());
    if (auto file = args.value("output"); file && !console.isOutput(*file)) {
        if (FileResult r = replaceFile(*file, *text); !r.ok()) return console.fail(r);
        return exitSuccess;
    }
    console.data(*text);
    return console.finish(exitSuccess);
}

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
    Progress progress(console, "export", 0);
    // One form at a time: the memory does not grow with the library.
    const FileStatus read = forEachForm(forms, [&](const FormRecord& form) {
        progress.step(done++);
        const Checked<std::string> text = formFileText(console, form, fields);
        if (!text.ok()) {
            console.message(text.failure().text());
            status = exitFailure;
            return true; // the other forms are exported all the same
        }
        const std::string path =
            joinPath(directory, fileNameOf(form.name) + std::string(formFileExtension));
        if (FileResult r = batch.add(path, *text); !r.ok()) {
            console.message(r.text());
            status = exitFailure;
            return false; // a directory that takes no file takes no other either
        }
        return batch.size() < batchSize || place();
    });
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
        "after the form (capital letters, digits, _ and - as themselves, any other byte\n"
        "as %HH) and lists the files.\n",
    .options = options,
    .run = runExport,
};

} // namespace korvante::cli
