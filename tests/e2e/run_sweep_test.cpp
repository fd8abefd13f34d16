// The run sweep: seeded random forms of the fields people paint, each generated in both
// dialects through the subcommands, compiled, and run in tmux as a user runs them. In the
// screen dialect every form behaves: its literals stand where they were painted, every field
// takes a value typed as written and shows it edited once taken, two records are stored, a
// restart counts them and shows each again edited, Enter through a record changes nothing,
// and the classic program of the same form reads the records the screen program wrote. A
// classic form without a note (its numbers all PIC 9(n)) takes its values typed as README
// says: digits over the digits shown.
//
// With random attributes (other forms of the same seeds): the compile checks warn exactly on the
// forms given attributes that cannot work (min above max, a default not in the list); every
// other form shows each field's default of a new record and its help line while it is entered,
// refuses what its checks refuse with the rule's message and the cursor kept in the field, takes
// a value as typed (capitals where it takes them, asterisks for a secure field), shows each
// field's look (screen dialect), and after a restart shows what it took and nothing refused.
//
// make test runs a few forms; KORVANTE_RUN_SWEEP_SEED and KORVANTE_RUN_SWEEP_COUNT choose
// others (make sweep runs more). Form n is made from seed n alone.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/form_programs.h"
#include "e2e/styled_cells.h"
#include "support/seeded_random.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

class Random : public test_support::SeededRandom {
public:
    explicit Random(std::uint64_t seed) : SeededRandom(seed, 0x2545F4914F6CDD1DULL) {}
};

const std::vector<std::string> labels = {"Name", "Amount",  "Price:", "Qty",      "Total",
                                         "Code", "Balance", "Rate",   "Town",     "Sales",
                                         "Tel.", "Ref",     "Due",    "Discount", "Item"};
// The pictures of the screen sweep, and those of classic forms without a note.
const std::vector<std::string> pictures = {"999999", "ZZZ9",      "ZZ,ZZ9.99", "ZZZ,ZZ9.99-",
                                           "9.99-",  "ZZZZ.ZZZ-", "ZZZZ.ZZ-",  "999.99",
                                           "Z,ZZ9",  "ZZZ99"};
const std::vector<std::string> plainPictures = {"999999", "9999", "99"};

// A number as the picture holds it: its digits and sign.
struct Number {
    std::string integer;  // without leading zeros; empty for 0
    std::string decimals; // exactly as many as the picture has
    bool negative = false;
};

struct Field {
    std::string picture; // X run or numeric picture
    int row = 0;         // screen line
    int column = 0;
    bool numeric() const { return picture[0] != 'X'; }
    int width() const { return static_cast<int>(picture.size()); }
    int positions(bool afterPoint) const {
        const auto point = picture.find('.');
        int n = 0;
        for (std::size_t i = 0; i < picture.size(); ++i)
            if ((picture[i] == '9' || picture[i] == 'Z') &&
                (afterPoint ? point != std::string::npos && i > point : i < point))
                ++n;
        return n;
    }
    bool sign() const { return picture.back() == '-'; }
};

struct Form {
    std::vector<std::string> rows;                     // form lines 3 on
    std::vector<std::pair<int, std::string>> literals; // screen line, text from column 2
    std::vector<Field> fields;
};

Form randomForm(Random& r, const std::vector<std::string>& numeric) {
    Form f;
    const int count = r.between(2, 5);
    int line = 1;
    for (int i = 0; i < count; ++i) {
        line += r.chance(25) ? 2 : 1;
        if (i == 0) line = 1;
        const std::string label = labels[static_cast<std::size_t>(r.below(int(labels.size())))];
        Field field;
        field.picture = r.chance(35) ? std::string(std::size_t(r.between(2, 12)), 'X')
                                     : numeric[std::size_t(r.below(int(numeric.size())))];
        field.row = line;
        field.column = 2 + static_cast<int>(label.size()) + r.between(1, 8);
        while (static_cast<int>(f.rows.size()) < line - 1) f.rows.emplace_back();
        std::string row = " " + label;
        row.resize(static_cast<std::size_t>(field.column - 1), ' ');
        f.rows.push_back(row + field.picture);
        f.literals.emplace_back(line, label);
        f.fields.push_back(field);
    }
    return f;
}

