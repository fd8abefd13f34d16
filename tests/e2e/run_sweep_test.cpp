// The run sweep: seeded random forms of the fields people paint, each generated in both
// dialects through the subcommands, compiled, and run in tmux as a user runs them. In the
// screen dialect every form behaves: its literals stand where they were painted, every field
// takes a value typed as written and shows it edited once taken, two records are stored, a
// restart counts them and shows each again edited, Enter through a record changes nothing,
// and the classic program of the same form reads the records the screen program wrote. A
// classic form without a note (its numbers all PIC 9(n)) takes its values typed as README
// says: digits over the digits shown.
//
// make test runs a few forms; KORVANTE_RUN_SWEEP_SEED and KORVANTE_RUN_SWEEP_COUNT choose
// others (make sweep runs more). Form n is made from seed n alone.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/form_programs.h"
#include "support/temp_dir.h"

namespace korvante::e2e {
namespace {

namespace fs = std::filesystem;

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(mix(seed ^ 0x2545F4914F6CDD1DULL)) {}
    int below(int n) {
        return static_cast<int>(mix(state_ += 0x9E3779B97F4A7C15ULL) % static_cast<unsigned>(n));
    }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    static std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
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

} // namespace
} // namespace korvante::e2e
