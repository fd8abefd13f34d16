#pragma once
// FORMOUT6: the paragraph that clears the screen and displays the PRINT-nn record of every
// non-blank row on its screen line; in the screen dialect it displays FORM-SCREEN. In the
// classic dialect a field with a look of its own is shown again with it after its row.

#include <string>

#include "core/dialect.h"
#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

class DisplayWriter {
public:
    explicit DisplayWriter(ModuleSink& sink, Dialect dialect = Dialect::Classic)
        : formout6_(sink, Module::Formout6), dialect_(dialect) {}

    void head();
    // The DISPLAY line of a non-blank row; nothing in the screen dialect.
    void row(int rowNumber);
    // A field of the row just displayed: in the classic dialect, when its attributes give it a
    // look, its item shown again at its place with that look (the positional DISPLAY of the
    // row compiles WITH clauses but shows none of them); nothing otherwise.
    void fieldLook(const FormItem& field, const FieldSource& source);

private:
    ModuleWriter formout6_;
    Dialect dialect_;
};

} // namespace korvante
