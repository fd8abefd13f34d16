#pragma once
// The fields of a generation as they were settled: each form item with the names it got, in
// scan order, so that what reads them afterwards (the compile checks) never scans the form
// again.

#include <vector>

#include "generator/field_source.h"
#include "generator/form_item.h"

namespace korvante {

struct SettledField {
    FormItem item;
    FieldSource source;
};

// Passes every field on to another provider and keeps each one settled with its names.
class RecordingSource : public FieldSourceProvider {
public:
    explicit RecordingSource(FieldSourceProvider& inner) : inner_(inner) {}
    Settlement settle(const FormItem& field, FieldSource& source) override {
        const Settlement s = inner_.settle(field, source);
        if (s == Settlement::Settled) fields_.push_back({field, source});
        return s;
    }
    const std::vector<SettledField>& fields() const { return fields_; }

private:
    FieldSourceProvider& inner_;
    std::vector<SettledField> fields_;
};

} // namespace korvante
