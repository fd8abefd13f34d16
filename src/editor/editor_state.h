#pragma once
// What the editor keeps while a form is open: the painted form the dialogs also read, the
// current row, the pick data, the field marking and where each line came from.

#include <array>

#include "form/painted_form.h"
#include "generator/field_places.h"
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
    FormRecord opened;  // the form as it was read (found) when the painter opened it
    // For each form line, the line of `opened` it is (1 to 23), followed through the line
    // operations, or 0 for a line inserted or copied since: the save moves the field
    // records of the fields still there to their new keys.
    std::array<int, 23> origin = unmovedLines();
    FieldMarks marks;
};

} // namespace korvante
