/*
 * Searches the directories cobc would use for the copybook, reads the first candidate the process
 * may read, and compares its declarations with the names, subscripts and FD the generated program
 * relies on. checkCompileAt drives this: findCopybook returns a Copybook whose state tells how far
 * the search got, and copybookWarnings passes it to a CopybookChecker, which goes on to the text
 * only when the state is Read. The checker leaves its inputs untouched and gathers warnings in one
 * vector, in the order its checks run. Names are compared in upper case, which is how the reader
 * stores them, so names from the parameters and fields go through upperWord first.
 */
#include "generator/copybook_check.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/line_reader.h"
#include "core/paths.h"
#include "generator/cobol_words.h"

namespace korvante {

namespace {

// Longer lines are read on as the next record; a copybook's lines are far shorter.
constexpr int copybookRecordLength = 1024;
// The limit warn() cuts a text to, so the end of a message with a long file or data name can be
// lost while the place and name at its start remain.
constexpr std::size_t maxTextLength = 80;

// A name the program uses, as the generated text writes it: NAME or NAME (SUB, ...).
struct Reference {
    // Folded so that it can be compared directly with DataEntry::name.
    std::string name; // upper case, without the subscripts
    int subscripts = 0;
};

// Counts the starts of words inside the first pair of parentheses, where spaces and commas both
// separate, so "TAB (I, J)" and "TAB(I J)" each give the name TAB with 2 subscripts. Text without
// "(" gives 0, and a missing ")" lets the count run to the end of the text.
Reference reference(std::string_view text) {
    Reference r;
    const auto open = text.find('(');
    r.name = upperWord(trimmed(text.substr(0, open)));
    if (open == std::string_view::npos) return r;
    std::string_view inside = text.substr(open + 1);
    inside = inside.substr(0, inside.find(')'));
    bool inWord = false;
    for (char c : inside) {
        const bool separator = c == ' ' || c == ',';
        if (!separator && !inWord) ++r.subscripts;
        inWord = !separator;
    }
    return r;
}

// Keeps references to the check and the copybook, so both must outlive it. run() moves the
// warnings out at the end, so an object serves for one run.
class CopybookChecker {
public:
    // Only the exact value "N" means that the FD is left to FORMOUT8; a blank or other flag counts
    // as an FD in the copybook.
    CopybookChecker(const CompileCheck& check, const Copybook& copybook)
        : c_(check), book_(copybook), text_(copybook.text), file_(copybook.file),
          dataFile_(upperWord(trimmed(check.params.dataFileName.view()))),
          fdIncluded_(check.params.fdInCopylib.view() != "N") {}

    std::vector<CompileWarning> run() {
        switch (book_.state) {
        case Copybook::State::NotNamed:
            return {};
        case Copybook::State::Missing:
            // The extension ".CPY" alone is 4 characters, so a file name no longer than that has
            // no module name before it: the parameter is not blank but begins with a space.
            warn(CompileProblem::CopybookMissing,
                 file_.size() > 4
                     ? "Copylib " + file_ +
                           ": not found where cobc looks, so the program cannot compile"
                     : std::string("Copylib module name starts with a space: COPY names "
                                   "no copybook"));
            return std::move(warnings_);
        case Copybook::State::Unreadable:
            warn(CompileProblem::CopybookMissing, book_.error);
            return std::move(warnings_);
        case Copybook::State::Read:
            break;
        }
        // Needs no names, so it comes before the test for hidden text and its warning is given
        // even when the name checks are skipped.
        checkFormat();
        // Names that come from text the reader does not see cannot be checked.
        if (text_.hiddenTextLine != 0) return std::move(warnings_);
        // The file entries come first because the record and key checks stay silent about the
        // owning file when the FD itself is wrong, and that warning is then the one the user sees.
        checkFileEntries();
        checkRecordName();
        checkKeyName();
        checkFields();
        checkSkeletonNames();
        return std::move(warnings_);
    }

private:
    // Line and column stay 0 for problems of the parameters or the copybook as a whole; only
    // checkField passes a place on the form. The severity is fixed to Rejected, which
    // checkCompileAt relies on when it puts these warnings ahead of the notes.
    void warn(CompileProblem p, std::string text, int line = 0, int column = 0) {
        if (text.size() > maxTextLength) text.resize(maxTextLength);
        warnings_.push_back({p, line, column, std::move(text), WarningSeverity::Rejected});
    }