Number randomNumber(Random& r, const Field& f) {
    Number n;
    const int digits = r.between(0, f.positions(false));
    for (int i = 0; i < digits; ++i)
        n.integer += char('0' + (i == 0 ? r.between(1, 9) : r.below(10)));
    for (int i = 0; i < f.positions(true); ++i) n.decimals += char('0' + r.below(10));
    const bool zero = n.integer.empty() && n.decimals.find_first_not_of('0') == std::string::npos;
    n.negative = f.sign() && !zero && r.chance(50);
    return n;
}

// The number as a user types it: commas where the picture has them, the sign in front or
// behind, the decimals only as far as the last one that is not 0.
std::string typed(Random& r, const Field& f, const Number& n) {
    std::string integer = n.integer;
    if (f.picture.find(',') != std::string::npos && r.chance(50))
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(static_cast<std::size_t>(at), ",");
    std::string decimals = n.decimals;
    while (!decimals.empty() && decimals.back() == '0' && r.chance(50)) decimals.pop_back();
    std::string text = integer.empty() && !decimals.empty() && r.chance(50) ? "0" : integer;
    if (!decimals.empty()) text += "." + decimals;
    if (n.negative) text = r.chance(50) ? "-" + text : text + "-";
    return text;
}

// The number edited by its picture, as COBOL edits it.
std::string edited(const Field& f, const Number& n) {
    const int before = f.positions(false);
    std::string digits =
        std::string(static_cast<std::size_t>(before) - n.integer.size(), '0') + n.integer;
    const bool zero = digits.find_first_not_of('0') == std::string::npos &&
                      n.decimals.find_first_not_of('0') == std::string::npos;
    if (zero && f.picture.find('9') == std::string::npos) return std::string(f.picture.size(), ' ');
    std::string out;
    std::size_t next = 0, nextDecimal = 0;
    bool suppress = true, afterPoint = false;
    for (char c : f.picture) {
        if (c == '.') {
            afterPoint = true;
            out += '.';
        } else if (c == '-') {
            out += n.negative ? '-' : ' ';
        } else if (afterPoint) {
            out += n.decimals[nextDecimal++];
        } else if (c == ',') {
            out += suppress ? ' ' : ',';
        } else {
            const char d = digits[next++];
            if (c == '9' || d != '0') suppress = false;
            out += suppress ? ' ' : d;
        }
    }
    return out;
}

std::string randomText(Random& r, const Field& f, int record) {
    std::string text = "R" + std::to_string(record);
    const int length = r.between(static_cast<int>(text.size()), std::min(f.width(), 10));
    while (static_cast<int>(text.size()) < length) text += char('A' + r.below(26));
    return text.substr(0, static_cast<std::size_t>(f.width()));
}

struct Entry {
    std::string typed;
    std::string shown; // the field once taken and on file, at its full width
};

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

class RunSweep : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
        if (!cobcInstalled()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
        dir_ = scratch_.path();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { scratch_.release(); }
    test_support::ScratchDir scratch_{"korv-run-sweep-"};
    fs::path dir_;
};

std::string describe(const Form& f) {
    std::string d;
    for (const std::string& row : f.rows) d += "  |" + row + "|\n";
    return d;
}

// Types the record's entries, field by field, from the key on; checks each field once taken.
// (The classic entry shows the record item's digits while the field is entered, so only the
// screen dialect's fields are checked then.)
void typeRecord(TmuxSession& p, const Form& form, const std::vector<Entry>& entries,
                bool checkTaken) {
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const Field& f = form.fields[i];
        ASSERT_TRUE(p.waitForCursor(f.row, f.column)) << "field " << i << "\n" << p.screenDump();
        if (!entries[i].typed.empty()) p.sendText(entries[i].typed);
        if (static_cast<int>(entries[i].typed.size()) < f.width()) p.sendKeys("Enter");
        if (i + 1 == form.fields.size() || !checkTaken) continue;
        const Field& next = form.fields[i + 1];
        ASSERT_TRUE(p.waitForCursor(next.row, next.column)) << p.screenDump();
        EXPECT_EQ(TmuxSession::cells(p.capture()[std::size_t(f.row - 1)], f.column, f.width()),
                  entries[i].shown)
            << "typed \"" << entries[i].typed << "\"\n"
            << p.screenDump();
    }
}

