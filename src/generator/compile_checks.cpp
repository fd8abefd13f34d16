/*
 * Predicts what the compiler would reject in a generated program, and notes what a dialect shows
 * or enters differently. A Checker first counts the input fields and takes the preface of the
 * first one, then registers the fixed names, and after that checks the parameters and the fields
 * in turn. Names that are declared go through one map, so a clash is reported where the later name
 * stands and points to the earlier one. The warnings gather in a single list that is sorted by
 * severity at the end; moreWarningsLine sums up those a caller has no room for.
 */
#include "generator/compile_checks.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "generator/attribute_checks.h"
#include "generator/classic_entry_notes.h"
#include "generator/formout_writer.h"
#include "generator/numeric_entry.h"
#include "generator/screen_picture.h"

namespace korvante {

namespace {

constexpr int maxInputFields = 99;        // the entry counter has two digits
constexpr std::size_t maxTextLength = 80; // one screen line

// The value without its trailing spaces.
std::string_view rightTrimmed(std::string_view v) {
    // Leading spaces stay, which lets the checks below notice a name that does not start in its
    // first place.
    const auto end = v.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1);
}

// Up to 15 characters are shown whole; a text of 16 or more becomes its first 12 and three dots,
// again 15 in all.
std::string quotedForMessage(std::string_view text) {
    constexpr std::size_t shown = 15;
    if (text.size() <= shown) return std::string(text);
    return std::string(text.substr(0, shown - 3)) + "...";
}

// A problem without a case here gives an empty text, and its message would end after the colon, so
// a new picture or record item problem needs its wording added.
std::string problemText(CompileProblem p) {
    switch (p) {
    case CompileProblem::PictureSign:
        return "a \"-\" can only be the last character";
    case CompileProblem::PicturePoints:
        return "more than one \".\"";
    case CompileProblem::PictureZAfterNine:
        return "a Z cannot follow a 9";
    case CompileProblem::PictureZAfterPoint:
        return "a 9 cannot follow a Z behind the \".\"";
    case CompileProblem::PictureDigits:
        return "more than 38 digits";
    case CompileProblem::PictureTooLong:
        return "too long for a screen item";
    case CompileProblem::RecordNoInteger:
        return "commas leave its record item no integer digit";
    case CompileProblem::RecordDigits:
        return "its record item gets more than 38 digits";
    default:
        return {};
    }
}

// Why a picture is shown as text, short enough for the line of the note.
std::string_view noteReason(CompileProblem p) {
    switch (p) {
    case CompileProblem::PictureSign:
        return "\"-\" only at the end";
    case CompileProblem::PicturePoints:
        return "one \".\" at most";
    case CompileProblem::PictureZAfterNine:
        return "no Z after a 9";
    case CompileProblem::PictureZAfterPoint:
        return "no 9 after a Z behind \".\"";
    case CompileProblem::PictureDigits:
        return "38 digits at most";
    // Also serves PictureTooLong, the reason checkPicture falls back on.
    default:
        return "too long for the screen";
    }
}

// The names of the generated modules that are no field's: the paragraphs, and the screen
// records of the classic dialect or the screen of the screen dialect.
std::vector<std::string> generatedNames(Dialect dialect) {
    // Write these in capitals: declareFixedNames enters them as they stand, while later names are
    // looked up in upper case.
    std::vector<std::string> names = {
        "P-0060-LOAD-TABLES",
        "P-0060-LOAD-TABLES-EXIT",
        "P-0080-MOVE-COMPARE",
        "P-0080-MOVE-COMPARE-EXIT",
        "P-2000-INITIALIZE-FILE-NAMES",
        "P-3000-MOVE-FILE-TO-DISPLAY",
        "P-4000-DISPLAY-SCREEN",
        "S-7000-ENTER-DATA",
        "P-7000-ENTER-DATA",
        "P-7000-ENTER-DATA-EXIT",
        "SKIP-KEY-FIELD",
    };
    if (dialect == Dialect::Screen) {
        names.emplace_back("FORM-SCREEN");
        const auto& check = numberCheckNames();
        names.insert(names.end(), check.begin(), check.end());
        return names;
    }
    // PRINT-01 to PRINT-20 are taken in the classic dialect only, so a clash with them is not
    // reported for the screen dialect.
    for (unsigned row = 1; row <= 20; ++row) names.push_back("PRINT-" + twoDigits(row));
    return names;
}

// Good for one run: the counters and the name map are not reset, and run() moves the warnings out.
// It keeps a reference to the CompileCheck and pointers to its fields, so that must outlive it.
class Checker {
public:
    explicit Checker(const CompileCheck& c)
        : c_(c), dialect_(generatedDialect(c.mode, c.dialect)) {}

