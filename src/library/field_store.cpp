#include "library/field_store.h"

namespace korvante {

FileStatus FieldStore::open(const std::string& path) {
    FileStatus s = Base::open(path);
    if (!(s == FileStatus::missing())) return s;
    if (FileStatus c = Base::create(path); !c.isOk()) return c;
    return Base::open(path);
}

FileStatus FieldStore::readAttributes(const FieldKey& key, FieldAttributes& attributes) {
    std::string text;
    FileStatus s = readSide(key, text);
    if (s == FileStatus::notFound()) {
        attributes = FieldAttributes{};
        return FileStatus::ok();
    }
    if (!s.isOk()) return s;
    AttributesParse parse = parseAttributes(text);
    if (!parse.ok())
        return damaged("the attributes of " + key.str() + ", line " + std::to_string(parse.line) +
                       ": " + parse.error);
    attributes = std::move(parse.attributes);
    return s;
}

FileStatus FieldStore::storeAttributes(const FieldKey& key, const FieldAttributes& attributes) {
    return storeSide(key, formatAttributes(attributes));
}

FileStatus FieldStore::readAttributesWithPrefix(std::string_view prefix,
                                                std::vector<KeyedAttributes>& found) {
    found.clear();
    std::vector<std::pair<std::string, std::string>> texts;
    FileStatus s = readSidesWithPrefix(prefix, texts);
    if (!s.isOk()) return s;
    for (const auto& [key, text] : texts) {
        AttributesParse parse = parseAttributes(text);
        if (!parse.ok()) {
            found.clear();
            return damaged("the attributes of " + key + ", line " + std::to_string(parse.line) +
                           ": " + parse.error);
        }
        found.push_back({FieldKey(key), std::move(parse.attributes)});
    }
    return s;
}

std::string formKeyPrefix(const FormName& form) {
    return form.str() + "  ";
}

FieldBatch::~FieldBatch() {
    // Nothing to report from here: the scope is left because the work has already failed,
    // and a rollback that fails closes the file, which takes the batch back as well.
    if (begun_ && store_.inBatch()) static_cast<void>(store_.rollbackBatch());
}

FileStatus FieldBatch::begin() {
    FileStatus s = store_.beginBatch();
    begun_ = s.isOk();
    return s;
}

FileStatus FieldBatch::commit() {
    if (!begun_) return FileStatus::ok();
    begun_ = false;
    return store_.commitBatch();
}

namespace {

std::string_view dataOf(const FieldRecordText& record) {
    return record.view().substr(FieldKey::size());
}

FieldRecordText recordOf(const FieldKey& key, const std::string& data) {
    return FieldRecordText(key.str() + data);
}

// The data part of the record under key into data. A record that is not on file is first
// written with the creation values (another copy of the program may just have written it).
FileStatus loadOrCreate(FieldStore& store, const FieldKey& key, const std::string& creation,
                        std::string& data) {
    FieldRecordText record;
    FileStatus s = store.read(key, record);
    if (s.isInvalidKey()) {
        s = store.write(recordOf(key, creation));
        if (s.isOk()) {
            data = creation;
            return s;
        }
        if (s == FileStatus::duplicateKey()) s = store.read(key, record);
    }
    if (s.isOk()) data = dataOf(record);
    return s;
}

// The data part of the record under key into data, or the creation values when the record is
// not on file or there is no file (the store is closed). Nothing is written.
FileStatus readOrCreation(FieldStore& store, const FieldKey& key, const std::string& creation,
                          std::string& data) {
    if (!store.isOpen()) {
        data = creation;
        return FileStatus::ok();
    }
    FieldRecordText record;
    FileStatus s = store.read(key, record);
    if (s == FileStatus::notFound()) {
        data = creation;
        return FileStatus::ok();
    }
    if (s.isOk()) data = dataOf(record);
    return s;
}

// How a parameter or field record is come by: loadOrCreate or readOrCreation.
using RecordSource = FileStatus (*)(FieldStore&, const FieldKey&, const std::string&, std::string&);

FileStatus parametersFrom(RecordSource source, FieldStore& store, const FormName& form,
                          GenerationParameters& params) {
    std::string data;
    FileStatus s = source(store, fieldKey(form, 0, 0),
                          encodeData(FileParamRecord::creationValues(form)), data);
    if (!s.isOk()) return s;
    FileParamRecord file = decodeFileParam(data);
    params.dataFileName = file.dataFileName;
    params.keyGroupFlag = file.keyGroupFlag;
    params.keyFieldCount = file.keyFieldCount;
    params.recordName = file.recordName;

    s = source(store, fieldKey(form, 0, 1), encodeData(ProgramParamRecord::creationValues(form)),
               data);
    if (!s.isOk()) return s;
    ProgramParamRecord program = decodeProgramParam(data);
    params.workingPreface.assign(program.preface.str() + " ");
    deriveTrimmedPreface(params);
    params.sourceProgramName = program.sourceProgramName;
    deriveProgramName(params);

    s = source(store, fieldKey(form, 0, 2),
               encodeData(CopylibParamRecord::creationValues(params.workingPreface.view())), data);
    if (!s.isOk()) return s;
    CopylibParamRecord copylib = decodeCopylibParam(data);
    params.copylibName = copylib.copylibName;
    params.fdInCopylib = copylib.fdInCopylib;
    params.keyName = copylib.keyName;
    return s;
}

FileStatus fieldFrom(RecordSource source, FieldStore& store, const FieldKey& key,
                     const Fixed<9>& preface, const Fixed<18>& defaultName,
                     FieldSourceRecord& record) {
    std::string data;
    const FieldSourceRecord creation{preface, defaultName, Fixed<1>("Y")};
    FileStatus s = source(store, key, encodeData(creation), data);
    if (s.isOk()) record = decodeFieldSource(data);
    return s;
}

// Replace the record under key, or add it when it is missing, so a stored answer is not lost.
FileStatus put(FieldStore& store, const FieldKey& key, const std::string& data) {
    const FieldRecordText record = recordOf(key, data);
    FileStatus s = store.rewrite(record);
    if (!(s == FileStatus::notFound())) return s;
    s = store.write(record);
    // Written meanwhile by another copy of the program: this answer replaces it.
    if (s == FileStatus::duplicateKey()) s = store.rewrite(record);
    return s;
}

} // namespace

FileStatus loadParameters(FieldStore& store, const FormName& form, GenerationParameters& params) {
    return parametersFrom(loadOrCreate, store, form, params);
}

FileStatus readParameters(FieldStore& store, const FormName& form, GenerationParameters& params) {
    return parametersFrom(readOrCreation, store, form, params);
}

FileStatus storeParameters(FieldStore& store, const FormName& form,
                           const GenerationParameters& params) {
    // The filler of the stored program record is kept as it is; it is read before anything
    // is written, so a record that cannot be read stops the store with nothing changed.
    const FieldKey programKey = fieldKey(form, 0, 1);
    FieldRecordText stored;
    ProgramParamRecord program;
    FileStatus s = store.read(programKey, stored);
    if (s.isOk())
        program = decodeProgramParam(dataOf(stored));
    else if (!s.isInvalidKey())
        return s;
    program.sourceProgramName = params.sourceProgramName;
    program.preface.assign(params.workingPreface.view()); // its first 8 characters

    FileParamRecord file;
    file.dataFileName = params.dataFileName;
    file.keyGroupFlag = params.keyGroupFlag;
    file.keyFieldCount = params.keyFieldCount;
    file.recordName = params.recordName;

    CopylibParamRecord copylib;
    copylib.copylibName = params.copylibName;
    copylib.keyName = params.keyName;
    copylib.fdInCopylib = params.fdInCopylib;

    s = put(store, fieldKey(form, 0, 0), encodeData(file));
    if (s.isOk()) s = put(store, programKey, encodeData(program));
    if (s.isOk()) s = put(store, fieldKey(form, 0, 2), encodeData(copylib));
    return s;
}

FileStatus findOrCreateField(FieldStore& store, const FieldKey& key, const Fixed<9>& preface,
                             const Fixed<18>& defaultName, FieldSourceRecord& record) {
    return fieldFrom(loadOrCreate, store, key, preface, defaultName, record);
}

FileStatus readField(FieldStore& store, const FieldKey& key, const Fixed<9>& preface,
                     const Fixed<18>& defaultName, FieldSourceRecord& record) {
    return fieldFrom(readOrCreation, store, key, preface, defaultName, record);
}

FileStatus rewriteField(FieldStore& store, const FieldKey& key, const FieldSourceRecord& record) {
    return put(store, key, encodeData(record));
}

FileStatus readFormRecords(FieldStore& store, const FormName& form,
                           std::vector<FieldRecordText>& records) {
    records.clear();
    // The keys of a form's records start with its name and two spaces; the shorter key sorts
    // before all of them.
    const std::string prefix = fieldKey(form, 0, 0).str().substr(0, FormName::size() + 2);
    FileStatus s = store.startAfter(prefix);
    if (s.isInvalidKey()) return FileStatus::ok();
    FieldRecordText record;
    while (s.isOk() && (s = store.readNext(record)).isOk()) {
        if (record.view().substr(0, prefix.size()) != prefix) return FileStatus::ok();
        records.push_back(record);
    }
    return s.isEnd() ? FileStatus::ok() : s;
}

} // namespace korvante
