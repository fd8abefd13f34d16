#pragma once
// The example form as a form file whose parameters name the copylib module CUSTREC, and the
// record its copybook declares.

#include <string>

#include "support/example_form.h"

namespace korvante::e2e {

// The example form with the copylib CUSTREC; fdIncluded "Y" or "N".
inline std::string copylibForm(const std::string& name, const std::string& fdIncluded,
                               const std::string& copylib = "CUSTREC") {
    std::string text = "korvante form 1\nform: " + name + "\n\n|\n|\n";
    for (const auto& row : test_support::exampleRows) text += "|" + row + "\n";
    for (int i = 0; i < 18; ++i) text += "|\n";
    return text +
           "\ndata-file.name: CUST\ndata-file.key-group: K\ndata-file.key-fields: 1\n"
           "data-file.record: CM-REC\n\nprogram.source: CUSTUPD\nprogram.preface: CM-\n\n"
           "copylib.module: " +
           copylib + "\ncopylib.key-name: CM-KEY\ncopylib.fd-included: " + fdIncluded +
           "\n\n"
           "field.01.01.preface: CM-\nfield.01.01.name: CUST-NO\nfield.01.01.input: Y\n\n"
           "field.02.01.preface: CM-\nfield.02.01.name: CUST-NAME\nfield.02.01.input: Y\n\n"
           "field.03.01.preface: CM-\nfield.03.01.name: SALES\nfield.03.01.input: Y\n";
}

inline const std::string record =
    "       01  CM-REC.\n"
    "           05  CM-KEY.\n"
    "               07  CM-CUST-NO                PIC 9(06).\n"
    "           05  CM-CUST-NAME              PIC X(45).\n"
    "           05  CM-SALES                  PIC S9(04)V9(02) COMP-3.\n";

} // namespace korvante::e2e