// Types the key of a stored record and expects every field shown as stored.
void expectStored(TmuxSession& p, const Form& form, const std::vector<Entry>& entries) {
    const Field& key = form.fields[0];
    ASSERT_TRUE(p.waitForCursor(key.row, key.column)) << p.screenDump();
    p.sendText(entries[0].typed);
    if (static_cast<int>(entries[0].typed.size()) < key.width()) p.sendKeys("Enter");
    ASSERT_TRUE(p.waitFor([&](const TmuxSession::Lines& s) {
        for (std::size_t i = 0; i < form.fields.size(); ++i) {
            const Field& f = form.fields[i];
            if (TmuxSession::cells(s[std::size_t(f.row - 1)], f.column, f.width()) !=
                entries[i].shown)
                return false;
        }
        return true;
    })) << p.screenDump();
}

void expectLiterals(TmuxSession& p, const Form& form, int records) {
    ASSERT_TRUE(p.waitFor(22, 1, helpLine(records).substr(0, 66))) << p.screenDump();
    const auto s = p.capture();
    for (const auto& [line, text] : form.literals)
        EXPECT_EQ(TmuxSession::cells(s[std::size_t(line - 1)], 2, int(text.size())), text)
            << p.screenDump();
}

TEST_F(RunSweep, SeededFormsBehaveInTheScreenDialectAndClassicFormsWithoutANote) {
    const std::uint64_t first = environmentNumber("KORVANTE_RUN_SWEEP_SEED", 1);
    const std::uint64_t count = environmentNumber("KORVANTE_RUN_SWEEP_COUNT", 3);
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        for (Dialect dialect : {Dialect::Screen, Dialect::Classic}) {
            Random r(seed * 2 + (dialect == Dialect::Classic ? 1 : 0));
            const Form form = randomForm(r, dialect == Dialect::Screen ? pictures : plainPictures);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::string(dialectName(dialect)) +
                         "\n" + describe(form));
            const fs::path dir =
                dir_ / ("form-" + std::to_string(seed) + "-" + std::string(dialectName(dialect)));
            fs::create_directories(dir);
            ASSERT_EQ(buildFormProgram(dir, "ITEM", form.rows, dialect), "");
            const fs::path program = dir / std::string(dialectName(dialect));

            // Two records of values typed as a user types them.
            std::vector<std::vector<Entry>> records(2);
            for (int record = 0; record < 2; ++record) {
                for (const Field& f : form.fields) {
                    Entry e;
                    if (!f.numeric()) {
                        e.typed = randomText(r, f, record);
                        e.shown =
                            e.typed + std::string(std::size_t(f.width()) - e.typed.size(), ' ');
                    } else {
                        Number n = randomNumber(r, f);
                        if (&f == &form.fields[0]) {
                            // Keys apart: the record number as the last integer digit.
                            const std::size_t room = std::size_t(f.positions(false)) - 1;
                            n.integer = n.integer.substr(0, std::min(room, n.integer.size())) +
                                        char('1' + record);
                            n.negative = false;
                        }
                        if (dialect == Dialect::Classic) {
                            // Digits over the digits shown: the field typed full.
                            const std::string all =
                                std::string(std::size_t(f.positions(false)) - n.integer.size(),
                                            '0') +
                                n.integer;
                            e.typed = all;
                        } else {
                            e.typed = typed(r, f, n);
                        }
                        e.shown = edited(f, n);
                    }
                    records[std::size_t(record)].push_back(e);
                }
            }
            {
                TmuxSession p(compiledProgram(program));
                ASSERT_TRUE(p.started()) << p.startError();
                for (int record = 0; record < 2; ++record) {
                    ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, record));
                    ASSERT_NO_FATAL_FAILURE(typeRecord(p, form, records[std::size_t(record)],
                                                       dialect == Dialect::Screen));
                }
                ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, 2));
                p.sendKeys("Escape");
                ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
            }
            {
                // After a restart: counted, shown as stored; Enter through each changes nothing.
                TmuxSession p(compiledProgram(program));
                ASSERT_TRUE(p.started()) << p.startError();
                ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, 2));
                for (int round = 0; round < 2; ++round)
                    for (const auto& entries : records) {
                        ASSERT_NO_FATAL_FAILURE(expectStored(p, form, entries));
                        if (round == 0)
                            for (std::size_t i = 1; i < form.fields.size(); ++i)
                                p.sendKeys("Enter");
                        else
                            p.sendKeys("Escape");
                        ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, 2));
                    }
                p.sendKeys("Escape");
                ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
            }
            if (dialect == Dialect::Screen) {
                // The classic program of the form reads the screen program's records.
                ASSERT_EQ(buildFormProgram(dir, "ITEM", form.rows, Dialect::Classic), "");
                fs::copy_file(dir / "classic" / "FORMOUT9", program / "CLASSIC9");
                TmuxSession p(compiledProgram(program, "CLASSIC9"));
                ASSERT_TRUE(p.started()) << p.startError();
                ASSERT_TRUE(p.waitFor(22, 1, helpLine(2).substr(0, 66))) << p.screenDump();
                p.sendKeys("Escape");
                ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
            }
        }
    }
}

