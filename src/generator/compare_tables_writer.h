#pragma once
// FORMOUT1 (the paragraph that loads the compare name tables) and FORMOUT2 (the paragraph
// that moves the record fields into their compare slots), with the compare count and the
// table position that number the input fields.

#include <string>

#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

class CompareTablesWriter {
public:
    explicit CompareTablesWriter(ModuleSink& sink)
        : formout1_(sink, Module::Formout1), formout2_(sink, Module::Formout2) {}

    void loadTablesHead();
    void moveCompareHead();
    // The blank line that starts every non-blank row in FORMOUT2.
    void rowSeparator();
    // An input field; entryCounter is the field's number among the input fields.
    void inputField(const FormItem& field, const FieldSource& source,
                    const std::string& entryCounter);
    void loadTablesTail();
    void moveCompareTail();

    // Entries the name tables hold.
    static constexpr unsigned tableEntries = 15;

private:
    ModuleWriter formout1_;
    ModuleWriter formout2_;
    unsigned count_ = 0; // two digits: 99 is followed by 00
    unsigned positionRow_ = 1;
    unsigned positionColumn_ = 0;
};

} // namespace korvante