    std::vector<CompileWarning> run() {
        // Counted ahead of all checks, because checkParameters compares the key field count with
        // the total before any field is visited.
        for (const SettledField& f : c_.fields)
            if (f.source.screenInput) ++inputCount_;
        const bool copylib = !c_.params.copylibName.blank();
        // Only the first input field counts, even when its preface is blank.
        for (const SettledField& f : c_.fields) {
            if (!f.source.screenInput) continue;
            recordPreface_ = std::string(trimmed(f.source.preface.view()));
            break;
        }

        // The order decides who is blamed: whatever is registered first keeps the name, so a field
        // that repeats a skeleton or parameter name gets the warning, not the other way round.
        declareFixedNames();
        checkParameters(copylib);
        for (const SettledField& f : c_.fields) checkField(f, copylib);
        for (const AttributeProblem& p : attributeProblems(c_.fields, dialect_))
            warn(CompileProblem::Attribute, where(p.field->item) + ": " + p.what,
                 p.field->item.rowNumber + 2, p.field->item.startColumn,
                 WarningSeverity::Attribute);
        // What cobc rejects first, then the attributes, then the notes.
        std::stable_sort(warnings_.begin(), warnings_.end(),
                         [](const CompileWarning& a, const CompileWarning& b) {
                             // Follows the order of the WarningSeverity values. The sort is
                             // stable, so warnings of the same severity stay in the order they
                             // were found.
                             return a.severity < b.severity;
                         });
        return std::move(warnings_);
    }

private:
    void warn(CompileProblem p, std::string text, int line = 0, int column = 0,
              WarningSeverity severity = WarningSeverity::Rejected) {
        // Cut to one screen line, so the important part of a message belongs at its start.
        if (text.size() > maxTextLength) text.resize(maxTextLength);
        warnings_.push_back({p, line, column, std::move(text), severity});
    }

    static std::string where(const FormItem& f) {
        return "Line " + std::to_string(f.rowNumber + 2) + " col " + std::to_string(f.startColumn);
    }

    static std::string lowerWhere(const FormItem& f) {
        std::string w = where(f);
        w[0] = 'l';
        return w;
    }

    void warnAt(const FormItem& f, CompileProblem p, const std::string& what) {
        warn(p, where(f) + ": " + what, f.rowNumber + 2, f.startColumn);
    }

    void declareFixedNames() {
        // emplace leaves an existing entry alone, so a name that is both in the skeleton and in
        // the generated code is described as the skeleton's.
        for (const std::string& name : c_.skeletonNames)
            declared_.emplace(upperWord(name), Origin{"a name of the skeleton", nullptr});
        for (const std::string& name : generatedNames(dialect_))
            declared_.emplace(name, Origin{"a name of the generated code", nullptr});
    }

    // Where a name was declared first: a description, or the field whose name it is.
    struct Origin {
        // A view and not a copy: the text must live as long as the map, as the string literals
        // passed here do.
        std::string_view what;
        // When set, it takes precedence over the description and the message gives the field's
        // position.
        const FormItem* field = nullptr;
    };

    // Registers a declared name; the description of an earlier declaration when it is taken.
    std::optional<std::string> declare(std::string_view name, Origin origin) {
        // The key is upper case, so "Custno" and "CUSTNO" clash. When the name is taken, the
        // iterator leads to the first declaration, which stays in the map.
        auto [it, added] = declared_.emplace(upperWord(name), origin);
        if (added) return std::nullopt;
        const Origin& first = it->second;
        return first.field ? "at " + lowerWhere(*first.field) : std::string(first.what);
    }