// ---- The run sweep with random attributes.

// What a field's attributes make of typing into it: the values it refuses with their
// messages, and the value it takes.
struct Refusal {
    std::string before; // keys first (clearing the field)
    std::string typed;  // then typed; Enter follows unless it fills the field
    std::string message;
};

struct AttributedField {
    Field field;
    std::string label;
    FieldAttributes attributes;
    bool faulty = false; // attributes the compile checks must warn about
};

std::string trimmedLabel(const std::string& label) {
    std::string l = label;
    while (!l.empty() && (l.back() == ':' || l.back() == ' ')) l.pop_back();
    return l;
}

// The greatest integer the field holds.
long long capacity(const Field& f) {
    long long c = 0;
    for (int i = 0; i < f.positions(false); ++i) c = c * 10 + 9;
    return c;
}

std::string randomWord(Random& r, int length) {
    std::string w;
    for (int i = 0; i < length; ++i) w += char('A' + r.below(26));
    return w;
}

// Looks for any field; entry, checks, help and a default for fields after the key.
FieldAttributes randomAttributes(Random& r, const Field& f, bool keyField, bool& faulty) {
    FieldAttributes a;
    if (r.chance(30)) a.foreground = r.below(8);
    if (r.chance(20)) a.background = r.below(8);
    if (r.chance(20))
        a.highlight = true;
    else if (r.chance(10))
        a.lowlight = true;
    a.blink = r.chance(10);
    a.underline = r.chance(10);
    a.reverse = r.chance(10);
    if (keyField) return a;
    a.required = r.chance(30);
    a.secure = r.chance(10);
    if (r.chance(30)) a.help = "Help for the " + std::to_string(f.row) + " line";
    if (!f.numeric()) {
        a.uppercase = r.chance(40);
        a.full = f.width() >= 2 && r.chance(15);
        if (r.chance(30)) {
            const int count = r.between(2, 3);
            for (int i = 0; i < count; ++i) {
                const std::string v =
                    randomWord(r, a.full ? f.width() : r.between(1, std::min(f.width(), 6)));
                if (std::find(a.values.begin(), a.values.end(), v) == a.values.end())
                    a.values.push_back(v);
            }
        }
        if (r.chance(25))
            a.defaultValue = !a.values.empty()
                                 ? a.values[std::size_t(r.below(int(a.values.size())))]
                                 : randomWord(r, a.full ? f.width() : r.between(1, f.width()));
        if (r.chance(8) && !a.values.empty()) {
            a.defaultValue = "Q" + a.values.front().substr(1); // not in the list
            faulty = a.defaultValue != a.values.front() &&
                     std::find(a.values.begin(), a.values.end(), a.defaultValue) == a.values.end();
        }
        return a;
    }
    const long long c = capacity(f);
    const long long low = f.sign() ? -c / 2 : 0;
    if (r.chance(40)) {
        const long long lo = low + r.below(int(std::min<long long>(c / 2 - low + 1, 1000000)));
        const long long hi = lo + r.below(int(std::min<long long>(c - lo + 1, 1000000)));
        const int which = r.below(3);
        if (which != 1 && lo != 0) a.minimum = std::to_string(lo);
        if (which != 2) a.maximum = std::to_string(hi);
        if (r.chance(20) && lo < hi) { // the bounds the wrong way round
            a.minimum = std::to_string(hi);
            a.maximum = std::to_string(lo);
            faulty = true;
        }
    }
    if (r.chance(25) && !faulty) {
        long long lo = a.minimum.empty() ? (f.sign() ? -c : 0) : std::stoll(a.minimum);
        long long hi = a.maximum.empty() ? c : std::stoll(a.maximum);
        const long long v = lo + r.below(int(std::min<long long>(hi - lo + 1, 1000000)));
        if (v != 0) a.defaultValue = std::to_string(v);
    }
    return a;
}

