#pragma once
// What the editor keeps while a form is open: the committed current form, the screen copy the
// user types into, and the row, line count and pick data. Printing and generation read the
// screen copy.

#include <array>

#include "core/session.h"
#include "library/form_record.h"

namespace korvante {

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

    FormRow& row(int n) { return screenCopy[static_cast<std::size_t>(n - 1)]; }
    const FormRow& row(int n) const { return screenCopy[static_cast<std::size_t>(n - 1)]; }
};

} // namespace korvante
