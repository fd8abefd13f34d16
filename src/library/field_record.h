#pragma once
// FIELDIN.DAT records: 40 characters with a 12-character key (form name, two spaces, line
// ordinal, field ordinal). Suffix "0000", "0001", "0002": the three parameter records of a
// form; any other suffix: the FieldSourceRecord of one field.

#include <optional>
#include <string>
#include <string_view>

#include "core/fixed_text.h"
#include "library/form_record.h"

namespace korvante {

using FieldKey = Fixed<12>;
using FieldRecordText = Fixed<40>;

FieldKey fieldKey(const FormName& form, int lineOrdinal, int fieldOrdinal);

struct FileParamRecord { // "0000"
    Fixed<8> dataFileName;
    Fixed<1> keyGroupFlag;
    Fixed<1> keyFieldCount;
    Fixed<18> recordName;
    static FileParamRecord creationValues(const FormName& form);
    friend bool operator==(const FileParamRecord&, const FileParamRecord&) = default;
};

struct ProgramParamRecord { // "0001"
    Fixed<17> sourceProgramName;
    Fixed<8> preface;
    Fixed<3> filler;
    static ProgramParamRecord creationValues(const FormName& form);
    friend bool operator==(const ProgramParamRecord&, const ProgramParamRecord&) = default;
};

struct CopylibParamRecord { // "0002"
    Fixed<8> copylibName;
    Fixed<19> keyName;
    Fixed<1> fdInCopylib;
    // workingPreface: the 9-character preface the key name is built from.
    static CopylibParamRecord creationValues(std::string_view workingPreface);
    friend bool operator==(const CopylibParamRecord&, const CopylibParamRecord&) = default;
};

struct FieldSourceRecord { // any other suffix
    Fixed<9> preface;
    Fixed<18> fieldName;
    Fixed<1> screenInput;
    friend bool operator==(const FieldSourceRecord&, const FieldSourceRecord&) = default;
};

// The 28 data characters (positions 13 to 40) of each kind, and back.
std::string encodeData(const FileParamRecord& r);
std::string encodeData(const ProgramParamRecord& r);
std::string encodeData(const CopylibParamRecord& r);
std::string encodeData(const FieldSourceRecord& r);
FileParamRecord decodeFileParam(std::string_view data28);
ProgramParamRecord decodeProgramParam(std::string_view data28);
CopylibParamRecord decodeCopylibParam(std::string_view data28);
FieldSourceRecord decodeFieldSource(std::string_view data28);

} // namespace korvante
