#include "generator/field_source.h"

#include <string>

namespace korvante {

namespace {

constexpr std::size_t nameLength = 18;

// Position of the first space-"(" pair starting in the first 17 characters, or npos.
std::size_t subscriptPair(std::string_view name) {
    for (std::size_t i = 0; i + 1 < nameLength && i + 1 < name.size(); ++i)
        if (name[i] == ' ' && name[i + 1] == '(') return i;
    return std::string_view::npos;
}

} // namespace

FieldSource prepareNames(std::string_view storedName, std::string_view preface, bool screenInput,
                         bool copylibNamed) {
    const std::string name = padded(storedName, nameLength);
    FieldSource out;
    out.fieldName.assign(name);
    out.preface.assign(preface);
    out.screenInput = screenInput;
    out.dataName.assign(name);
    out.delimiter = ' ';

    if (subscriptPair(name) != std::string_view::npos) {
        // NAME (SUB) is referred to as written, and named NAMESUB everywhere else.
        const std::string reference = std::string(upTo(name, ')')) + ")~";
        // A ")" before the pair leaves no "(" in the reference, and so no subscript.
        const std::size_t open = reference.find('(');
        const std::string_view afterOpen = open == std::string::npos
                                               ? std::string_view{}
                                               : std::string_view(reference).substr(open + 1);
        const std::string_view subscript = upTo(upTo(afterOpen, '('), ')').substr(0, nameLength);
        out.fieldName.assign(std::string(trimmed(reference)) + std::string(trimmed(subscript)));
        out.dataName.assign(reference);
        out.delimiter = '~';
    }
    if (!copylibNamed) {
        // The generated program declares the record itself, under the field names.
        out.dataName.assign(out.fieldName.view());
        out.delimiter = ' ';
    }
    out.screenName.assign("PR-" + std::string(trimmed(out.fieldName.view())));
    return out;
}

} // namespace korvante
