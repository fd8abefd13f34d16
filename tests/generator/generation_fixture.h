#pragma once
// A form of 20 rows, a field source that settles fields without a dialog, and a generation
// into memory.

#include <array>
#include <string>
#include <vector>

#include "generator/generation_driver.h"
#include "support/example_form.h"

namespace korvante::tests {

struct Form {
    std::array<std::string, 20> rows;
    Form() { rows.fill(std::string(132, ' ')); }
    // Text from column 1 of row n (1 to 20).
    Form& row(int n, const std::string& text) {
        rows[static_cast<std::size_t>(n - 1)] = padded(text, 132);
        return *this;
    }
    FormText text() const {
        FormText t;
        for (std::size_t i = 0; i < rows.size(); ++i) t[i] = rows[i];
        return t;
    }
};

// The rows of the example form: rows 1 to 3, three fields at column 27.
inline Form exampleForm() {
    using test_support::exampleRows;
    return Form().row(1, exampleRows[0]).row(2, exampleRows[1]).row(3, exampleRows[2]);
}

// Pictures that reach column 80 of their item line: one of 40 characters, one of 43 that
// the line cuts at 40.
inline Form longPictureForm() {
    return Form()
        .row(1, " Customer No              999999")
        .row(2, " Turnover                 ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9-")
        .row(3, " Balance                  ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9.99-");
}

// Settles the n-th field with names[n] (its default name when none is given), inputs[n]
// (true when none is given) and the preface.
struct StubSource : FieldSourceProvider {
    std::vector<std::string> names;
    std::vector<bool> inputs;
    std::string preface = "CUST-";
    bool copylibNamed = false;
    std::vector<FormItem> seen;

    Settlement settle(const FormItem& field, FieldSource& source) override {
        const std::size_t n = seen.size();
        seen.push_back(field);
        const std::string name = n < names.size() ? names[n] : field.defaultName().str();
        const bool input = n < inputs.size() ? inputs[n] : true;
        source = prepareNames(name, preface, input, copylibNamed);
        return Settlement::Settled;
    }
};

// The parameters as the no-copylib path of the parameters dialog leaves them.
inline GenerationParameters noCopylibParameters(const std::string& file, const std::string& keys) {
    GenerationParameters p;
    p.dataFileName.assign(file);
    p.keyFieldCount.assign(keys);
    p.fdInCopylib.assign("N");
    return p;
}

// The parameters the dialog leaves without a copylib: record and key names from the preface.
inline GenerationParameters dialogParameters(const std::string& file, const std::string& preface,
                                             const std::string& keys, const std::string& program) {
    GenerationParameters p;
    p.dataFileName.assign(file);
    p.keyFieldCount.assign(keys);
    p.workingPreface.assign(preface);
    deriveTrimmedPreface(p);
    p.sourceProgramName.assign(program);
    deriveProgramName(p);
    deriveNoCopylibNames(p);
    return p;
}

inline MemoryModules generate(const Form& form, ScreenMode mode, GenerationParameters params,
                              FieldSourceProvider& source, Dialect dialect = Dialect::Classic) {
    MemoryModules out;
    EXPECT_EQ(generateModules(form.text(), mode, params, source, out, dialect),
              GenerationEnd::Complete);
    return out;
}

} // namespace korvante::tests
