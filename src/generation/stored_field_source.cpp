/*
 * Turns each form field into prepared names and attributes by looking up its record in the field
 * store. Call pass() before each run over the form, then settle() field by field in row order,
 * because the key depends on a running line count. A store error is kept for failure() and stops
 * the run.
 */
#include "generation/stored_field_source.h"

namespace korvante {

StoredFieldSource::StoredFieldSource(FieldStore& store, const FormName& form,
                                     GenerationParameters& params, MissingRecord missing)
    : store_(store), form_(form), params_(params), missing_(missing) {}

FieldSourceProvider& StoredFieldSource::pass() {
    lineOrdinal_ = 0;
    lastFieldRow_ = 0;
    return *this;
}

Settlement StoredFieldSource::settle(const FormItem& field, FieldSource& source) {
    // Fields on rows 5, 5 and 9 get line ordinals 1, 1 and 2.
    if (field.rowNumber != lastFieldRow_) ++lineOrdinal_;
    lastFieldRow_ = field.rowNumber;

    const FieldKey key = fieldKey(form_, lineOrdinal_, field.fieldOrdinal);
    FieldSourceRecord record;
    const FileStatus s =
        missing_ == MissingRecord::Create
            ? findOrCreateField(store_, key, params_.workingPreface, field.defaultName(), record)
            : readField(store_, key, params_.workingPreface, field.defaultName(), record);
    if (!s.isOk()) {
        failure_ = store_.failure(s);
        return Settlement::Stop;
    }
    // The next field without a record starts from this preface, so order matters here too.
    params_.workingPreface = record.preface;
    deriveTrimmedPreface(params_);
    FieldAttributes attributes;
    if (store_.isOpen()) {
        if (const FileStatus a = store_.readAttributes(key, attributes); !a.isOk()) {
            failure_ = store_.failure(a);
            return Settlement::Stop;
        }
    }
    source = prepareNames(record.fieldName.view(), record.preface.view(),
                          record.screenInput.view() == "Y", !params_.copylibName.blank());
    source.attributes = std::move(attributes);
    return Settlement::Settled;
}

} // namespace korvante
