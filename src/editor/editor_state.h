#pragma once
// What the editor keeps while a form is open: the painted form the dialogs also read, the
// current row, the pick data, the field marking and the fields' attributes.

#include <array>

#include "editor/painted_attributes.h"
#include "form/painted_form.h"
#include "library/form_record.h"

namespace korvante {

// The painter's field marking (editor/field_marking.h): whether it is on, and for each cell of
// screen lines 3 to 22 the attribute the marking put there (0: none) and the one it covered.
struct FieldMarks {
    bool on = false;
    std::array<unsigned char, 20 * 80> mark{};
    std::array<unsigned char, 20 * 80> under{};

    static std::size_t index(int line, int col) {
        return static_cast<std::size_t>((line - 3) * 80 + (col - 1));
    }
};

// The painted form (form/painted_form.h), and what only the editor needs: the row, the pick
// data and the field marking.
struct EditorState : PaintedForm {
    int currentRow = 3;
    FormRow pickBuffer;
    int pickSource = 0;
    bool found = false; // the form was read from the library
    FieldMarks marks;
    PaintedAttributes attributes;
};

} // namespace korvante
