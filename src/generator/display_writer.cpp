#include "generator/display_writer.h"

#include "core/fixed_text.h"
#include "generator/attribute_code.h"
#include "generator/line_builder.h"

namespace korvante {

void DisplayWriter::head() {
    formout6_(LineBuilder::blank());
    formout6_(LineBuilder::at7(" P-4000-DISPLAY-SCREEN."));
    formout6_(LineBuilder::blank());
    formout6_(LineBuilder::at7(dialect_ == Dialect::Screen ? "     DISPLAY FORM-SCREEN."
                                                           : "     DISPLAY (1, 1) ERASE"));
}

void DisplayWriter::row(int rowNumber) {
    if (dialect_ == Dialect::Screen) return;
    const std::string row = twoDigits(static_cast<unsigned>(rowNumber));
    formout6_(LineBuilder()
                  .literal("     DISPLAY (")
                  .placeAt(21, row)
                  .placeAt(23, ", 1) PRINT-")
                  .placeAt(34, row)
                  .placeAt(36, ".")
                  .str());
}

void DisplayWriter::fieldLook(const FormItem& field, const FieldSource& source) {
    if (dialect_ == Dialect::Screen) return;
    const std::vector<std::string> look = attributeClauses(source.attributes, false);
    if (look.empty()) return;
    for (const std::string& line : displayAtLines(trimmed(source.screenName.view()), field, look))
        formout6_(LineBuilder::at7(line));
}

} // namespace korvante
