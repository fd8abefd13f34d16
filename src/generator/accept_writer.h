#pragma once
// FORMOUT7: the data-entry section, one accept routine per input field, with the key block
// after the last key field. Numbers the input fields with the entry counter. In the screen
// dialect a routine accepts the field's screen item and reads the key from the CRT status; a
// numeric field's text is checked and converted into its record item (numeric_entry.h).

#include <string>

#include "core/dialect.h"
#include "core/generation_parameters.h"
#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

class AcceptWriter {
public:
    explicit AcceptWriter(ModuleSink& sink, Dialect dialect = Dialect::Classic)
        : formout7_(sink, Module::Formout7), dialect_(dialect) {}

    void head();
    // The accept routine of an input field; advances the entry counter first. textBefore:
    // the text painted in front of the field on its row, which names it in the messages of
    // the screen dialect.
    void inputField(const FormItem& field, const FieldSource& source,
                    const GenerationParameters& params, std::string_view textBefore = {});
    void tail();

    // Two digits, "00" before the first input field; 99 is followed by 00.
    std::string entryCounter() const { return twoDigits(counter_); }

private:
    ModuleWriter formout7_;
    void writeAt7(std::string_view text);
    void keyBlock(const GenerationParameters& params);
    // The screen dialect's check and conversion of the text typed into a numeric field,
    // after its ACCEPT; the refused text is entered again.
    void typedNumber(const FormItem& field, const FieldSource& source, std::string_view label,
                     std::string_view paragraph);
    // P-7900-CHECK-NUMBER, which the typed numbers are checked with.
    void checkNumberParagraph();
    bool typedNumbers_ = false;

    Dialect dialect_;
    unsigned counter_ = 0;
    Fixed<40> previousParagraph; // the previous routine's paragraph name with its period
};

} // namespace korvante
