#pragma once
// The screen dialect's layout of the painted screen: FORMOUT5, the screen section record
// FORM-SCREEN with one item per literal text and per field, and FORMOUT, the
// working-storage items that the fields not entered are shown from.

#include <string>

#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

class ScreenLayoutWriter {
public:
    explicit ScreenLayoutWriter(ModuleSink& sink)
        : formout5_(sink, Module::Formout5), formout_(sink, Module::Formout) {}

    // FORMOUT5: the FORM-SCREEN record, which clears the screen when it is displayed.
    void head();
    // FORMOUT5: a VALUE item at the chunk's place on the row, its spaces left out; nothing
    // for a chunk of spaces.
    void literalChunk(const FormItem& chunk, int rowNumber);
    // An input field: a FORMOUT5 item named with the screen name, entered USING its item in
    // the data record; a numeric one USING a text item in FORMOUT, with the item its value
    // is edited into (numeric_entry.h). A field not entered: a FORMOUT item of that name, and a
    // FORMOUT5 item that shows it (FROM).
    void field(const FormItem& field, const FieldSource& source);

private:
    // A FORMOUT item: "01 name PIC picture.", the picture on a line of its own when long.
    void workingItem(std::string_view name, std::string_view picture);
    // FORMOUT: the items of the check of a typed number, before the first numeric input field.
    void numberEntryItems();

    ModuleWriter formout5_;
    ModuleWriter formout_;
    bool numberEntryWritten_ = false;
};

} // namespace korvante
