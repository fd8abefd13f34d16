#pragma once
// What the compile checks say about the fields' attributes: the program compiles, but an
// attribute cannot work as it was meant (a minimum above the maximum, a default that fails
// its own field's checks, a list of values on a number, a colour that is none of the eight,
// highlight with low-light, which cobc takes only one of). Pure.

#include <span>
#include <string>
#include <vector>

#include "core/dialect.h"
#include "generator/settled_field.h"

namespace korvante {

struct AttributeProblem {
    const SettledField* field;
    std::string what; // said after the field's place: "min 10 is above max 5"
};

// dialect: the classic entry cannot hide the zeros of a secure number.
std::vector<AttributeProblem> attributeProblems(std::span<const SettledField> fields,
                                                Dialect dialect);

// The default of a field as its checks take it: the reason it would be refused, or empty.
std::string defaultRefusal(const FormItem& item, const FieldAttributes& attributes);

} // namespace korvante
