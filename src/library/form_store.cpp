/*
 * Passes form records to and from an indexed file that deals only in bytes. Writes go through
 * FormRecord::encode() and reads through FormRecord::decode(), while batches and positioning are
 * handed straight on. The file's status is returned unchanged.
 */
#include "library/form_store.h"

#include "library/indexed_file.h"

namespace korvante {

FormStore::FormStore() : file_(std::make_unique<IndexedFile>(FormName::size(), FormRecord::size)) {}

FormStore::~FormStore() = default;

FileStatus FormStore::open(const std::string& path) {
    return file_->open(path);
}
FileStatus FormStore::create(const std::string& path) {
    return file_->create(path);
}
void FormStore::close() {
    file_->close();
}
bool FormStore::isOpen() const {
    return file_->isOpen();
}

// The key is taken from record.name, which the caller fills in first. On any status but success
// the record stays as it was.
FileStatus FormStore::read(FormRecord& record) {
    std::string bytes;
    FileStatus s = file_->read(record.name.view(), bytes);
    // decode() yields a value only for exactly FormRecord::size bytes, the record length the
    // constructor gives the file.
    if (s.isOk()) record = *FormRecord::decode(bytes);
    return s;
}

FileStatus FormStore::write(const FormRecord& record) {
    return file_->write(record.encode());
}
FileStatus FormStore::rewrite(const FormRecord& record) {
    return file_->rewrite(record.encode());
}
FileStatus FormStore::remove(const FormName& name) {
    return file_->remove(name.view());
}
FileStatus FormStore::startAfter(const FormName& after) {
    return file_->startAfter(after.view());
}

FileStatus FormStore::readNext(FormRecord& record) {
    std::string bytes;
    FileStatus s = file_->readNext(bytes);
    if (s.isOk()) record = *FormRecord::decode(bytes);
    return s;
}

FileStatus FormStore::beginBatch() {
    return file_->begin();
}
FileStatus FormStore::commitBatch() {
    return file_->commit();
}
FileStatus FormStore::rollbackBatch() {
    return file_->rollback();
}
FileStatus FormStore::flushBatch() {
    return file_->flush();
}

const std::string& FormStore::errorText() const {
    return file_->errorText();
}

} // namespace korvante