    std::string at(int line) const { return file_ + " line " + std::to_string(line); }

    // Gives one warning however many fixed format findings there are: the first is described and
    // the others appear as a number only.
    void checkFormat() {
        if (text_.fixedFormat.empty()) return;
        const FixedFormatLine& first = text_.fixedFormat.front();
        const std::size_t more = text_.fixedFormat.size() - 1;
        warn(CompileProblem::CopybookFixedFormat,
             at(first.line) + ": " + first.what +
                 (more ? " (and " + std::to_string(more) + " more lines)" : std::string()) +
                 "; the program is free format");
    }

    // The records of the data file: after its FD in the copybook, or before any FD when
    // FORMOUT8 writes the FD.
    bool ofDataFile(const DataEntry& e) const {
        return fdIncluded_ ? e.file == dataFile_ : e.file.empty();
    }
    // Which file a record belongs to is only worth a word when the file entry is right.
    bool fileEntryRight() const {
        // With the flag "N" the entry is right when the copybook has no FD at all; otherwise one
        // FD of the data file is enough, even beside FDs of other files.
        return !fdIncluded_ ? text_.files.empty()
                            : std::any_of(text_.files.begin(), text_.files.end(),
                                          [&](const FileEntry& f) { return f.name == dataFile_; });
    }

    // Gives at most one warning. A missing FD ends the check, because the position of the data
    // entries means little until the right FD is there.
    void checkFileEntries() {
        if (!fdIncluded_) {
            if (!text_.files.empty())
                warn(CompileProblem::CopybookFileEntry,
                     at(text_.files.front().line) + ": FD " + text_.files.front().name +
                         ", yet FD in copylib is \"N\": FORMOUT8 writes the FD");
            return;
        }
        const auto own = std::find_if(text_.files.begin(), text_.files.end(),
                                      [&](const FileEntry& f) { return f.name == dataFile_; });
        if (own == text_.files.end()) {
            warn(CompileProblem::CopybookFileEntry,
                 text_.files.empty() ? file_ + " has no FD, yet FD in copylib is \"Y\": FD " +
                                           dataFile_ + " is missing"
                                     : file_ + " has FD " + text_.files.front().name + ", not FD " +
                                           dataFile_ + " of the data file");
            return;
        }
        // Entries are in source order and each carries the file of the last FD before it, so
        // testing the first entry is enough to find data in front of the FDs.
        if (!text_.entries.empty() && text_.entries.front().file.empty())
            warn(CompileProblem::CopybookFileEntry,
                 at(text_.entries.front().line) + ": a data entry before the first FD");
    }

    // The one declaration of a name the program uses, or nothing after the warning.
    const DataEntry* declaration(const std::string& name, const std::string& what, int line = 0,
                                 int column = 0) {
        // The pointers lead into text_.entries, so the result is valid only while the copybook
        // lives and its entries are unchanged.
        const std::vector<const DataEntry*> found = text_.declaring(name);
        if (found.empty()) {
            warn(CompileProblem::CopybookUndeclared, what + " is not declared in " + file_, line,
                 column);
            return nullptr;
        }
        if (found.size() > 1) {
            warn(CompileProblem::CopybookUndeclared,
                 what + " is declared " + std::to_string(found.size()) + " times in " + file_, line,
                 column);
            return nullptr;
        }
        // A condition name stands for values of another item and holds no data itself, so it
        // cannot serve as record, key or screen field.
        if (found.front()->condition()) {
            warn(CompileProblem::CopybookUndeclared, what + " is a condition name (88) in " + file_,
                 line, column);
            return nullptr;
        }
        return found.front();
    }

    // The record, key and field checks leave out names that fail here; otherwise a reserved or
    // malformed name would be reported a second time as undeclared.
    static bool usable(std::string_view name) {
        return isCobolWord(name) && !isReservedWord(name, NamePlace::Data);
    }

