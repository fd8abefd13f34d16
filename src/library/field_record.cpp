#include "library/field_record.h"

namespace korvante {

namespace {

// The characters [pos, pos + len) of a data part, short when the part is short.
std::string_view part(std::string_view data, std::size_t pos, std::size_t len) {
    return pos < data.size() ? data.substr(pos, len) : std::string_view{};
}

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

std::string encodeData(const FileParamRecord& r) {
    return r.dataFileName.str() + r.keyGroupFlag.str() + r.keyFieldCount.str() + r.recordName.str();
}

std::string encodeData(const ProgramParamRecord& r) {
    return r.sourceProgramName.str() + r.preface.str() + r.filler.str();
}

std::string encodeData(const CopylibParamRecord& r) {
    return r.copylibName.str() + r.keyName.str() + r.fdInCopylib.str();
}

std::string encodeData(const FieldSourceRecord& r) {
    return r.preface.str() + r.fieldName.str() + r.screenInput.str();
}

FileParamRecord decodeFileParam(std::string_view d) {
    FileParamRecord r;
    r.dataFileName.assign(part(d, 0, 8));
    r.keyGroupFlag.assign(part(d, 8, 1));
    r.keyFieldCount.assign(part(d, 9, 1));
    r.recordName.assign(part(d, 10, 18));
    return r;
}

ProgramParamRecord decodeProgramParam(std::string_view d) {
    ProgramParamRecord r;
    r.sourceProgramName.assign(part(d, 0, 17));
    r.preface.assign(part(d, 17, 8));
    r.filler.assign(part(d, 25, 3));
    return r;
}

CopylibParamRecord decodeCopylibParam(std::string_view d) {
    CopylibParamRecord r;
    r.copylibName.assign(part(d, 0, 8));
    r.keyName.assign(part(d, 8, 19));
    r.fdInCopylib.assign(part(d, 27, 1));
    return r;
}

FieldSourceRecord decodeFieldSource(std::string_view d) {
    FieldSourceRecord r;
    r.preface.assign(part(d, 0, 9));
    r.fieldName.assign(part(d, 9, 18));
    r.screenInput.assign(part(d, 27, 1));
    return r;
}

} // namespace korvante
