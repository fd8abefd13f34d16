#pragma once
// The form as the editor leaves it on screen: the committed current form, the screen copy the
// user types into, the line count, the screen mode and whether a pick is pending. The editor
// keeps it while a form is open; printing, generation and the field questions read it.

#include <array>

#include "core/screen_mode.h"
#include "library/form_record.h"

namespace korvante {

struct PaintedForm {
    FormRecord current;                 // what is saved to FORMIN.DAT
    std::array<FormRow, 23> screenCopy; // screenCopy[0] is row 1
    int lineCount = 2;                  // highest row in use; 2 is an empty form, at most 22
    bool pickPending = false;
    ScreenMode mode = ScreenMode::Screen;

    FormRow& row(int n) { return screenCopy[static_cast<std::size_t>(n - 1)]; }
    const FormRow& row(int n) const { return screenCopy[static_cast<std::size_t>(n - 1)]; }
};

} // namespace korvante