    // A parameter value that becomes a name of the program.
    bool checkParameterName(std::string_view label, std::string_view value, NamePlace place) {
        // Stops at the first fault, so a value raises one warning at most. Callers register the
        // name only on true, which keeps unusable names out of the map.
        const std::string shown = "\"" + std::string(value) + "\"";
        if (value.empty()) {
            warn(CompileProblem::NotAWord, std::string(label) + " is empty: not a COBOL word");
            return false;
        }
        if (!isCobolWord(value)) {
            warn(CompileProblem::NotAWord, std::string(label) + " " + shown + ": not a COBOL word");
            return false;
        }
        if (isReservedWord(value, place)) {
            // The value is known to be refused at this point, so if COBOL does not reserve it, it
            // must be one of the C names, which apply to the program name alone.
            const bool cName = !isCobolReservedWord(value, place);
            warn(CompileProblem::ReservedWord,
                 std::string(label) + " " + shown +
                     (cName ? ": a name the C code of the program declares"
                            : ": a reserved word of COBOL"));
            return false;
        }
        return true;
    }

    // label: "File name", "Record name" or "Key name"; description: the same in a sentence.
    void declareParameterName(std::string_view label, std::string_view description,
                              std::string_view value) {
        if (auto earlier = declare(value, Origin{description}))
            warn(CompileProblem::DeclaredTwice,
                 std::string(label) + " \"" + std::string(value) + "\": also " + *earlier);
    }

    void checkParameters(bool copylib) {
        const GenerationParameters& p = c_.params;
        // The FD takes the file name up to its first space, SELECT takes all eight places.
        const std::string_view file = rightTrimmed(p.dataFileName.view());
        // Only trailing spaces are cut, so a file name with a space in front or in the middle
        // fails as a word.
        if (checkParameterName("File name", file, NamePlace::File))
            declareParameterName("File name", "the file name", file);
        // Checked as a word but not registered, so it is not compared with the other names.
        checkParameterName("Program name", trimmed(p.programBaseName.view()), NamePlace::Program);

        if (inputCount_ == 0) {
            warn(CompileProblem::NoInputField,
                 "No input field: the program's record needs at least one");
        } else {
            // One character, so 1 to 9 is the most it can say. With 3 input fields "4" is refused;
            // with 12 of them any digit from 1 to 9 passes.
            const char k = p.keyFieldCount.data[0];
            if (k < '1' || k > '9' || k - '0' > inputCount_)
                warn(CompileProblem::KeyFieldCount,
                     "Key field count \"" + std::string(1, k) + "\": " +
                         (inputCount_ == 1
                              ? std::string("the key can only be the one input field")
                              : "the key takes 1 to " + std::to_string(std::min(inputCount_, 9)) +
                                    " of the input fields"));
        }

        const std::string_view record = trimmed(p.recordName.view());
        const std::string_view key = trimmed(p.keyName.view());
        if (copylib) {
            // The copylib module declares them; they only have to be usable names.
            if (checkParameterName("Record name", record, NamePlace::Data))
                declareParameterName("Record name", "the record name", record);
            if (checkParameterName("Key name", key, NamePlace::Data))
                declareParameterName("Key name", "the key name", key);
            // The checks below concern the record layout the generator writes itself, which a
            // copylib replaces.
            return;
        }
        if (p.fdInCopylib.view() != "N")
            warn(CompileProblem::NoFileDescription, "FD in copylib \"" +
                                                        std::string(p.fdInCopylib.view()) +
                                                        "\" but no copylib: the file has no FD");
        // Without an input field there is no preface to derive names from, and the missing field
        // has been reported above.
        if (inputCount_ == 0) return;
        // The record layout declares the record and its key group from the first input
        // field's preface; the skeleton's statements name them from the parameters.
        const std::string recordItem = recordPreface_ + "REC";
        const std::string keyItem = recordPreface_ + "KEY";
        bool otherNames = false;
        if (checkParameterName("Record name", recordItem, NamePlace::Data)) {
            declareParameterName("Record name", "the record name", recordItem);
            // Compared without regard to case. The parameter's own spelling is only checked
            // against the derived name, which has already passed as a word.
            if (upperWord(record) != upperWord(recordItem)) {
                warn(CompileProblem::RecordNameUndeclared,
                     "Record name \"" + std::string(record) + "\": the record is " + recordItem);
                otherNames = true;
            }
        }
        // Any flag but K means no key group is written, so there is no key name to check or
        // register.
        if (p.keyGroupFlag.view() != "K") {
            warn(CompileProblem::RecordNameUndeclared, "Key group flag \"" +
                                                           std::string(p.keyGroupFlag.view()) +
                                                           "\": the record gets no key group");
        } else if (checkParameterName("Key name", keyItem, NamePlace::Data)) {
            declareParameterName("Key name", "the key name", keyItem);
            if (upperWord(key) != upperWord(keyItem)) {
                warn(CompileProblem::RecordNameUndeclared,
                     "Key name \"" + std::string(key) + "\": the key group is " + keyItem);
                otherNames = true;
            }
        }
        // The record is named from the preface its fields keep in their own records, which a
        // new answer to the preface question does not change (E derives the names from it).
        if (otherNames && !recordPreface_.empty())
            warn(CompileProblem::RecordNameUndeclared, "Fields have preface " + recordPreface_ +
                                                           ": F9 at each field's name, or answer " +
                                                           recordPreface_ + " in E");
    }

