#include "library/form_operations.h"

#include "core/cp437.h"
#include "core/line_reader.h"

namespace korvante {

namespace {
constexpr int recordLength = 132;
constexpr int firstFormLine = 3;
constexpr int lastFormLine = 23;
} // namespace

FileStatus forEachForm(FormStore& forms, const std::function<bool(const FormRecord&)>& each) {
    // From before the lowest key: a start after six bytes of zero would pass over a form of
    // that very name. "23": the library is empty.
    FileStatus status = forms.startAtFirst();
    if (status.isInvalidKey()) return FileStatus::endOfFile();
    // Any status but "00" ends the forms: an end of file, but also a failing read, which
    // would otherwise deliver the same record for ever.
    FormRecord record;
    while (status.isOk() && (status = forms.readNext(record)).isOk())
        if (!each(record)) return FileStatus::ok();
    return status;
}

FileStatus forEachFormName(FormStore& forms, const std::function<void(const FormName&)>& each) {
    return forEachForm(forms, [&](const FormRecord& form) {
        each(form.name);
        return true;
    });
}

FileStatus copyForm(FormStore& forms, const FormRecord& source, const FormName& newName) {
    FormRecord copy = source;
    copy.name = newName;
    return forms.write(copy);
}

FileStatus storeForm(FormStore& forms, const FormRecord& form, bool replace) {
    if (!replace) return forms.write(form);
    FileStatus status = forms.rewrite(form);
    if (status.isInvalidKey()) status = forms.write(form);
    return status;
}

namespace {

TextForm readLines(LineReader& reader, TextForm form) {
    // Nothing beyond line 23 is read, so a huge file or an endless one costs no more than
    // 21 records.
    std::string line;
    for (int n = firstFormLine; n <= lastFormLine && reader.next(line); ++n)
        form.lines[static_cast<std::size_t>(n - 1)].assign(line);
    form.readFailed = reader.readFailed();
    reader.close();
    return form;
}

} // namespace

TextForm readTextForm(const std::string& path) {
    TextForm form;
    // Text saved as UTF-8 reads as the codes its characters have when typed.
    LineReader reader{unicodeToCp437};
    form.openStatus = reader.open(path, recordLength);
    if (!form.openStatus.isOk()) return form;
    return readLines(reader, std::move(form));
}

TextForm readTextFormOf(std::string text) {
    TextForm form;
    LineReader reader{unicodeToCp437};
    form.openStatus = reader.openText(std::move(text), recordLength);
    if (!form.openStatus.isOk()) return form;
    return readLines(reader, std::move(form));
}

} // namespace korvante