    void checkRecordName() {
        const std::string record = upperWord(trimmed(c_.params.recordName.view()));
        if (!usable(record)) return; // the compile checks say why
        const DataEntry* e = declaration(record, "Record name \"" + record + "\"");
        if (e == nullptr) return;
        // The level is tested before the owning file, so an item at level 05 gets the level
        // warning alone, even if it is also under another FD.
        if (e->level != 1)
            warn(CompileProblem::CopybookUndeclared, "Record name \"" + record + "\": level " +
                                                         twoDigits(unsigned(e->level)) + " in " +
                                                         file_ + ", where a record is level 01");
        else if (fileEntryRight() && !ofDataFile(*e))
            warn(CompileProblem::CopybookUndeclared,
                 "Record name \"" + record + "\": in " + file_ + " a record of FD " +
                     (e->file.empty() ? std::string("none") : e->file) + ", not of " + dataFile_);
    }

    void checkKeyName() {
        const std::string key = upperWord(trimmed(c_.params.keyName.view()));
        if (!usable(key)) return;
        const DataEntry* e = declaration(key, "Key name \"" + key + "\"");
        if (e == nullptr) return;
        // The key may lie at any depth, so the file is taken from the level 01 or 77 entry above
        // it. An item under OCCURS would need a subscript, which a key name does not carry; depth
        // 0 is therefore required.
        if (fileEntryRight() && !ofDataFile(text_.recordOf(*e)))
            warn(CompileProblem::CopybookUndeclared,
                 "Key name \"" + key + "\": in " + file_ + " not in a record of " + dataFile_);
        else if (text_.occursDepth(*e) > 0)
            warn(CompileProblem::CopybookUndeclared,
                 "Key name \"" + key + "\": an item under OCCURS in " + file_);
    }

    void checkFields() {
        // Fields without screen input are passed over, so a name used only for output is not
        // looked up in the copybook.
        for (const SettledField& f : c_.fields)
            if (f.source.screenInput) checkField(f.item, f.source);
    }

    void checkField(const FormItem& item, const FieldSource& source) {
        // The preface is joined directly to the data name before parsing, so preface "CUST-" and
        // data name "NAME" are looked up as CUST-NAME. Subscripts come along in the joined text
        // and are counted by reference().
        const std::string used = std::string(trimmed(source.preface.view())) +
                                 std::string(upTo(source.dataName.view(), source.delimiter));
        const Reference ref = reference(used);
        if (!usable(ref.name)) return;
        const int line = item.rowNumber + 2;
        const std::string where =
            "Line " + std::to_string(line) + " col " + std::to_string(item.startColumn) + ": ";
        const DataEntry* e = declaration(ref.name, where + ref.name, line, item.startColumn);
        if (e == nullptr) return;
        const int depth = text_.occursDepth(*e);
        // COBOL wants one subscript for each OCCURS on the item and the groups above it. An item
        // with OCCURS inside a group with OCCURS has depth 2, so using it with one subscript gives
        // "takes 2 subscripts"; using an item of depth 0 with a subscript gives "has no OCCURS".
        if (depth == ref.subscripts) return;
        warn(CompileProblem::CopybookUndeclared,
             where + ref.name +
                 (depth == 0 ? " has no OCCURS in " + file_ + ", yet a subscript"
                             : " takes " + std::to_string(depth) + " subscript" +
                                   (depth == 1 ? "" : "s") + " in " + file_ + " (OCCURS)"),
             line, item.startColumn);
    }

    // A name the copybook declares as well as the skeleton makes the skeleton's references
    // to it ambiguous.
    void checkSkeletonNames() {
        // Goes through the entries and not the distinct names, so a name that the copybook
        // declares twice is reported at both of its lines.
        for (const DataEntry& e : text_.entries) {
            // FILLER and unnamed entries have an empty name and cannot clash.
            if (e.name.empty()) continue;
            const bool skeleton =
                std::any_of(c_.skeletonNames.begin(), c_.skeletonNames.end(),
                            [&](const std::string& n) { return upperWord(n) == e.name; });
            if (skeleton)
                warn(CompileProblem::DeclaredTwice,
                     at(e.line) + ": " + e.name + " is also a name of the skeleton");
        }
    }