    // Checks one generated name of a field; false when it has a problem (then warned). The
    // screen dialect's screen items enter the record items, where more words are reserved.
    bool checkFieldName(const SettledField& f, const std::string& name, bool declares,
                        bool entered = false) {
        if (!isCobolWord(name)) {
            warnAt(f.item, CompileProblem::NotAWord, name + " is not a COBOL word");
            return false;
        }
        if (isReservedWord(name, NamePlace::Data) ||
            (entered && dialect_ == Dialect::Screen && isReservedWord(name, NamePlace::Screen))) {
            warnAt(f.item, CompileProblem::ReservedWord, name + " is a reserved word");
            return false;
        }
        // A name that only refers to a copylib item may occur more than once, so it is neither
        // registered nor held against earlier ones.
        if (!declares) return true;
        if (auto earlier = declare(name, Origin{{}, &f.item})) {
            warnAt(f.item, CompileProblem::DeclaredTwice, name + " is also " + *earlier);
            return false;
        }
        return true;
    }

    // Goes through the names derived from one field and returns at the first bad one, so a single
    // poor field name does not raise a warning for each name built from it.
    void checkNames(const SettledField& f, bool copylib) {
        const std::string_view stored = f.source.fieldName.view();
        const std::string field(trimmed(stored));
        const std::string preface(trimmed(f.source.preface.view()));
        // True when the generator declares the record item itself, which brings a stricter rule
        // for spaces and a check for duplicates.
        const bool recordItem = f.source.screenInput && !copylib;
        if (field.empty()) {
            warnAt(f.item, CompileProblem::NotAWord,
                   "the field name is empty or starts with a space");
            return;
        }
        if (recordItem && rightTrimmed(stored).size() != field.size()) {
            // The record layout writes the name at its full width.
            warnAt(f.item, CompileProblem::NotAWord,
                   "field name \"" + std::string(rightTrimmed(stored)) + "\" holds a space");
            return;
        }
        // Fields that are only displayed get this name too, so it is checked before they leave the
        // method.
        if (!checkFieldName(f, "PR-" + field, true)) return;
        if (!f.source.screenInput) return;
        if (dialect_ == Dialect::Screen && f.item.kind == ItemKind::Numeric) {
            // The text the number is typed into and the item its value is edited into.
            if (!checkFieldName(f, enteredTextName(f.source), true)) return;
            if (!checkFieldName(f, editedValueName(f.source), true)) return;
        }
        // The third input field, CITY, gives P-7003-ENTER-CITY. The fixed part takes 13
        // characters, so a field name longer than 18 goes over the 31 a COBOL word may have.
        // inputOrdinal_ must already count this field.
        const std::string counter = twoDigits(static_cast<unsigned>(inputOrdinal_));
        if (!checkFieldName(f, "P-70" + counter + "-ENTER-" + field, true)) return;
        if (recordItem) {
            checkFieldName(f, preface + field, true, true);
        } else {
            // Refers to an item of the copylib module's record.
            checkFieldName(f, preface + std::string(trimmed(f.source.dataName.view())), false,
                           true);
        }
    }

    void checkField(const SettledField& f, bool copylib) {
        // Raised before checkNames, which builds the name of the accept paragraph from it.
        if (f.source.screenInput) ++inputOrdinal_;
        // Tested for equality, so only the 100th input field is reported and not each one after
        // it.
        if (f.source.screenInput && inputOrdinal_ == maxInputFields + 1)
            warnAt(f.item, CompileProblem::TooManyInputFields,
                   "the 100th input field: the program takes 99 at most");
        if (f.item.kind == ItemKind::Numeric) checkPicture(f, copylib);
        checkNames(f, copylib);
    }

