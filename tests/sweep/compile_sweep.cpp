// The compile sweep: random forms, painted as users paint them and named along both naming
// paths (some with a copylib module, whose copybook is written as --write-copybook writes it,
// now and then with a line left out or not at all; half of them with random field attributes,
// sound or not, quotes in their texts), each generated in process in each dialect into
// a directory of its own with the dialect's sample skeleton, checked for warnings and compiled with
// cobc -x. It fails, in either dialect, when a form without a warning of what cobc rejects does not
// compile (notes of fields shown as text do not count), or when a kind of such a warning is never
// given to a form that cobc rejects.
//
//   compile_sweep --seed S --count N [--dialect classic|screen|both] [--jobs J] [--keep DIR]
//                 [--verbose]
//
// Form n is made from seed n alone, so a failing form is made again by --seed n --count 1.
// Exit status 0 passed, 1 failed, 77 cobc is not installed (the test is skipped).

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/field_attributes.h"
#include "core/generation_parameters.h"
#include "generator/compile_checks.h"
#include "generator/copybook_check.h"
#include "generator/copybook_writer.h"
#include "generator/generation_driver.h"
#include "generator/program_builder.h"
#include "library/field_record.h"
#include "support/cobc.h"
#include "support/seeded_random.h"

namespace korvante {
namespace {

namespace fs = std::filesystem;

class Random : public test_support::SeededRandom {
public:
    explicit Random(std::uint64_t seed) : SeededRandom(seed, 0x5851F42D4C957F2DULL) {}
};

const std::vector<std::string> labels = {
    "Name",
    "Customer No",
    "Customer Name",
    "Address",
    "Town",
    "Zip",
    "Date",
    "Amount:",
    "Qty",
    "Price",
    "Total",
    "Tel.",
    "E-mail",
    "A/C",
    "No.",
    "Balance",
    "Rate %",
    "Discount",
    "Sales",
    "Code",
    "Status",
    "Remarks",
    "(optional)",
    "Page",
    "of",
    "Item #",
    "Ref-No",
    "Valid?",
    "O'Brien",
    "\"Quoted\"",
    "Say \"it's\"",
    "9th",
    "Zone",
    "X-ray",
    "Xmas",
    "Name:XXXX",
    "99XX",
    "XXXX-",
    "AXXX",
    "Z-axis",
    "Year 2000",
    "*",
    "->",
    "[ ]",
    "Ok",
    "Yes/No",
    "ZIP/Postal",
    "#1",
    "$",
};

const std::vector<std::string> goodPictures = {
    "999999",     "ZZZZ.ZZ-", "ZZZ,ZZ9.99-", "99.999",    "9999",       "ZZZ9-",    "ZZZZ9.99",
    "9999999999", "Z.99",     "9,999",       "99/99/99",  "ZZ,ZZZ,ZZ9", "9.99-",    "Z",
    "9",          "ZZ9",      "999.99",      "ZZZZZZZ9-", "99-",        "Z,ZZZ.ZZ", "ZZ.ZZ",
};

const std::vector<std::string> oddPictures = {
    "99-99", "9.9.9", "9Z",   "9--.9", "9.,", "9.9,", "9.Z",  "ZZ.Z9", "99.ZZ", "Z-9",
    "9-9-9", "9..",   "Z.Z.", "9,-",   "9,,", "Z9Z",  "99--", "9-.9",  "9.-",   "Z.,Z",
};

// Names as users give them, and names the compiler rejects or that clash.
const std::vector<std::string> formNames = {"CUST", "ORDERS", "INV2",  "STOCK", "EMP",  "PAYROL",
                                            "A",    "X1",     "SALES", "TEST",  "cust", "Z9",
                                            "DISK", "PRINT",  "WS",    "ITEM01"};
const std::vector<std::string> oddFormNames = {"INPUT",  "DATA", "FILE", "SCREEN", "STATUS",
                                               "CU.ST",  "99",   "A-",   "my frm", "KEY",
                                               "RECORD", "COPY", "X Y",  "VALUE",  "-A"};

const std::vector<std::string> fieldNames = {"CUST-NO",
                                             "CUST-NAME",
                                             "SALES",
                                             "AMOUNT",
                                             "DATE-DUE",
                                             "QTY",
                                             "PRICE",
                                             "TOTAL",
                                             "NAME",
                                             "ADDR-1",
                                             "ADDR-2",
                                             "ZIP-CODE",
                                             "TEL",
                                             "lower-nm",
                                             "BALANCE-OUTSTANDING",
                                             "DISCOUNT-RATE-PCT",
                                             "X",
                                             "N01-01",
                                             "C02-01",
                                             "ITEM (01)",
                                             "99",
                                             "-AMT",
                                             "ORDER-DATE",
                                             "E-MAIL",
                                             "REMARKS-LINE-1"};
const std::vector<std::string> oddFieldNames = {
    "STATUS",  "KEY",        "REC", "FILLER", "VALUE", "MY NAME", "AMT-",  "A.B",  "a_b", "ZERO",
    "CRT-KEY", "ENTER-DATA", "TAB", "1-2",    "PR-X",  "SPACE",   " LEAD", "DATE", "GRID"};

const std::vector<std::string> prefaces = {"CM-", "CUST-", "WS-", "A",     "ABCDEFGH-",
                                           "IN-", "X-",    "my-", "NAME-", "ORD"};
const std::vector<std::string> oddPrefaces = {"", "P-", "HIGH-", "9-", "FILE-", "a b-", "-"};

const std::vector<std::string> fileNames = {"CUST",   "CUSTF", "ORDERS", "MASTER",
                                            "C-FILE", "custf", "F1",     "ITEMS"};
const std::vector<std::string> oddFileNames = {"INPUT", "FILE", "DATA", "9",
                                               "CU ST", "KEY",  "A-",   "STATUS"};

const std::vector<std::string> copylibNames = {"CUSTREC", "custcpy",  "ORDREC",
                                               "R1",      "CUST-CPY", "ITEMS"};

const std::vector<std::string> programNames = {"CUSTUPD.CBL", "PROG",      "ORDUPD",
                                               "P.COB",       "UPDATE1.C", "LONGNAME9"};
const std::vector<std::string> oddProgramNames = {"",      "99",  "MY PROG", "FUNCTION.X",
                                                  "INPUT", "PIC", "A-B-.CBL"};

// A picture made of the picture characters, starting with 9 or Z.
std::string randomPicture(Random& r, int maxLength) {
    static const std::string chars = "9999ZZZ..,,-";
    std::string p(1, r.chance(50) ? '9' : 'Z');
    const int length = r.between(1, maxLength);
    while (static_cast<int>(p.size()) < length) p += chars[static_cast<std::size_t>(r.below(12))];
    return p;
}

// How often a form holds what the compiler rejects: most forms are painted with care, some
// carelessly, a few at random.
struct Care {
    int odd; // percent of fields with an odd picture or name
};

std::string fieldText(Random& r, int room, Care care) {
    if (r.chance(45))
        return std::string(static_cast<std::size_t>(r.between(1, std::min(room, 45))), 'X');
    if (r.chance(care.odd)) {
        switch (r.below(3)) {
        case 0:
            return r.pick(oddPictures);
        case 1:
            return randomPicture(r, 12);
        default:
            return std::string(static_cast<std::size_t>(r.between(39, 45)), '9');
        }
    }
    switch (r.below(8)) {
    case 0:
        // A long picture, up to column 80 and past it.
        return r.chance(50) ? std::string(static_cast<std::size_t>(r.between(20, 38)), '9')
                            : std::string("ZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9.99-")
                                  .substr(0, static_cast<std::size_t>(r.between(30, 42)));
    case 1:
        // A picture as the scan takes it, whatever it looks like: checked, not rigged.
        return randomPicture(r, 5);
    default:
        return r.pick(goodPictures);
    }
}

// One row of the form: labels and fields in turn, or a dense run of small fields, or a rule.
std::string randomRow(Random& r, Care care) {
    std::string row;
    const int style = r.below(12);
    if (style == 0)
        return std::string(static_cast<std::size_t>(r.between(10, 80)), r.chance(50) ? '-' : '=');
    if (style == 1) {
        // Dense: small fields one space apart.
        const std::string field = r.pick(std::vector<std::string>{"XX", "X", "9", "99", "Z9"});
        row = " ";
        while (row.size() + field.size() + 1 < 80) row += field + " ";
        return row;
    }
    row.append(static_cast<std::size_t>(r.between(0, 3)), ' ');
    while (row.size() < 78) {
        const int room = 80 - static_cast<int>(row.size());
        std::string piece = r.chance(45) ? r.pick(labels) : fieldText(r, room, care);
        if (static_cast<int>(piece.size()) > room) piece.resize(static_cast<std::size_t>(room));
        row += piece;
        if (r.chance(10))
            row += "/";
        else
            row.append(static_cast<std::size_t>(r.between(1, r.chance(30) ? 12 : 3)), ' ');
        if (r.chance(12)) break;
    }
    return row.substr(0, 80);
}

struct SweepForm {
    std::array<std::string, 20> rows;
    std::string description; // naming path and parameters, for the report
    GenerationParameters params;
    std::vector<std::string> names; // per field; empty: the default name
    std::vector<bool> inputs;
    std::vector<std::string> prefaces; // per field; empty: the working preface
    // With a copylib module: the copybook in the program's directory as --write-copybook
    // writes it, with one of its lines left out, or none.
    enum class Copybook {
        None,
        Written,
        LineLeftOut,
        Missing
    } copybook = Copybook::None;
    int leftOut = 0; // the line left out, counted from 0
};

// The parameters a new form gets with default names: its three parameter records as created.
GenerationParameters defaultParameters(const std::string& form) {
    const FormName name(form);
    const FileParamRecord file = FileParamRecord::creationValues(name);
    const ProgramParamRecord program = ProgramParamRecord::creationValues(name);
    GenerationParameters p;
    p.dataFileName = file.dataFileName;
    p.keyGroupFlag = file.keyGroupFlag;
    p.keyFieldCount = file.keyFieldCount;
    p.recordName = file.recordName;
    p.workingPreface.assign(program.preface.str() + " ");
    deriveTrimmedPreface(p);
    p.sourceProgramName = program.sourceProgramName;
    deriveProgramName(p);
    const CopylibParamRecord copylib = CopylibParamRecord::creationValues(p.workingPreface.view());
    p.copylibName = copylib.copylibName;
    p.fdInCopylib = copylib.fdInCopylib;
    p.keyName = copylib.keyName;
    return p;
}

SweepForm randomForm(std::uint64_t seed) {
    Random r(seed);
    SweepForm f;
    const int level = r.below(10);
    const Care care{level < 6 ? 0 : level < 9 ? 3 : 25};
    for (auto& row : f.rows) row.clear();
    const int filled = r.chance(10) ? 20 : r.between(1, 8);
    for (int i = 0; i < filled; ++i)
        f.rows[static_cast<std::size_t>(r.below(20))] = randomRow(r, care);

    std::string form = r.chance(care.odd + 5) ? r.pick(oddFormNames) : r.pick(formNames);
    form = form.substr(0, 6);
    f.params = defaultParameters(form);
    const int path = r.below(20);
    std::ostringstream d;
    if (path < 9) {
        d << "D, form " << form;
    } else if (path < 10) {
        // D over the parameter records of an older library, which derived other names.
        d << "D with older records, form " << form;
        f.params.recordName.assign(std::string(trimmed(form)) + "REC");
        f.params.keyName.assign(std::string(trimmed(f.params.workingPreface.view())) + "-KEY");
        f.params.fdInCopylib.assign("Y");
    } else if (path < 14) {
        // E with Enter at every question: the dialog's derivations over the stored values,
        // some fields answered N (not entered on the screen).
        d << "E defaults, form " << form;
        deriveTrimmedPreface(f.params);
        deriveNoCopylibNames(f.params);
        deriveProgramName(f.params);
        for (int i = 0; i < 140; ++i) f.inputs.push_back(!r.chance(8));
    } else {
        // E with entered answers.
        GenerationParameters& p = f.params;
        const auto name = [&](const std::vector<std::string>& usual,
                              const std::vector<std::string>& odd) {
            return r.chance(care.odd + 2) ? r.pick(odd) : r.pick(usual);
        };
        p.dataFileName.assign(r.chance(30) ? form : name(fileNames, oddFileNames));
        p.workingPreface.assign(name(prefaces, oddPrefaces));
        deriveTrimmedPreface(p);
        deriveNoCopylibNames(p);
        const int keys = r.chance(care.odd + 2) ? r.below(10) : r.between(1, 2);
        p.keyFieldCount.assign(std::string(1, static_cast<char>('0' + keys)));
        p.sourceProgramName.assign(r.chance(30) ? form : name(programNames, oddProgramNames));
        deriveProgramName(p);
        d << "E entered, form " << form << ", file \"" << p.dataFileName.str() << "\", preface \""
          << p.workingPreface.str() << "\", keys " << p.keyFieldCount.str() << ", program \""
          << p.sourceProgramName.str() << "\"";
        const int named = r.between(0, 100);
        std::vector<std::string> unused = fieldNames;
        for (int i = 0; i < 140; ++i) {
            std::string fieldName;
            if (r.chance(care.odd)) {
                fieldName = r.pick(oddFieldNames);
            } else if (r.below(100) < named && !unused.empty()) {
                // Each usual name once, as a careful user names the fields.
                const auto at = unused.begin() + r.below(static_cast<int>(unused.size()));
                fieldName = *at;
                unused.erase(at);
            }
            f.names.push_back(fieldName);
            f.inputs.push_back(!r.chance(8));
            // F9 at a field's name: another preface from that field on.
            f.prefaces.push_back(r.chance(care.odd / 3 + 1) ? name(prefaces, oddPrefaces)
                                                            : std::string{});
        }
    }
    if (path >= 14 && r.chance(35)) {
        // E with a copylib module named: the FD answer, and the record and key names as typed,
        // mostly those the record declares.
        GenerationParameters& p = f.params;
        p.copylibName.assign(r.pick(copylibNames));
        p.fdInCopylib.assign(r.chance(50) ? "Y" : "N");
        const std::string preface(trimmed(p.workingPreface.view()));
        p.recordName.assign(r.chance(90) ? preface + "REC" : preface + "RECORD");
        p.keyName.assign(r.chance(90) ? preface + "KEY" : "KEY-" + preface);
        const int copybook = r.below(100);
        f.copybook = copybook < 80   ? SweepForm::Copybook::Written
                     : copybook < 92 ? SweepForm::Copybook::LineLeftOut
                                     : SweepForm::Copybook::Missing;
        f.leftOut = r.below(8);
        d << ", copylib \"" << p.copylibName.str() << "\", FD included " << p.fdInCopylib.str()
          << ", record \"" << p.recordName.str() << "\", key \"" << p.keyName.str()
          << "\", copybook "
          << (f.copybook == SweepForm::Copybook::Written ? "written"
              : f.copybook == SweepForm::Copybook::LineLeftOut
                  ? "without line " + std::to_string(f.leftOut + 1)
                  : "missing");
    }
    f.description = d.str();
    return f;
}

// Texts of help lines, messages, values and defaults: plain, with quotes of either kind or both,
// as long as they may be, all blanks.
const std::vector<std::string> attributeTexts = {
    "A",
    "PARIS",
    "NEW YORK",
    "It's \"quoted\"",
    "say \"no\"",
    "o'clock",
    "'",
    "\"",
    "  ",
    std::string(kMaxAttributeText, 'W'),
    std::string(kMaxAttributeText - 1, '"') + "'",
    "Type the customer's number as it stands on the letter, \"C\" and six digits"};
const std::vector<std::string> attributeNumbers = {
    "0", "1", "-1", "10", "500", "-100.5", "0.01", "999999999999999999", "12.345", "99"};

// Attributes as a user may set them in the painter's dialog, sound or not; none on most fields.
FieldAttributes randomAttributes(Random& r) {
    FieldAttributes a;
    if (r.chance(55)) return a;
    if (r.chance(30)) a.foreground = r.chance(90) ? r.below(8) : r.between(8, kMaxColourNumber);
    if (r.chance(20)) a.background = r.below(8);
    a.highlight = r.chance(20);
    a.lowlight = r.chance(12);
    a.reverse = r.chance(10);
    a.blink = r.chance(10);
    a.underline = r.chance(10);
    a.required = r.chance(25);
    a.full = r.chance(12);
    a.uppercase = r.chance(20);
    a.secure = r.chance(10);
    if (r.chance(20)) a.minimum = r.pick(attributeNumbers);
    if (r.chance(20)) a.maximum = r.pick(attributeNumbers);
    if (r.chance(20))
        for (int i = r.between(1, 4); i > 0; --i) a.values.push_back(r.pick(attributeTexts));
    if (r.chance(15)) a.message = r.pick(attributeTexts);
    if (r.chance(25)) a.help = r.pick(attributeTexts);
    if (r.chance(15))
        a.defaultValue = r.chance(50) ? r.pick(attributeNumbers) : r.pick(attributeTexts);
    // The text form keeps what it can read back: a text of blanks alone is no value.
    AttributesParse back = parseAttributes(formatAttributes(a));
    return back.ok() ? back.attributes : FieldAttributes{};
}

// Settles the fields as the field source dialog would with these answers, with random
// attributes on some forms (from a generator of their own, so that the forms are those of the
// sweep without them).
struct SweepSource : FieldSourceProvider {
    const SweepForm& form;
    std::string preface;
    std::size_t n = 0;
    Random attributes;
    bool withAttributes;
    SweepSource(const SweepForm& f, std::uint64_t seed)
        : form(f), preface(f.params.workingPreface.view()), attributes(seed ^ 0xA77215ULL),
          withAttributes(attributes.chance(50)) {}
    Settlement settle(const FormItem& field, FieldSource& source) override {
        const std::size_t i = n++;
        if (i < form.prefaces.size() && !form.prefaces[i].empty()) preface = form.prefaces[i];
        const std::string name = i < form.names.size() && !form.names[i].empty()
                                     ? form.names[i]
                                     : field.defaultName().str();
        const bool input = i >= form.inputs.size() || form.inputs[i];
        source = prepareNames(name, preface, input, !form.params.copylibName.blank());
        if (withAttributes) source.attributes = randomAttributes(attributes);
        return Settlement::Settled;
    }
};

struct FormResult {
    std::uint64_t seed = 0;
    Dialect dialect = Dialect::Classic;
    std::vector<CompileWarning> warnings;
    bool built = false;
    std::string buildMessage;
    bool compiled = false;
    std::string log;
    fs::path dir;
    bool copylib = false;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

FormResult runForm(std::uint64_t seed, Dialect dialect, const fs::path& base) {
    FormResult o;
    o.seed = seed;
    o.dialect = dialect;
    o.dir = base / ("form-" + std::to_string(seed) + "-" + std::string(dialectName(dialect)));
    fs::remove_all(o.dir);
    fs::create_directories(o.dir);
    const std::string skeleton(skeletonFileName(dialect));
    fs::copy_file(fs::path(KORVANTE_SOURCE_DIR) / "skeletons" / skeleton, o.dir / skeleton);
    const SweepForm form = randomForm(seed);
    {
        std::ofstream out(o.dir / "form.txt");
        out << form.description << "\n";
        for (const auto& row : form.rows) out << row << "\n";
    }
    FormText text;
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = form.rows[i];
    GenerationParameters params = form.params;
    o.copylib = !params.copylibName.blank();
    SweepSource source(form, seed);
    RecordingSource settled(source);
    {
        ModuleFiles files(o.dir.string(), dialect);
        const GenerationEnd end =
            generateModules(text, ScreenMode::Screen, params, settled, files, dialect);
        const std::vector<FileResult> failures = files.close();
        if (!failures.empty()) o.buildMessage = failures.front().text();
        if (end != GenerationEnd::Complete) o.buildMessage = "the generation did not complete";
    }
    {
        std::ofstream out(o.dir / "form.txt", std::ios::app);
        for (const SettledField& f : settled.fields()) {
            if (f.source.attributes.empty()) continue;
            out << "line " << f.item.rowNumber << " col " << f.item.startColumn << ":";
            for (const AttributeLine& l : attributeLines(f.source.attributes))
                out << " " << l.name << "=" << l.value << ";";
            out << "\n";
        }
    }
    if (form.copybook == SweepForm::Copybook::Written ||
        form.copybook == SweepForm::Copybook::LineLeftOut) {
        std::string copybook = copybookText(settled.fields(), params);
        if (form.copybook == SweepForm::Copybook::LineLeftOut) {
            std::size_t at = 0;
            for (int line = 0; line < form.leftOut && at < copybook.size(); ++line)
                at = copybook.find('\n', at) + 1;
            if (at < copybook.size()) copybook.erase(at, copybook.find('\n', at) + 1 - at);
        }
        std::ofstream(o.dir / copybookFileName(params), std::ios::binary) << copybook;
    }
    const std::vector<std::string> skeletonWords = readSkeletonNames(o.dir.string(), dialect);
    o.warnings = checkCompileAt(
        {ScreenMode::Screen, params, settled.fields(), skeletonWords, dialect}, o.dir.string());
    if (o.buildMessage.empty()) {
        const ProgramBuild build = buildProgram(params, o.dir.string(), dialect);
        o.built = build.result == ProgramBuild::Result::Built;
        o.buildMessage = build.message();
    }
    if (!o.built) return o;
    const std::string command =
        "cd '" + o.dir.string() + "' && cobc -x FORMOUT9.COB >cobc.log 2>&1";
    const int status = std::system(command.c_str());
    o.compiled = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!o.compiled) o.log = readAll(o.dir / "cobc.log");
    return o;
}

const char* kindName(CompileProblem p) {
    switch (p) {
    case CompileProblem::PictureSign:
        return "picture sign";
    case CompileProblem::PicturePoints:
        return "picture points";
    case CompileProblem::PictureZAfterNine:
        return "picture Z after 9";
    case CompileProblem::PictureZAfterPoint:
        return "picture Z after point";
    case CompileProblem::PictureDigits:
        return "picture digits";
    case CompileProblem::PictureTooLong:
        return "picture too long";
    case CompileProblem::ClassicEntry:
        return "classic entry";
    case CompileProblem::RecordNoInteger:
        return "record no integer";
    case CompileProblem::RecordDigits:
        return "record digits";
    case CompileProblem::TooManyInputFields:
        return "too many input fields";
    case CompileProblem::NoInputField:
        return "no input field";
    case CompileProblem::KeyFieldCount:
        return "key field count";
    case CompileProblem::RecordNameUndeclared:
        return "record name undeclared";
    case CompileProblem::NoFileDescription:
        return "no file description";
    case CompileProblem::CopybookMissing:
        return "copybook missing";
    case CompileProblem::CopybookUndeclared:
        return "copybook undeclared";
    case CompileProblem::CopybookFileEntry:
        return "copybook file entry";
    case CompileProblem::CopybookFixedFormat:
        return "copybook fixed format";
    case CompileProblem::NotAWord:
        return "not a word";
    case CompileProblem::ReservedWord:
        return "reserved word";
    case CompileProblem::DeclaredTwice:
        return "declared twice";
    case CompileProblem::Attribute:
        return "attribute";
    }
    return "?";
}

void printForm(std::ostream& out, const FormResult& o) {
    out << "form " << o.seed << ", " << dialectName(o.dialect) << " (" << o.dir.string() << ")\n"
        << readAll(o.dir / "form.txt");
    for (const auto& w : o.warnings)
        out << (w.rejected() ? "  warning: " : "  note: ") << w.text << "\n";
    if (!o.built) out << "  not built: " << o.buildMessage << "\n";
    std::istringstream log(o.log);
    std::string line;
    for (int n = 0; n < 8 && std::getline(log, line);)
        if (line.find("error") != std::string::npos) {
            out << "  cobc: " << line << "\n";
            ++n;
        }
}

// What the forms of one dialect gave; the number of failures it adds to the sweep's.
int report(Dialect dialect, const std::vector<FormResult>& outcomes, bool verbose) {
    int compiled = 0, warned = 0, warnedRejected = 0, noted = 0, failures = 0;
    int copylib = 0, copylibClean = 0; // forms with a copylib; of them without a warning
    std::map<CompileProblem, std::pair<int, int>> kinds; // forms with the kind: all, rejected
    std::map<CompileProblem, int> notes;                 // forms with a note of the kind
    std::vector<const FormResult*> bad, falseAlarms;
    for (const FormResult& o : outcomes) {
        if (o.dialect != dialect) continue;
        if (o.compiled) ++compiled;
        if (o.copylib) ++copylib;
        if (!o.built) {
            // Building fails only on a file failure, never for a form's content.
            ++failures;
            bad.push_back(&o);
            continue;
        }
        std::vector<CompileProblem> seen, seenNotes;
        for (const auto& w : o.warnings) {
            auto& list = w.rejected() ? seen : seenNotes;
            if (std::find(list.begin(), list.end(), w.problem) == list.end())
                list.push_back(w.problem);
        }
        for (CompileProblem p : seenNotes) ++notes[p];
        if (!seenNotes.empty() && seen.empty()) ++noted;
        if (seen.empty()) {
            if (o.copylib) ++copylibClean;
            if (!o.compiled) {
                ++failures;
                bad.push_back(&o);
            }
            continue;
        }
        ++warned;
        if (!o.compiled) ++warnedRejected;
        if (o.compiled) falseAlarms.push_back(&o);
        for (CompileProblem p : seen) {
            ++kinds[p].first;
            if (!o.compiled) ++kinds[p].second;
        }
    }
    for (const auto& [kind, counts] : kinds)
        if (counts.second == 0) ++failures;

    for (const FormResult* o : bad) {
        std::cout << (o->built ? "COMPILE FAILURE WITHOUT A WARNING: " : "NOT BUILT: ");
        printForm(std::cout, *o);
    }
    for (const FormResult* o : falseAlarms)
        if (verbose) {
            std::cout << "warned, yet compiled: ";
            printForm(std::cout, *o);
        }

    const auto forms = std::count_if(outcomes.begin(), outcomes.end(),
                                     [&](const FormResult& o) { return o.dialect == dialect; });
    std::cout << "  " << dialectName(dialect) << ": " << forms << " forms, " << compiled
              << " compiled; " << warned << " with warnings, " << warnedRejected
              << " of them rejected by cobc";
    if (dialect == Dialect::Screen) std::cout << "; " << noted << " with notes only";
    std::cout << "\n    with a copylib: " << copylib << " forms, " << copylibClean
              << " of them without a warning\n";
    for (const auto& [kind, counts] : kinds)
        std::cout << "    " << kindName(kind) << ": " << counts.first << " forms, " << counts.second
                  << " rejected" << (counts.second == 0 ? "  <- NO FORM REJECTED" : "") << "\n";
    for (const auto& [kind, count] : notes)
        std::cout << "    note, " << kindName(kind) << ": " << count << " forms\n";
    return failures;
}

int sweep(std::uint64_t first, std::uint64_t count, const std::vector<Dialect>& dialects,
          unsigned jobs, fs::path keep, bool verbose) {
    if (!test_support::cobcInstalled()) {
        std::cout << "cobc (GnuCOBOL) is not installed: sweep skipped\n";
        return 77;
    }
    const bool keepAll = !keep.empty();
    fs::path base = keep;
    if (base.empty()) {
        std::string pattern = (fs::temp_directory_path() / "korvante-sweep-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return 1;
        base = pattern;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t runs = count * dialects.size();
    std::vector<FormResult> outcomes(runs);
    std::atomic<std::uint64_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned j = 0; j < std::max(1U, jobs); ++j)
        pool.emplace_back([&] {
            for (std::uint64_t i; (i = next++) < runs;)
                outcomes[i] =
                    runForm(first + i / dialects.size(), dialects[i % dialects.size()], base);
        });
    for (auto& t : pool) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::cout << "compile sweep, seeds " << first << " to " << first + count - 1 << ": " << count
              << " forms in " << dialects.size()
              << (dialects.size() == 1 ? " dialect" : " dialects") << ", " << runs
              << " programs in " << seconds << " s\n";
    int failures = 0;
    for (Dialect d : dialects) failures += report(d, outcomes, verbose);

    if (!keepAll && failures == 0) fs::remove_all(base);
    if (failures != 0) std::cout << "forms kept in " << base.string() << "\n";
    return failures == 0 ? 0 : 1;
}

} // namespace
} // namespace korvante

int main(int argc, char** argv) {
    std::uint64_t seed = 1, count = 100;
    unsigned jobs = std::thread::hardware_concurrency();
    std::filesystem::path keep;
    bool verbose = false;
    std::vector<korvante::Dialect> dialects = {korvante::Dialect::Classic,
                                               korvante::Dialect::Screen};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--seed" && value)
            seed = std::stoull(argv[++i]);
        else if (arg == "--count" && value)
            count = std::stoull(argv[++i]);
        else if (arg == "--jobs" && value)
            jobs = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--keep" && value)
            keep = argv[++i];
        else if (arg == "--dialect" && value && std::string(argv[i + 1]) == "both")
            ++i;
        else if (arg == "--dialect" && value && korvante::parseDialect(argv[i + 1]))
            dialects = {*korvante::parseDialect(argv[++i])};
        else if (arg == "--verbose")
            verbose = true;
        else {
            std::cerr << "usage: compile_sweep --seed S --count N "
                         "[--dialect classic|screen|both] [--jobs J] [--keep DIR] [--verbose]\n";
            return 2;
        }
    }
    return korvante::sweep(seed, count, dialects, jobs, keep, verbose);
}
