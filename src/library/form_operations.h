#pragma once
// What the list, copy and import dialogs do to the library, without a screen: the dialogs and
// the command line both call these.

#include <array>
#include <functional>
#include <string>

#include "library/form_record.h"
#include "library/form_store.h"

namespace korvante {

// Calls each(form) for every form in ascending byte order of names, reading one record at a
// time, until each returns false. Returns "10" after the last form (also when the library is
// empty), "00" when each stopped it, or the status of the read that failed; see
// forms.lastFailure().text().
FileStatus forEachForm(FormStore& forms, const std::function<bool(const FormRecord&)>& each);
// The same for the names alone, to the end.
FileStatus forEachFormName(FormStore& forms, const std::function<void(const FormName&)>& each);

// Stores the 23 lines of source under newName; "22" when a form of that name is on file.
FileStatus copyForm(FormStore& forms, const FormRecord& source, const FormName& newName);

// Stores form under its name. Without replace "22" when the name is on file; with replace the
// form on file is overwritten in one step (and the form written when there is none), so that
// a failing write never leaves the library without either of them.
FileStatus storeForm(FormStore& forms, const FormRecord& form, bool replace);

// A text file read as the import reads it: its first lines become form lines 3 to 23, UTF-8
// text whose characters all have code page 437 codes as those codes, a tab to the next stop
// of 8; nothing after the 21st line is read.
struct TextForm {
    FileStatus openStatus = FileStatus::ok(); // the status of the open: 00, 35, 37, 30
    bool readFailed = false;                  // reading broke off: the lines are not the whole text
    std::array<FormRow, 23> lines; // lines 1, 2 and what the file does not fill are spaces
    bool ok() const { return openStatus.isOk() && !readFailed; }
};
[[nodiscard]] TextForm readTextForm(const std::string& path);
// The same of a text already read (standard input).
[[nodiscard]] TextForm readTextFormOf(std::string text);

} // namespace korvante
