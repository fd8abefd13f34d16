#pragma once
// A form and its FIELDIN.DAT records changed as one unit across the two library files.
//
// SQLite commits FORMIN.DAT and FIELDIN.DAT separately, so a unit is committed in two steps
// with a note between them. FIELDIN.DAT commits first: the form's new records and field
// attributes, the ones it held before (under the form's name and "~U" instead of the two
// spaces) and a stamp (name, "~N", "0000") holding a hash of the new form and which of the
// two the unit changed; a count of open units (key
// "      ~G0000") goes up in the same transaction. FORMIN.DAT commits the form last: that is
// the moment the unit happens. A transaction of its own then takes the notes away.
//
// A unit cut short (a crash, a failed commit) is settled later, holding FORMIN.DAT's write
// lock so that no unit is under way meanwhile: a form whose stored record hashes as its stamp
// says was committed and keeps the new records; any other gets the records back it held
// before. Either way its notes go. Only when the count is there is anything looked for, so
// a library without an interrupted unit costs one read.

#include <string>
#include <vector>

#include "core/file_result.h"
#include "library/field_record.h"
#include "library/field_store.h"
#include "library/form_record.h"
#include "library/form_store.h"

namespace korvante {

// Inside open batches of both files (FORMIN.DAT's taken first): settles every unit an earlier
// run left open. Nothing to do costs one read of FIELDIN.DAT.
[[nodiscard]] FileStatus settleUnitsInBatch(FormStore& forms, FieldStore& fields);

// Outside any batch: settles what an interrupted unit left, in batches of its own (FIELDIN.DAT
// committed, FORMIN.DAT only read). "00" when there was nothing to settle. On a failure the
// store that failed says why through its lastFailure().
[[nodiscard]] FileStatus settleInterruptedUnits(FormStore& forms, FieldStore& fields);

// Whether FIELDIN.DAT says that a unit is open or was cut short (one read; the store may be
// open for reading only).
bool unitsOpen(FieldStore& fields);

// The hash a stamp holds: 16 hexadecimal digits of the form's record.
std::string formStamp(const FormRecord& form);

// Stores source under newName with its fields' attributes as one unit: the copy's fields have
// the source's attributes and no others (the records under newName are left as they are, as a
// copy always left them). "22" when a form named newName is on file. With fields closed (no
// FIELDIN.DAT), or no attributes under either name, the form alone, FIELDIN.DAT untouched.
// failure: the file and the reason when the status is not "00" or "22".
[[nodiscard]] FileStatus copyFormWithAttributes(FormStore& forms, FieldStore& fields,
                                                const FormRecord& source, const FormName& newName,
                                                FileResult& failure);

// One unit of any number of forms. begin() takes both batches (FORMIN.DAT first; a batch
// already open is the unit's from then on) and settles what an earlier unit left; replace() changes
// a form and its records; commit() stores all of it or, on a failure, none of it (the records are
// put back). Leaving the scope without a commit takes everything back.
class FormUnit {
public:
    FormUnit(FormStore& forms, FieldStore& fields) : forms_(forms), fields_(fields) {}
    ~FormUnit();
    FormUnit(const FormUnit&) = delete;
    FormUnit& operator=(const FormUnit&) = delete;

    [[nodiscard]] FileStatus begin();
    // The form on file becomes form (it is written when there is none) and the form's
    // records in FIELDIN.DAT become records (all of them: parameter and field records, under
    // the form's keys).
    [[nodiscard]] FileStatus replace(const FormRecord& form,
                                     const std::vector<FieldRecordText>& records);
    // The same with the form's field attributes: the ones in FIELDIN.DAT under the form's keys
    // become attributes (keys under the form's name).
    [[nodiscard]] FileStatus replace(const FormRecord& form,
                                     const std::vector<FieldRecordText>& records,
                                     const std::vector<KeyedAttributes>& attributes);
    // The form and its field attributes; its records left as they are.
    [[nodiscard]] FileStatus replaceAttributes(const FormRecord& form,
                                               const std::vector<KeyedAttributes>& attributes);
    // Only the form, its records left as they are.
    [[nodiscard]] FileStatus store(const FormRecord& form);
    [[nodiscard]] FileStatus commit();
    void rollback();

    // The file and the reason of the last failure.
    const FileResult& failure() const { return failure_; }

private:
    FileStatus replaceWith(const FormRecord& form, const std::vector<FieldRecordText>* records,
                           const std::vector<KeyedAttributes>* attributes);
    FileStatus failedForms(FileStatus s);
    FileStatus failedFields(FileStatus s);

    FormStore& forms_;
    FieldStore& fields_;
    bool begun_ = false;
    // The forms whose records replace() changed, with the stamp of each: a few bytes a form,
    // so that a unit of many forms does not hold them all.
    struct Stamped {
        FormName name;
        std::string stamp;
    };
    std::vector<Stamped> stamped_;
    FileResult failure_;
};

} // namespace korvante
