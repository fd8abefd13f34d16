#pragma once
// The name under which generated code refers to a field's item in the data record: the
// preface up to its first space, then the data name up to its delimiter.

#include "generator/field_source.h"
#include "generator/line_builder.h"

namespace korvante {

inline LineBuilder& appendFileSideName(LineBuilder& line, const FieldSource& source) {
    return line.trimmed(source.preface.view()).upTo(source.dataName.view(), source.delimiter);
}

} // namespace korvante
