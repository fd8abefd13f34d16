#pragma once
// FORMOUT3 (clear the record field behind every input field) and FORMOUT4 (move each record
// field into its screen item, or clear the screen items of fields not entered). In the screen
// dialect the screen enters the record fields themselves, so FORMOUT4 clears the items of the
// fields not entered and edits the value of each numeric input field into its text.

#include <string>

#include "core/dialect.h"

#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

class FileMovesWriter {
public:
    explicit FileMovesWriter(ModuleSink& sink, Dialect dialect = Dialect::Classic)
        : formout3_(sink, Module::Formout3), formout4_(sink, Module::Formout4), dialect_(dialect) {}

    void initializeHead();
    void moveToDisplayHead();
    // FORMOUT3's blank line for a non-blank row.
    void initializeRowSeparator();
    // FORMOUT4's blank line for a non-blank row.
    void moveToDisplayRowSeparator();
    // FORMOUT3 line of an input field.
    void initializeField(const FormItem& field, const FieldSource& source);
    // FORMOUT4 line of any field (in the screen dialect: of a field not entered, and the
    // lines of a numeric input field).
    void moveToDisplayField(const FormItem& field, const FieldSource& source);

private:
    void typedNumberField(const FieldSource& source);

    ModuleWriter formout3_;
    ModuleWriter formout4_;
    Dialect dialect_;
};

} // namespace korvante