// An integer as the sweep's numbers hold it.
Number numberOf(const Field& f, long long v) {
    Number n;
    n.negative = v < 0;
    const long long m = v < 0 ? -v : v;
    n.integer = m == 0 ? "" : std::to_string(m);
    n.decimals = std::string(std::size_t(f.positions(true)), '0');
    return n;
}

double valueOf(const Number& n) {
    double v = n.integer.empty() ? 0 : std::stod(n.integer);
    if (!n.decimals.empty()) v += std::stod("0." + n.decimals);
    return n.negative ? -v : v;
}

bool inRange(const FieldAttributes& a, double v) {
    return (a.minimum.empty() || v >= std::stod(a.minimum)) &&
           (a.maximum.empty() || v <= std::stod(a.maximum));
}

std::string rangeText(const std::string& label, const FieldAttributes& a) {
    if (a.maximum.empty()) return label + ": at least " + a.minimum;
    if (a.minimum.empty()) return label + ": at most " + a.maximum;
    return label + ": from " + a.minimum + " to " + a.maximum;
}

std::string listText(const std::string& label, const FieldAttributes& a) {
    std::string text = label + ": one of ";
    for (std::size_t i = 0; i < a.values.size(); ++i) text += (i ? ", " : "") + a.values[i];
    return text.size() > kMaxAttributeText ? text.substr(0, kMaxAttributeText - 3) + "..." : text;
}

std::string clearKeys(const Field& f) {
    std::string keys = "Home";
    for (int i = 0; i < f.width(); ++i) keys += " DC";
    return keys;
}

std::string padded(const std::string& text, const Field& f) {
    return text + std::string(std::size_t(f.width()) - text.size(), ' ');
}

// A classic number as its digits over the whole field.
std::string classicDigits(const Field& f, long long v) {
    const std::string digits = std::to_string(v);
    return std::string(std::size_t(f.width()) - digits.size(), '0') + digits;
}

struct FieldPlan {
    std::string shownAtEntry; // the default of a new record as the field shows it; empty: none
    std::string clearFirst;   // keys that empty the field before anything is typed
    std::vector<Refusal> refusals;
    Entry taken;
};

