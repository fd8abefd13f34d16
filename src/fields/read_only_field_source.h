#pragma once
// Settles each field as naming D does, from FIELDIN.DAT read only: a field's stored record
// where there is one, otherwise its creation values (the preface in force, the default name,
// "Y"), kept in memory. Nothing is ever written, so a trial generation leaves the stored
// field records as they were, and creates none.

#include <string>

#include "core/generation_parameters.h"
#include "generator/field_source.h"
#include "library/field_store.h"

namespace korvante {

class ReadOnlyFieldSource : public FieldSourceProvider {
public:
    // store: open, or closed when there is no FIELDIN.DAT. params: its working and trimmed
    // preface follow the preface of each field settled, as the field source dialog leaves them.
    ReadOnlyFieldSource(FieldStore& store, const FormName& form, GenerationParameters& params);

    // Stop when a record could not be read, with failure() saying why; never Restart.
    Settlement settle(const FormItem& field, FieldSource& source) override;

    // After Stop: one line naming FIELDIN.DAT and the reason.
    const std::string& failure() const { return failure_; }

private:
    FieldStore& store_;
    FormName form_;
    GenerationParameters& params_;
    // The key's line ordinal counts the form lines that hold fields, as the dialog does.
    int lineOrdinal_ = 0;
    int lastFieldRow_ = 0;
    std::string failure_;
};

} // namespace korvante
