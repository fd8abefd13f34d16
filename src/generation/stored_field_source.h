#pragma once
// Settles each field of a generation from FIELDIN.DAT alone, as naming D does, without a
// screen: the field's record is found, or created with the preface in force and the field's
// default name, and its names are prepared. For generations run from the command line, and,
// never writing, for trying a program.

#include "core/generation_parameters.h"
#include "generation/generation.h"
#include "generator/field_source.h"
#include "library/field_store.h"

namespace korvante {

// What becomes of a field that FIELDIN.DAT holds no record for.
enum class MissingRecord {
    Create, // written with its creation values, as naming D does
    Assume, // its creation values are used in memory; nothing is ever written
};

class StoredFieldSource : public FieldSourceProvider, public GenerationFieldSource {
public:
    // params: its working and trimmed preface follow the preface of each field settled, as
    // the field source dialog leaves them. With MissingRecord::Assume the store may be closed
    // (there is no FIELDIN.DAT).
    StoredFieldSource(FieldStore& store, const FormName& form, GenerationParameters& params,
                      MissingRecord missing = MissingRecord::Create);

    // Stop when FIELDIN.DAT failed, with failure() saying why; never Restart.
    Settlement settle(const FormItem& field, FieldSource& source) override;

    // This source itself, counting the form's lines from the first again.
    FieldSourceProvider& pass() override;
    // After Stop: FIELDIN.DAT and the reason.
    FileResult failure() const override { return failure_; }

private:
    FieldStore& store_;
    FormName form_;
    GenerationParameters& params_;
    MissingRecord missing_;
    // The key's line ordinal counts the form lines that hold fields, as the dialog counts
    // them.
    int lineOrdinal_ = 0;
    int lastFieldRow_ = 0;
    FileResult failure_;
};

} // namespace korvante