// What to type into a field of a new record: refusals its checks make, then a value it takes.
FieldPlan planField(Random& r, const AttributedField& af, Dialect dialect, int record,
                    bool keyField) {
    const Field& f = af.field;
    const FieldAttributes& a = af.attributes;
    const bool screen = dialect == Dialect::Screen;
    const std::string label = trimmedLabel(af.label);
    FieldPlan plan;
    if (!f.numeric()) {
        if (!a.defaultValue.empty()) {
            plan.shownAtEntry = padded(a.defaultValue, f);
            plan.clearFirst = clearKeys(f);
        }
        if (a.required) plan.refusals.push_back({"", "", label + ": a value is required"});
        if (a.full) plan.refusals.push_back({"", "q", label + ": every position must be typed"});
        if (!a.values.empty()) {
            const std::string wrong(std::size_t(a.full ? f.width() : 1), 'z');
            const std::string taken = a.uppercase ? std::string(wrong.size(), 'Z') : wrong;
            if (std::find(a.values.begin(), a.values.end(), taken) == a.values.end())
                plan.refusals.push_back({"", wrong, listText(label, a)});
        }
        if (a.secure && !plan.shownAtEntry.empty())
            plan.shownAtEntry = screen ? std::string(std::size_t(f.width()), '*')
                                       : padded(std::string(a.defaultValue.size(), '*'), f);
        std::string text;
        if (keyField || a.values.empty()) {
            text = randomText(r, f, record);
            if (a.full) text += randomWord(r, f.width() - int(text.size()));
        } else {
            text = a.values[std::size_t(r.below(int(a.values.size())))];
        }
        std::string shown = text;
        if (a.uppercase)
            for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        plan.taken.typed = text;
        plan.taken.shown = a.secure ? std::string(std::size_t(f.width()), '*') : padded(shown, f);
        return plan;
    }
    const long long c = capacity(f);
    if (!a.defaultValue.empty()) {
        const long long v = std::stoll(a.defaultValue);
        plan.shownAtEntry = screen ? edited(f, numberOf(f, v)) : classicDigits(f, v);
        if (screen) plan.clearFirst = clearKeys(f);
        if (a.secure) plan.shownAtEntry = std::string(std::size_t(f.width()), '*');
    }
    if (a.required)
        plan.refusals.push_back(
            {"", screen ? "" : classicDigits(f, 0), label + ": a value is required"});
    if (!a.minimum.empty() || !a.maximum.empty()) {
        long long outside = 0;
        bool found = true;
        if (!a.maximum.empty() && std::stoll(a.maximum) < c)
            outside = std::stoll(a.maximum) + 1;
        else if (!a.minimum.empty() && std::stoll(a.minimum) > (f.sign() ? -c : 0))
            outside = std::stoll(a.minimum) - 1;
        else
            found = false;
        if (found && !(a.required && outside == 0))
            plan.refusals.push_back({screen ? clearKeys(f) : "",
                                     screen ? std::to_string(outside) : classicDigits(f, outside),
                                     rangeText(label, a)});
    }
    // The value taken: in the range, not zero when required, apart for each key.
    Number n;
    for (int tries = 0;; ++tries) {
        n = randomNumber(r, f);
        if (keyField) {
            const std::size_t room = std::size_t(f.positions(false)) - 1;
            n.integer = n.integer.substr(0, std::min(room, n.integer.size())) + char('1' + record);
            n.negative = false;
        }
        // A required classic number refuses zero.
        const bool refusedZero = !screen && a.required && valueOf(n) == 0;
        if (!refusedZero && inRange(a, valueOf(n))) break;
        if (tries == 50) {
            const long long lo = a.minimum.empty() ? 1 : std::stoll(a.minimum);
            n = numberOf(f, lo == 0 && a.required ? 1 : lo);
            break;
        }
    }
    if (screen) {
        plan.taken.typed = typed(r, f, n);
        if (plan.taken.typed.empty() && a.required) plan.taken.typed = "0";
    } else {
        plan.taken.typed =
            std::string(std::size_t(f.positions(false)) - n.integer.size(), '0') + n.integer;
    }
    plan.taken.shown = edited(f, n);
    if (a.secure) plan.taken.shown = std::string(std::size_t(f.width()), screen ? '*' : '0');
    return plan;
}

