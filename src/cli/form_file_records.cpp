/*
 * Converts between the keyed records a library holds for a form and a FormFile in memory, in both
 * directions. On the way out, the four characters at the end of each key decide what a record is,
 * and what the form's rows have no field for is listed by key for the caller to report. On the way
 * back, the keys are built anew from a name the caller gives.
 */
#include "cli/form_file_records.h"

#include <map>

namespace korvante::cli {

namespace {

// The line and field digits of a key start after the form name's fixed size and two more bytes.
constexpr std::size_t suffixAt = FormName::size() + 2;

// The value of two decimal digits, or -1.
int twoDigitValue(std::string_view digits) {
    // "07" gives 7, while "7", "A1" or a blank gives -1, which the test for at least 1 in
    // formFileOf turns away along with 0.
    if (digits.size() != 2 || digits[0] < '0' || digits[0] > '9' || digits[1] < '0' ||
        digits[1] > '9')
        return -1;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

// The data follows the key with nothing between; formFileOf splits a record at the same place,
// FieldKey::size().
FieldRecordText recordOf(const FieldKey& key, const std::string& data) {
    return FieldRecordText(key.str() + data);
}

} // namespace

FormFileOfLibrary formFileOf(const FormRecord& form, const std::vector<FieldRecordText>& records,
                             const std::vector<KeyedAttributes>& attributes) {
    FormFileOfLibrary out;
    out.file.form = form;
    out.file.mode = narrowestMode(form);
    for (const FieldRecordText& record : records) {
        const std::string_view bytes = record.view();
        const std::string_view suffix = bytes.substr(suffixAt, 4);
        const std::string_view data = bytes.substr(FieldKey::size());
        if (suffix == "0000") {
            out.file.fileParams = decodeFileParam(data);
        } else if (suffix == "0001") {
            out.file.programParams = decodeProgramParam(data);
        } else if (suffix == "0002") {
            out.file.copylibParams = decodeCopylibParam(data);
        } else {
            const int line = twoDigitValue(suffix.substr(0, 2));
            const int field = twoDigitValue(suffix.substr(2, 2));
            if (line >= 1 && field >= 1)
                out.file.fields[{line, field}] = decodeFieldSource(data);
            else
                out.leftOut.emplace_back(bytes.substr(0, FieldKey::size()));
        }
    }
    // A form file names a field's record by the field: a record whose ordinals no field of the
    // rows has (a field that is gone) is not read by any generation of them. So are the
    // attributes of such a field.
    if (!out.file.fields.empty() || !attributes.empty()) {
        // Keyed by the text of the field key, because attributes arrive with a key and not with
        // ordinals. Ordinals above 99 get no entry, as they do not fit two digits each.
        std::map<std::string, FieldOrdinals> placedKeys;
        const std::vector<FieldPlace> places = fieldPlaces(form.lines, workingWidth(out.file.mode));
        for (const FieldPlace& p : places)
            if (p.ordinals.line <= 99 && p.ordinals.field <= 99)
                placedKeys.emplace(fieldKey(form.name, p.ordinals.line, p.ordinals.field).str(),
                                   p.ordinals);
        for (const KeyedAttributes& a : attributes) {
            // An empty set of attributes carries nothing, so it is skipped without being listed as
            // unplaced.
            if (a.attributes.empty()) continue;
            if (auto it = placedKeys.find(a.key.str()); it != placedKeys.end())
                out.file.attributes[it->second] = a.attributes;
            else
                out.unplacedAttributes.push_back(a.key.str());
        }
        std::map<FieldOrdinals, FieldSourceRecord> placed;
        for (const FieldPlace& p : places)
            if (auto it = out.file.fields.find(p.ordinals); it != out.file.fields.end())
                placed.insert(*it);
        for (const auto& [o, field] : out.file.fields)
            if (!placed.contains(o))
                out.unplaced.push_back(fieldKey(form.name, o.line, o.field).str());
        out.file.fields = std::move(placed);
    }
    return out;
}

std::vector<FieldRecordText> fieldRecordsOf(const FormFile& file, const FormName& name) {
    std::vector<FieldRecordText> records;
    // Parameters the file does not have make no record, so their absence survives the way back.
    if (file.fileParams)
        records.push_back(recordOf(fieldKey(name, 0, 0), encodeData(*file.fileParams)));
    if (file.programParams)
        records.push_back(recordOf(fieldKey(name, 0, 1), encodeData(*file.programParams)));
    if (file.copylibParams)
        records.push_back(recordOf(fieldKey(name, 0, 2), encodeData(*file.copylibParams)));
    // The keys take the name passed in, not file.form.name, so a form can be stored under another
    // name.
    for (const auto& [ordinals, field] : file.fields)
        records.push_back(
            recordOf(fieldKey(name, ordinals.line, ordinals.field), encodeData(field)));
    return records;
}

std::vector<KeyedAttributes> fieldAttributesOf(const FormFile& file, const FormName& name) {
    std::vector<KeyedAttributes> attributes;
    for (const auto& [ordinals, a] : file.attributes)
        attributes.push_back({fieldKey(name, ordinals.line, ordinals.field), a});
    return attributes;
}

} // namespace korvante::cli
