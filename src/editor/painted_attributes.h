#pragma once
// The attributes of the fields of the form being painted. They are read from FIELDIN.DAT
// when the form opens (under the keys of the form as stored), follow their lines through the
// line operations, and the ones set in the painter are stored when the form is saved, under
// the keys of the form as saved. Nothing here is written when no attribute was set.

#include <array>
#include <optional>
#include <vector>

#include "core/field_attributes.h"
#include "core/file_result.h"
#include "core/screen_mode.h"
#include "generator/form_item.h"
#include "library/field_record.h"
#include "library/field_store.h"
#include "library/form_record.h"

namespace korvante {

struct FieldAttributesAt {
    int column = 1; // the field's first form column
    FieldAttributes attributes;
    bool changed = false; // set in the painter since the form opened
};

struct PaintedAttributes {
    // lines[n - 1]: the fields of form line n that have attributes (or had them cleared).
    std::array<std::vector<FieldAttributesAt>, 23> lines;
    // The keys that held attributes when the form was opened.
    std::vector<FieldKey> keysOnFile;

    // The entry of the field starting at column of line; nullptr when it has none.
    const FieldAttributesAt* find(int line, int column) const;
    // Sets the field's attributes as changed in the painter.
    void set(int line, int column, const FieldAttributes& attributes);
    // True when the field has attributes that are not empty.
    bool has(int line, int column) const;
    bool anyChanged() const;
};

// The field of form line `line` (3 to 22) that covers column, as a generation at the mode's
// width cuts the row.
std::optional<FormItem> fieldAt(const FormRow& row, int line, int column, ScreenMode mode);

// The attributes on file of every field of the form. FIELDIN.DAT is only read; a library
// without it, or a field whose attributes cannot be read, gives none (the generation says
// why when it reads them).
PaintedAttributes loadPaintedAttributes(const FormRecord& form, ScreenMode mode);

// Stores the attributes of every field under its key in form (as saved) and takes them off
// every other key of the form, in one FIELDIN.DAT batch, so that
// they follow their fields when lines move; attributes of a field that no longer starts where
// they were set are dropped. "00" without opening FIELDIN.DAT when the form had none and
// none was set; otherwise the first operation that failed, its status and reason.
FileResult storePaintedAttributes(const PaintedAttributes& attributes, const FormRecord& form,
                                  ScreenMode mode);

} // namespace korvante