// Types a planned record, from the key on: each field's default, help, refusals and the value
// taken, which the screen dialect shows once taken.
void typePlanned(TmuxSession& p, const std::vector<AttributedField>& fields,
                 const std::vector<FieldPlan>& plans, Dialect dialect) {
    const bool screen = dialect == Dialect::Screen;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i].field;
        const FieldPlan& plan = plans[i];
        SCOPED_TRACE("field " + std::to_string(i));
        ASSERT_TRUE(p.waitForCursor(f.row, f.column)) << p.screenDump();
        ASSERT_TRUE(p.waitFor(24, 1, at(1, fields[i].attributes.help))) << p.screenDump();
        if (!plan.shownAtEntry.empty()) {
            EXPECT_EQ(TmuxSession::cells(p.capture()[std::size_t(f.row - 1)], f.column, f.width()),
                      plan.shownAtEntry)
                << "the default\n"
                << p.screenDump();
        }
        const bool clears = !f.numeric() || screen;
        auto type = [&](const std::string& before, const std::string& text) {
            if (!before.empty()) p.sendKeys(before);
            if (!text.empty()) p.sendText(text);
            if (static_cast<int>(text.size()) < f.width()) p.sendKeys("Enter");
        };
        bool typedBefore = !plan.clearFirst.empty();
        for (const Refusal& refusal : plan.refusals) {
            type(typedBefore && clears ? clearKeys(f) : refusal.before, refusal.typed);
            typedBefore = true;
            ASSERT_TRUE(p.waitFor(24, 1, at(1, refusal.message)))
                << "typed \"" << refusal.typed << "\"\n"
                << p.screenDump();
            const auto [line, column] = p.cursor();
            EXPECT_EQ(line, f.row) << p.screenDump();
            EXPECT_TRUE(column >= f.column && column <= f.column + f.width()) << p.screenDump();
        }
        type(typedBefore && clears ? clearKeys(f) : "", plan.taken.typed);
        if (i + 1 == fields.size() || !screen) continue;
        const Field& next = fields[i + 1].field;
        ASSERT_TRUE(p.waitForCursor(next.row, next.column)) << p.screenDump();
        EXPECT_EQ(TmuxSession::cells(p.capture()[std::size_t(f.row - 1)], f.column, f.width()),
                  plan.taken.shown)
            << "typed \"" << plan.taken.typed << "\"\n"
            << p.screenDump();
    }
}

// The look of a screen dialect input field, as styled_cells.h spells it: the program paints
// white on black, every input field underlined and in reverse video besides its own look.
std::string screenLook(const FieldAttributes& a) {
    static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7}; // of the COBOL colour numbers
    CellStyle style;
    style.foreground = a.foreground ? ansi[*a.foreground] : 7;
    style.background = a.background ? ansi[*a.background] : 0;
    style.bold = a.highlight;
    style.dim = a.lowlight && !a.highlight;
    style.underline = true;
    style.blink = a.blink;
    style.reverse = true;
    return style.text();
}

void expectScreenLooks(TmuxSession& p, const std::vector<AttributedField>& fields) {
    const auto styles = cellStyles(p.captureStyled());
    for (const AttributedField& af : fields) {
        const Field& f = af.field;
        for (int c = 0; c < f.width(); ++c)
            EXPECT_EQ(styles.at(std::size_t(f.row - 1)).at(std::size_t(f.column - 1 + c)),
                      screenLook(af.attributes))
                << "line " << f.row << " column " << f.column + c;
    }
}

std::string describe(const std::vector<AttributedField>& fields) {
    std::string d;
    for (const AttributedField& f : fields) {
        d += "  line " + std::to_string(f.field.row) + " " + f.field.picture + ":";
        for (const AttributeLine& l : attributeLines(f.attributes))
            d += " " + std::string(l.name) + "=" + l.value;
        d += "\n";
    }
    return d;
}

