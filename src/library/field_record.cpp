#include "library/field_record.h"

namespace korvante {

namespace {

// The preface a new form starts with: its name up to the first space, then "-".
std::string defaultPreface(const FormName& form) {
    return std::string(trimmed(form.view())) + "-";
}

} // namespace

FieldKey fieldKey(const FormName& form, int lineOrdinal, int fieldOrdinal) {
    return FieldKey(form.str() + "  " + twoDigits(static_cast<unsigned>(lineOrdinal)) +
                    twoDigits(static_cast<unsigned>(fieldOrdinal)));
}

// The record and key names are those the parameters dialog derives when no copylib is
// named, so that a form generated without the dialog gets the same names as one with it.
FileParamRecord FileParamRecord::creationValues(const FormName& form) {
    FileParamRecord r;
    r.dataFileName.assign(form.view());
    r.keyGroupFlag.assign("K");
    r.keyFieldCount.assign("1");
    r.recordName.assign(defaultPreface(form) + "REC");
    return r;
}

ProgramParamRecord ProgramParamRecord::creationValues(const FormName& form) {
    ProgramParamRecord r;
    r.sourceProgramName.assign(form.view());
    r.preface.assign(defaultPreface(form));
    return r;
}

CopylibParamRecord CopylibParamRecord::creationValues(std::string_view workingPreface) {
    CopylibParamRecord r;
    r.keyName.assign(std::string(trimmed(workingPreface)) + "KEY");
    r.fdInCopylib.assign("N");
    return r;
}

} // namespace korvante
