#pragma once
// Settles each field as naming D does, from FIELDIN.DAT read only: a field's stored record
// where there is one, otherwise its creation values (the preface in force, the default name,
// "Y"), kept in memory. Nothing is ever written, so a trial generation leaves the stored
// field records as they were, and creates none.

#include "generation/stored_field_source.h"

namespace korvante {

class ReadOnlyFieldSource : public StoredFieldSource {
public:
    // store: open, or closed when there is no FIELDIN.DAT.
    ReadOnlyFieldSource(FieldStore& store, const FormName& form, GenerationParameters& params)
        : StoredFieldSource(store, form, params, MissingRecord::Assume) {}
};

} // namespace korvante