TEST_F(RunSweep, SeededFormsWithRandomAttributesBehaveUnlessTheChecksWarn) {
    const std::uint64_t first = environmentNumber("KORVANTE_RUN_SWEEP_SEED", 1);
    const std::uint64_t count = environmentNumber("KORVANTE_RUN_SWEEP_COUNT", 3);
    int ranForms = 0, warnedForms = 0;
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        for (Dialect dialect : {Dialect::Screen, Dialect::Classic}) {
            Random r(seed * 2 + (dialect == Dialect::Classic ? 1 : 0) + 0x5EED0000ULL);
            const Form form = randomForm(r, dialect == Dialect::Screen ? pictures : plainPictures);
            std::vector<AttributedField> fields;
            std::vector<AttributesAt> stored;
            bool faulty = false;
            for (std::size_t i = 0; i < form.fields.size(); ++i) {
                AttributedField af{form.fields[i], form.literals[i].second, {}};
                af.attributes = randomAttributes(r, af.field, i == 0, af.faulty);
                // The classic entry shows the zeros of a secure number, and the checks say so.
                if (dialect == Dialect::Classic && af.field.numeric() && af.attributes.secure)
                    af.faulty = true;
                faulty = faulty || af.faulty;
                // One field a line: the line's ordinal is the field's.
                stored.push_back({int(i) + 1, 1, af.attributes});
                fields.push_back(af);
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::string(dialectName(dialect)) +
                         "\n" + describe(form) + describe(fields));
            const fs::path dir = dir_ / ("attributes-" + std::to_string(seed) + "-" +
                                         std::string(dialectName(dialect)));
            fs::create_directories(dir);
            std::string generated;
            ASSERT_EQ(buildFormProgram(dir, "ITEM", form.rows, dialect, stored, &generated), "");
            const bool warned = generated.find("korvante: note:") != std::string::npos ||
                                generated.find("warning") != std::string::npos;
            EXPECT_EQ(warned, faulty) << generated;
            ++(warned ? warnedForms : ranForms);
            if (warned || faulty) continue;
            const fs::path program = dir / std::string(dialectName(dialect));

            std::vector<std::vector<FieldPlan>> plans(2);
            std::vector<std::vector<Entry>> records(2);
            for (int record = 0; record < 2; ++record)
                for (std::size_t i = 0; i < fields.size(); ++i) {
                    plans[std::size_t(record)].push_back(
                        planField(r, fields[i], dialect, record, i == 0));
                    records[std::size_t(record)].push_back(plans[std::size_t(record)][i].taken);
                }
            {
                TmuxSession p(compiledProgram(program));
                ASSERT_TRUE(p.started()) << p.startError();
                for (int record = 0; record < 2; ++record) {
                    ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, record));
                    ASSERT_NO_FATAL_FAILURE(
                        typePlanned(p, fields, plans[std::size_t(record)], dialect));
                }
                ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, 2));
                p.sendKeys("Escape");
                ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
            }
            // After a restart: the values taken, none of those refused. The classic program
            // shows a secure text of a record on file as asterisks; the entry of the first
            // field after the key, under way by then, shows an asterisk for each character the
            // field holds. (A secure number is not run in the classic dialect: the checks note
            // that its entry shows zeros.)
            if (dialect == Dialect::Classic)
                for (auto& entries : records)
                    for (std::size_t i = 1; i < fields.size(); ++i) {
                        const Field& f = fields[i].field;
                        if (!fields[i].attributes.secure) continue;
                        entries[i].shown =
                            i == 1 ? padded(std::string(entries[i].typed.size(), '*'), f)
                                   : std::string(std::size_t(f.width()), '*');
                    }
            TmuxSession p(compiledProgram(program));
            ASSERT_TRUE(p.started()) << p.startError();
            ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, 2));
            for (const auto& entries : records) {
                ASSERT_NO_FATAL_FAILURE(expectStored(p, form, entries));
                if (dialect == Dialect::Screen) expectScreenLooks(p, fields);
                p.sendKeys("Escape");
                ASSERT_NO_FATAL_FAILURE(expectLiterals(p, form, 2));
            }
            p.sendKeys("Escape");
            ASSERT_EQ(p.waitForExit(), 0) << p.screenDump();
        }
    }
    std::cout << "run sweep with attributes: " << ranForms << " forms run, " << warnedForms
              << " warned\n";
}

} // namespace
} // namespace korvante::e2e
