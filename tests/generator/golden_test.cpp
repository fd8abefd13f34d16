// The worked examples, generated whole and compared with tests/golden/.
#include <gtest/gtest.h>

#include "generation_fixture.h"
#include "golden_file.h"

namespace korvante {
namespace {

using tests::exampleForm;
using tests::matchesGolden;

// Form CUST with default names, preface CUST- and every field an input field.
TEST(GoldenModules, ExampleFormWithDefaultNames) {
    tests::StubSource source;
    const auto out = tests::generate(exampleForm(), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    const std::pair<Module, const char*> files[] = {
        {Module::Formout, "FORMOUT.txt"},   {Module::Formout1, "FORMOUT1.txt"},
        {Module::Formout2, "FORMOUT2.txt"}, {Module::Formout3, "FORMOUT3.txt"},
        {Module::Formout4, "FORMOUT4.txt"}, {Module::Formout6, "FORMOUT6.txt"},
    };
    for (const auto& [module, golden] : files) EXPECT_TRUE(matchesGolden(golden, out.text(module)));
}

// The same form in report mode: every record 132 wide, no head lines.
TEST(GoldenModules, ExampleFormInReportMode) {
    tests::StubSource source;
    const auto out = tests::generate(exampleForm(), ScreenMode::Report,
                                     tests::noCopylibParameters("CUST", "1"), source);
    EXPECT_TRUE(matchesGolden("FORMOUT_example_report.txt", out.text(Module::Formout)));
    EXPECT_TRUE(matchesGolden("FORMOUT6_report.txt", out.text(Module::Formout6)));
}

// Data file CUST, preface CM-, one key field, the fields named CUST-NO, CUST-NAME and SALES.
TEST(GoldenModules, AcceptRoutinesAndFileLayout) {
    tests::StubSource source;
    source.names = {"CUST-NO", "CUST-NAME", "SALES"};
    source.preface = "CM-";
    const auto out = tests::generate(exampleForm(), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    EXPECT_TRUE(matchesGolden("FORMOUT7.txt", out.text(Module::Formout7)));
    EXPECT_TRUE(matchesGolden("FORMOUT8.txt", out.text(Module::Formout8)));
}

TEST(GoldenModules, FileLayoutFromCopylib) {
    tests::StubSource source;
    source.names = {"CUST-NO", "CUST-NAME", "SALES"};
    source.preface = "CM-";
    source.copylibNamed = true;
    GenerationParameters params = tests::noCopylibParameters("CUST", "1");
    params.copylibName.assign("CUSTCPY");
    params.fdInCopylib.assign("Y");
    const auto out = tests::generate(exampleForm(), ScreenMode::Screen, params, source);
    EXPECT_TRUE(matchesGolden("FORMOUT8_copylib.txt", out.text(Module::Formout8)));
}

// Pictures that fill their item line to column 80: the period on a line of its own.
TEST(GoldenModules, PicturesToColumn80) {
    tests::StubSource source;
    const auto out = tests::generate(tests::longPictureForm(), ScreenMode::Screen,
                                     tests::noCopylibParameters("CUST", "1"), source);
    EXPECT_TRUE(matchesGolden("FORMOUT_long_pictures.txt", out.text(Module::Formout)));
}

// A 132-column form: fields beyond column 80, a date split by "/", a run cut at 99.
TEST(GoldenModules, ReportModeLayout) {
    tests::Form form;
    form.row(1, " Customer No              999999" + std::string(68, ' ') + "Date 99/99/99");
    form.row(2, " Customer Name            " + std::string(45, 'X') + std::string(20, ' ') +
                    "Balance  ZZZ,ZZ9.99-");
    form.row(4, std::string(120, '='));
    form.row(6, std::string(104, ' ') + "XXXX");
    tests::StubSource source;
    const auto out =
        tests::generate(form, ScreenMode::Report, tests::noCopylibParameters("CUST", "1"), source);
    EXPECT_TRUE(matchesGolden("FORMOUT_report.txt", out.text(Module::Formout)));
}

} // namespace
} // namespace korvante
