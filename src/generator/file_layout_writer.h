#pragma once
// FORMOUT8: the file description of the data file and, unless a copylib module supplies it,
// the record description built from the input fields.

#include <string>

#include "core/generation_parameters.h"
#include "generator/field_source.h"
#include "generator/form_item.h"
#include "generator/module_sink.h"

namespace korvante {

class FileLayoutWriter {
public:
    explicit FileLayoutWriter(ModuleSink& sink) : formout8_(sink, Module::Formout8) {}

    void head(const GenerationParameters& params);
    // The record item of an input field; entryCounter is the field's number among the input
    // fields, already advanced for it.
    void inputField(const FormItem& field, const FieldSource& source,
                    const GenerationParameters& params, const std::string& entryCounter);

private:
    ModuleWriter formout8_;
};

} // namespace korvante
