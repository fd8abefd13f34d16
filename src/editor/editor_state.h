#pragma once
// What the editor keeps while a form is open: the committed current form, the screen copy the
// user types into, and the row, line count and pick data. Printing and generation read the
// screen copy.

#include <array>

#include "core/session.h"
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

struct EditorState {
    FormRecord current;                 // what is saved to FORMIN.DAT
    std::array<FormRow, 23> screenCopy; // screenCopy[0] is row 1
    int currentRow = 3;
    int lineCount = 2; // highest row in use; 2 is an empty form, at most 22
    bool pickPending = false;
    FormRow pickBuffer;
    int pickSource = 0;
    bool found = false; // the form was read from the library
    ScreenMode mode = ScreenMode::Screen;
    FieldMarks marks;

    FormRow& row(int n) { return screenCopy[static_cast<std::size_t>(n - 1)]; }
    const FormRow& row(int n) const { return screenCopy[static_cast<std::size_t>(n - 1)]; }
};

} // namespace korvante
