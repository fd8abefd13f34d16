#pragma once
// FORMOUT: the working-storage layout of the painted screen, one PRINT-nn record per row and
// one level-05 item per literal chunk or field.

#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

// The part of a numeric field's picture that its item line holds: what fits from the
// picture column to column 80.
std::string_view writtenPicture(const FormItem& field);

class FormoutWriter {
public:
    explicit FormoutWriter(ModuleSink& sink) : formout_(sink, Module::Formout) {}

    void rowHead(int rowNumber);
    void blankRowFiller();
    void literalChunk(const FormItem& chunk);
    void field(const FormItem& field, const FieldSource& source);

private:
    ModuleWriter formout_;
};

} // namespace korvante
