#pragma once
// The name under which generated code refers to a field's item in the data record: the
// preface up to its first space, then the data name up to its delimiter.

#include "generator/field_source.h"
#include "generator/line_builder.h"

#include <string>

namespace korvante {

inline LineBuilder& appendFileSideName(LineBuilder& line, const FieldSource& source) {
    return line.trimmed(source.preface.view()).upTo(source.dataName.view(), source.delimiter);
}

// The same name as a text of its own ("CUST-AMT (IX)" for a subscripted item).
inline std::string fileSideName(const FieldSource& source) {
    LineBuilder line;
    appendFileSideName(line, source);
    std::string text = line.str().substr(textStartColumn - 1);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

} // namespace korvante
