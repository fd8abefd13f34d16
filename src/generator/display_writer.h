#pragma once
// FORMOUT6: the paragraph that clears the screen and displays the PRINT-nn record of every
// non-blank row on its screen line; in the screen dialect it displays FORM-SCREEN.

#include <string>

#include "core/dialect.h"
#include "generator/module_sink.h"

namespace korvante {

class DisplayWriter {
public:
    explicit DisplayWriter(ModuleSink& sink, Dialect dialect = Dialect::Classic)
        : formout6_(sink, Module::Formout6), dialect_(dialect) {}

    void head();
    // The DISPLAY line of a non-blank row; nothing in the screen dialect.
    void row(int rowNumber);

private:
    ModuleWriter formout6_;
    Dialect dialect_;
};

} // namespace korvante