    // text_ refers to the text inside book_, so the two share one lifetime.
    const CompileCheck& c_;
    const Copybook& book_;
    const CopybookText& text_;
    std::string file_;
    std::string dataFile_;
    bool fdIncluded_;
    std::vector<CompileWarning> warnings_;
};

} // namespace

CopybookPlaces copybookPlaces(const std::string& programDirectory) {
    CopybookPlaces p;
    p.programDirectory = programDirectory;
    // getenv returns null for an unset variable, and a std::string must not be assigned null; the
    // test leaves the member empty, which stands for "not set".
    if (const char* v = std::getenv("COB_COPY_DIR")) p.cobCopyDir = v;
    if (const char* v = std::getenv("COBCPY")) p.cobcpy = v;
    return p;
}

// The order matters, since findCopybook stops at the first hit. Empty parts of COBCPY are dropped:
// "a::b:" adds only a and b. Places that are not set add nothing, while the program directory is
// put first without a test.
std::vector<std::string> copybookDirectories(const CopybookPlaces& places) {
    std::vector<std::string> dirs = {places.programDirectory};
    if (!places.cobCopyDir.empty()) dirs.push_back(places.cobCopyDir);
    std::string_view rest = places.cobcpy;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) dirs.emplace_back(dir);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    if (!places.installed.empty()) dirs.push_back(places.installed);
    return dirs;
}

// A name that begins with a space is not blank, yet gives just ".CPY"; findCopybook treats that
// case as Missing without searching.
std::string copybookFileName(const GenerationParameters& params) {
    if (params.copylibName.blank()) return {};
    return upperWord(trimmed(params.copylibName.view())) + ".CPY";
}

// The state moves from NotNamed to Missing once a module is named, and to Unreadable or Read at
// the first file that passes the access test. A failure after that test ends the search; later
// directories are not tried, since cobc would have settled on the same file.
Copybook findCopybook(const GenerationParameters& params, const CopybookPlaces& places) {
    Copybook book;
    book.file = copybookFileName(params);
    if (params.copylibName.blank()) return book;
    book.state = Copybook::State::Missing;
    if (trimmed(params.copylibName.view()).empty()) return book; // a name after a space
    for (const std::string& dir : copybookDirectories(places)) {
        // access() also succeeds for a directory with read permission, so the open below still has
        // to be checked.
        const std::string path = joinPath(dir, book.file);
        // cobc takes the first file it may read.
        if (::access(path.c_str(), R_OK) != 0) continue;
        book.path = path;
        LineReader reader;
        if (const FileStatus status = reader.open(path, copybookRecordLength); !status.isOk()) {
            book.state = Copybook::State::Unreadable;
            book.error =
                "Copylib " + path +
                (status == FileStatus::notUsable() ? ": not a regular file" : ": cannot be read");
            return book;
        }
        std::vector<std::string> lines;
        std::string record;
        while (reader.next(record)) lines.push_back(record);
        // The loop ends at a read error as it does at the end of the file. Without this test a
        // partly read copybook would be checked, and names in the unread part reported as
        // undeclared.
        if (reader.readFailed()) {
            book.state = Copybook::State::Unreadable;
            book.error = "Copylib " + path + ": cannot be read";
            return book;
        }
        book.state = Copybook::State::Read;
        book.text = readCopybook(lines);
        return book;
    }
    return book;
}

std::vector<CompileWarning> copybookWarnings(const CompileCheck& check, const Copybook& copybook) {
    return CopybookChecker(check, copybook).run();
}

std::vector<CompileWarning> checkCompileAt(const CompileCheck& check,
                                           const std::string& programDirectory) {
    std::vector<CompileWarning> warnings = checkCompile(check);
    // Only screen mode builds a program that copies the copybook, so in other modes no file is
    // looked for.
    if (check.mode != ScreenMode::Screen) return warnings;
    const Copybook copybook = findCopybook(check.params, copybookPlaces(programDirectory));
    std::vector<CompileWarning> more = copybookWarnings(check, copybook);
    // checkCompile returns the rejected warnings before the notes, so the first note marks where
    // the copybook's warnings belong. Without notes this is end() and they are appended.
    const auto notes = std::find_if(warnings.begin(), warnings.end(),
                                    [](const CompileWarning& w) { return !w.rejected(); });
    warnings.insert(notes, more.begin(), more.end());
    return warnings;
}

} // namespace korvante
