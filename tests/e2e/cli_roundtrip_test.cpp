// Seeded random forms, with any bytes in their names, rows and records (flags other than Y and
// N too): exporting them, importing the files into an empty library and exporting again gives
// the same files, and each form generates the same modules from either library at its own
// width (a record's key counts the lines with fields at that width).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/cli_steps.h"
#include "support/other_connection.h"

namespace korvante::e2e {
namespace {

class RandomLibrary {
public:
    explicit RandomLibrary(unsigned seed) : random_(seed) {}

    std::string bytes(std::size_t n, std::string_view alphabet = {}) {
        std::string out(n, ' ');
        for (char& c : out)
            c = !alphabet.empty() && random_() % 4 != 0 ? alphabet[random_() % alphabet.size()]
                                                        : static_cast<char>(random_() % 256);
        return out;
    }
    bool chance(unsigned percent) { return random_() % 100 < percent; }
    unsigned below(unsigned n) { return static_cast<unsigned>(random_() % n); }

    // A name no other form has: mostly capitals and spaces, now and then any byte.
    std::string name() {
        for (;;) {
            std::string n = bytes(6, "ABCXYZ01-  ");
            if (chance(30)) n.replace(1 + below(5), std::string::npos, std::string(6, ' '));
            std::string key = n.substr(0, n.find_last_not_of(' ') + 1);
            key.resize(6, ' ');
            if (names_.insert(key).second) return key;
        }
    }

    // 23 rows of 132 bytes: blank rows, rows of fields and literals as painted, rows of any
    // bytes, now and then text beyond column 80.
    std::string rows() {
        std::string all;
        for (int n = 1; n <= 23; ++n) {
            std::string row(132, ' ');
            const unsigned kind = below(4);
            if (kind == 1) {
                std::string painted;
                while (painted.size() < 70) {
                    painted += bytes(1 + below(8), "Name: ") + " ";
                    painted += std::string(1 + below(9), "X9Z"[below(3)]);
                    if (chance(30)) painted += ".99-";
                    painted += "  ";
                }
                row.replace(0, std::min<std::size_t>(painted.size(), 80), painted, 0, 80);
            } else if (kind == 2) {
                row.replace(0, 80, bytes(80, "X9 ab"));
            }
            if (chance(10)) row.replace(80, 52, bytes(52, "X9 "));
            all += row;
        }
        return all;
    }

