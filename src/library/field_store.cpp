#include "library/field_store.h"

#include "library/indexed_file.h"

namespace korvante {

FieldStore::FieldStore()
    : file_(std::make_unique<IndexedFile>(FieldKey::size(), FieldRecordText::size())) {}

FieldStore::~FieldStore() = default;

FileStatus FieldStore::open(const std::string& path) {
    FileStatus s = file_->open(path);
    if (!(s == FileStatus::missing())) return s;
    if (FileStatus c = file_->create(path); !c.isOk()) return c;
    return file_->open(path);
}

void FieldStore::close() {
    file_->close();
}
bool FieldStore::isOpen() const {
    return file_->isOpen();
}

FileStatus FieldStore::read(const FieldKey& key, FieldRecordText& record) {
    std::string bytes;
    FileStatus s = file_->read(key.view(), bytes);
    if (s.isOk()) record.assign(bytes);
    return s;
}

FileStatus FieldStore::write(const FieldRecordText& record) {
    return file_->write(record.view());
}

FileStatus FieldStore::rewrite(const FieldRecordText& record) {
    return file_->rewrite(record.view());
}

const std::string& FieldStore::errorText() const {
    return file_->errorText();
}

namespace {

std::string_view dataOf(const FieldRecordText& record) {
    return record.view().substr(FieldKey::size());
}

FieldRecordText recordOf(const FieldKey& key, const std::string& data) {
    return FieldRecordText(key.str() + data);
}

// The data part of the record under key. A record that is not on file is first written
// with the creation values; when the file cannot give the record at all (busy, damaged), the
// creation values stand in, so the generation never works from a stale buffer.
std::string loadOrCreate(FieldStore& store, const FieldKey& key, const std::string& creation) {
    FieldRecordText record;
    FileStatus s = store.read(key, record);
    if (s.isInvalidKey()) {
        store.write(recordOf(key, creation));
        s = store.read(key, record);
    }
    return s.isOk() ? std::string(dataOf(record)) : creation;
}

// Replace the record under key, or add it when it is missing, so a stored answer is not lost.
void put(FieldStore& store, const FieldKey& key, const std::string& data) {
    FieldRecordText record = recordOf(key, data);
    if (store.rewrite(record) == FileStatus::notFound()) store.write(record);
}

} // namespace

void loadParameters(FieldStore& store, const FormName& form, GenerationParameters& params) {
    FileParamRecord file = decodeFileParam(loadOrCreate(
        store, fieldKey(form, 0, 0), encodeData(FileParamRecord::creationValues(form))));
    params.dataFileName = file.dataFileName;
    params.keyGroupFlag = file.keyGroupFlag;
    params.keyFieldCount = file.keyFieldCount;
    params.recordName = file.recordName;

    ProgramParamRecord program = decodeProgramParam(loadOrCreate(
        store, fieldKey(form, 0, 1), encodeData(ProgramParamRecord::creationValues(form))));
    params.workingPreface.assign(program.preface.str() + " ");
    deriveTrimmedPreface(params);
    params.sourceProgramName = program.sourceProgramName;
    deriveProgramName(params);

    CopylibParamRecord copylib = decodeCopylibParam(
        loadOrCreate(store, fieldKey(form, 0, 2),
                     encodeData(CopylibParamRecord::creationValues(params.workingPreface.view()))));
    params.copylibName = copylib.copylibName;
    params.fdInCopylib = copylib.fdInCopylib;
    params.keyName = copylib.keyName;
}

void storeParameters(FieldStore& store, const FormName& form, const GenerationParameters& params) {
    FileParamRecord file;
    file.dataFileName = params.dataFileName;
    file.keyGroupFlag = params.keyGroupFlag;
    file.keyFieldCount = params.keyFieldCount;
    file.recordName = params.recordName;
    put(store, fieldKey(form, 0, 0), encodeData(file));

    // The filler of the stored record is kept as it is.
    const FieldKey programKey = fieldKey(form, 0, 1);
    FieldRecordText stored;
    ProgramParamRecord program;
    if (store.read(programKey, stored).isOk()) program = decodeProgramParam(dataOf(stored));
    program.sourceProgramName = params.sourceProgramName;
    program.preface.assign(params.workingPreface.view()); // its first 8 characters
    put(store, programKey, encodeData(program));

    CopylibParamRecord copylib;
    copylib.copylibName = params.copylibName;
    copylib.keyName = params.keyName;
    copylib.fdInCopylib = params.fdInCopylib;
    put(store, fieldKey(form, 0, 2), encodeData(copylib));
}

FieldSourceRecord findOrCreateField(FieldStore& store, const FieldKey& key, const Fixed<9>& preface,
                                    const Fixed<18>& defaultName) {
    FieldSourceRecord creation{preface, defaultName, Fixed<1>("Y")};
    FieldRecordText record;
    FileStatus s = store.read(key, record);
    if (s.isOk()) return decodeFieldSource(dataOf(record));
    if (s.isInvalidKey()) store.write(recordOf(key, encodeData(creation)));
    return creation;
}

void rewriteField(FieldStore& store, const FieldKey& key, const FieldSourceRecord& record) {
    put(store, key, encodeData(record));
}

} // namespace korvante
