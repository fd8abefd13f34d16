#pragma once
// Settles each field of a generation from FIELDIN.DAT alone, as naming D does, without a
// screen: the field's record is found, or created with the preface in force and the field's
// default name, and its names are prepared. For generations run from the command line.

#include <string>

#include "core/generation_parameters.h"
#include "generator/field_source.h"
#include "library/field_store.h"

namespace korvante {

class StoredFieldSource : public FieldSourceProvider {
public:
    // params: its working and trimmed preface follow the preface of each field settled, as
    // the field source dialog leaves them.
    StoredFieldSource(FieldStore& store, const FormName& form, GenerationParameters& params);

    // Stop when FIELDIN.DAT failed, with failure() saying why; never Restart.
    Settlement settle(const FormItem& field, FieldSource& source) override;

    // After Stop: one line naming FIELDIN.DAT and the reason.
    const std::string& failure() const { return failure_; }

private:
    FieldStore& store_;
    FormName form_;
    GenerationParameters& params_;
    // The key's line ordinal counts the form lines that hold fields, as the dialog counts
    // them.
    int lineOrdinal_ = 0;
    int lastFieldRow_ = 0;
    std::string failure_;
};

} // namespace korvante