    // The data part of each record kind, as a form file can hold it.
    std::string fileParams() {
        return bytes(8, "CUSTFILE ") + bytes(1) + std::string(1, " 0123456789"[below(11)]) +
               bytes(18, "CUST-REC ");
    }
    std::string programParams() { return bytes(17, "PROG.CBL ") + bytes(8, "CM- ") + bytes(3); }
    std::string copylibParams() {
        return bytes(8, "CPY ") + bytes(19, "KEY- ") + std::string(1, "YN x"[below(4)]);
    }
    std::string fieldRecord() {
        return bytes(9, "CM-  ") + bytes(18, "CUST-NAME (1) ") +
               std::string(1, "YNYN x\0"[below(7)]);
    }

private:
    std::mt19937 random_;
    std::set<std::string> names_;
};

std::string twoDigits(unsigned n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    return out;
}

TEST_F(CliTest, RandomFormsRoundTripAndGenerateTheSameModules) {
    // The libraries are made by an import, then filled straight through SQLite.
    copySkeleton();
    write("seed.kform", "korvante form 1\nform: SEED\nfield.01.01.preface: S-\n"
                        "field.01.01.name: S\nfield.01.01.input: Y\n");
    ok({"import", "seed.kform"});
    RandomLibrary random(14);
    // Per form key, in library order: whether a generated line (3 to 22) has text past
    // column 80, which generate refuses to cut without --report.
    std::map<std::string, bool> wide = {{"SEED  ", false}};
    {
        test_support::OtherConnection forms((dir_ / "FORMIN.DAT").string());
        test_support::OtherConnection fields((dir_ / "FIELDIN.DAT").string());
        ASSERT_TRUE(forms.ok() && fields.ok());
        for (int f = 0; f < 24; ++f) {
            const std::string name = random.name();
            const std::string rows = random.rows();
            ASSERT_TRUE(forms.plant(name, name + rows));
            bool past = false;
            for (std::size_t line = 3; line <= 22; ++line) {
                const auto last = rows.substr((line - 1) * 132, 132).find_last_not_of(' ');
                past = past || (last != std::string::npos && last >= 80);
            }
            wide[name] = past;
            auto plant = [&](unsigned line, unsigned field, const std::string& data) {
                const std::string key = name + "  " + twoDigits(line) + twoDigits(field);
                ASSERT_TRUE(fields.plant(key, key + data));
            };
            if (random.chance(70)) plant(0, 0, random.fileParams());
            if (random.chance(70)) plant(0, 1, random.programParams());
            if (random.chance(70)) plant(0, 2, random.copylibParams());
            for (unsigned line = 1; line <= 6; ++line)
                for (unsigned field = 1; field <= 5; ++field)
                    if (random.chance(25)) plant(line, field, random.fieldRecord());
        }
    }
    const std::vector<std::string> names = linesOf(ok({"list"}));
    ASSERT_EQ(names.size(), 25u);
    std::vector<bool> refused;
    for (const auto& [key, past] : wide) refused.push_back(past);
    const auto wideForms =
        static_cast<std::size_t>(std::count(refused.begin(), refused.end(), true));
    ASSERT_GT(wideForms, 0u) << "no form of the seed is wide";

    const std::string exported = ok({"export", "--all", "one"});
    ASSERT_EQ(linesOf(exported).size(), 25u) << exported;
    const Snapshot files = snapshot(dir_ / "one");

    // Every form of the first library, generated in both modes into a directory of its own.
    const std::string skeleton = "--skeleton=" + (dir_ / "FORMIN3").string();
    auto generateAll = [&](const std::filesystem::path& dir, const std::string& into) {
        for (std::size_t i = 0; i < names.size(); ++i)
            for (const std::string& mode : {skeleton, std::string("--report")}) {
                const std::string out =
                    into + "/" + std::to_string(i) + (mode == skeleton ? "screen" : "report");
                ProcessResult r = korvanteIn(dir, {"generate", names[i], mode, "-o", out});
                if (mode == skeleton && refused[i]) {
                    // Refused before anything is written, naming the option that takes it.
                    EXPECT_EQ(r.status, 1) << names[i] << "\n" << describe(r);
                    EXPECT_NE(r.err.find("past column 80"), std::string::npos) << describe(r);
                    EXPECT_NE(r.err.find("--report"), std::string::npos) << describe(r);
                    EXPECT_FALSE(std::filesystem::exists(out)) << names[i];
                    continue;
                }
                ASSERT_EQ(r.status, 0) << names[i] << " " << mode << "\n" << describe(r);
            }
    };
    ASSERT_NO_FATAL_FAILURE(generateAll(dir_, (dir_ / "modules").string()));

    const std::filesystem::path other = dir_ / "other";
    std::filesystem::create_directory(other);
    std::vector<std::string> import = {"import"};
    for (const auto& [file, bytes] : files) import.push_back((dir_ / "one" / file).string());
    ProcessResult r = korvanteIn(other, import);
    ASSERT_EQ(r.status, 0) << describe(r);
    r = korvanteIn(other, {"export", "--all", "two"});
    ASSERT_EQ(r.status, 0) << describe(r);
    EXPECT_TRUE(snapshot(other / "two") == files) << "the second export differs";
    EXPECT_EQ(korvanteIn(other, {"list"}).out, ok({"list"}));

    ASSERT_NO_FATAL_FAILURE(generateAll(other, (dir_ / "again").string()));
    const Snapshot first = snapshot(dir_ / "modules");
    EXPECT_EQ(first.size(), (25u - wideForms) * 9 + 25u * 8);
    EXPECT_TRUE(snapshot(dir_ / "again") == first) << "the modules differ";
    // The records the generations created are the same in both libraries as well.
    EXPECT_EQ(korvanteIn(other, {"export", "--all", "three"}).status, 0);
    ok({"export", "--all", "four"});
    EXPECT_TRUE(snapshot(other / "three") == snapshot(dir_ / "four"));
}

} // namespace
} // namespace korvante::e2e