    void checkPicture(const SettledField& f, bool copylib) {
        const std::string shown = quotedForMessage(f.item.text);
        if (dialect_ == Dialect::Screen) {
            // The screen shows a picture it cannot take as text, so only the record item,
            // which both dialects share, can fail.
            const ScreenPicture screen = screenPicture(f.item);
            if (screen.alphanumeric) {
                // Asks about the picture as typed. When that has no fault of its own, length is
                // taken as the reason it is shown as text.
                const CompileProblem why =
                    pictureProblem(f.item.text).value_or(CompileProblem::PictureTooLong);
                warn(why,
                     where(f.item) + ": " + shown + " is shown as text " + screen.text + " (" +
                         std::string(noteReason(why)) + ")",
                     f.item.rowNumber + 2, f.item.startColumn, WarningSeverity::Note);
            }
        } else if (auto p = pictureProblem(writtenPicture(f.item))) {
            // Returns here so that one faulty picture is not reported a second time through its
            // record item.
            warnAt(f.item, *p, shown + ": " + problemText(*p));
            return;
        }
        if (f.source.screenInput && !copylib) {
            // Only an input field without a copylib has a record item written from its picture.
            if (auto r = recordItemProblem(f.item)) {
                warnAt(f.item, *r, shown + ": " + problemText(*r));
            } else if (dialect_ == Dialect::Classic) {
                // Reached only when the record item is in order: a note on how a number is entered
                // is of no use for one the compiler rejects.
                if (auto note = classicEntryNote(f.item))
                    warn(CompileProblem::ClassicEntry, where(f.item) + ": " + *note,
                         f.item.rowNumber + 2, f.item.startColumn, WarningSeverity::Note);
            }
        }
    }

    const CompileCheck& c_;
    Dialect dialect_;
    int inputCount_ = 0;
    int inputOrdinal_ = 0;
    std::string recordPreface_;
    // Keys are in upper case; an entry is not replaced once made.
    std::unordered_map<std::string, Origin> declared_;
    std::vector<CompileWarning> warnings_;
};

} // namespace

std::vector<CompileWarning> checkCompile(const CompileCheck& check) {
    return Checker(check).run();
}

// Sums up the warnings in rest, which are the ones not shown singly. An empty rest still gives a
// line, with 0 as its count.
std::string moreWarningsLine(std::span<const CompileWarning> rest) {
    const auto rejected = std::count_if(rest.begin(), rest.end(),
                                        [](const CompileWarning& w) { return w.rejected(); });
    const auto attributes = std::count_if(rest.begin(), rest.end(), [](const CompileWarning& w) {
        return w.severity == WarningSeverity::Attribute;
    });
    // Whatever is neither rejected nor about an attribute counts as a note: of 5 warnings with 2
    // rejected and 1 attribute, 2 are notes. The cast keeps the subtraction signed, like the
    // results of count_if.
    const auto notes = static_cast<std::ptrdiff_t>(rest.size()) - rejected - attributes;
    // The notes of one generation are of one kind: fields shown as text in the screen
    // dialect, numbers the classic entry cannot take in the classic one.
    const bool entryNotes = std::any_of(rest.begin(), rest.end(), [](const CompileWarning& w) {
        return w.problem == CompileProblem::ClassicEntry;
    });
    const std::string noted =
        entryNotes ? " numbers the screen dialect takes" : " fields shown as text";
    const std::string more = "... and " + std::to_string(rest.size()) + " more";
    if (attributes > 0)
        return more + ": " + std::to_string(rejected) + " problems the compiler will reject, " +
               std::to_string(attributes) + " of attributes, " + std::to_string(notes) +
               " fields shown as text";
    // No attribute warnings from here on, so without notes everything left is rejected and one
    // number will do: "... and 3 more problems the compiler will reject".
    if (notes == 0) return more + " problems the compiler will reject";
    // Only notes are left, so the total is their number: "... and 4 more fields shown as text".
    if (rejected == 0) return more + noted;
    return more + ": " + std::to_string(rejected) + " problems the compiler will reject, " +
           std::to_string(notes) + noted;
}

} // namespace korvante
