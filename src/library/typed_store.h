#pragma once
// An IndexedFile of one record type: the records go in and out through the store's layout,
// which names the record and key types, the default path and how a record becomes bytes and
// back. FormStore and FieldStore are this wrapper with their own layouts.

#include <functional>
#include <string>
#include <string_view>

#include "core/file_result.h"
#include "core/file_status.h"
#include "library/indexed_file.h"

namespace korvante {

// Layout: Record, Key (a Fixed<N>), recordSize, defaultPath, optionally keyIndex (the keys
// kept in an index of their own, see IndexedFile), and
//   encode(const Record&) -> the record's bytes, key first (a string or a view into it)
//   decode(std::string_view bytes, Record&) for the recordSize bytes of a stored record.
template <class Layout> class TypedStore {
public:
    using Record = typename Layout::Record;
    using Key = typename Layout::Key;

    TypedStore() : file_(Key::size(), Layout::recordSize, keyIndex()) {}
    TypedStore(const TypedStore&) = delete;
    TypedStore& operator=(const TypedStore&) = delete;

    FileStatus open(const std::string& path = Layout::defaultPath) {
        path_ = path;
        return file_.open(path);
    }
    FileStatus openForReading(const std::string& path = Layout::defaultPath) {
        path_ = path;
        return file_.openForReading(path);
    }
    FileStatus create(const std::string& path = Layout::defaultPath) {
        path_ = path;
        return file_.create(path);
    }
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }

    FileStatus read(const Key& key, Record& record) {
        std::string bytes;
        FileStatus s = file_.read(key.view(), bytes);
        if (s.isOk()) Layout::decode(bytes, record);
        return s;
    }
    FileStatus write(const Record& record) { return file_.write(Layout::encode(record)); }
    FileStatus rewrite(const Record& record) { return file_.rewrite(Layout::encode(record)); }
    FileStatus remove(const Key& key) { return file_.remove(key.view()); }
    FileStatus startAfter(std::string_view after) { return file_.startAfter(after); }
    // See IndexedFile::forEachKey.
    FileStatus forEachKey(const std::function<bool(const Key&)>& each) {
        return file_.forEachKey([&](std::string_view key) { return each(Key(key)); });
    }
    FileStatus readNext(Record& record) {
        std::string bytes;
        FileStatus s = file_.readNext(bytes);
        if (s.isOk()) Layout::decode(bytes, record);
        return s;
    }

    // The text kept beside a record under its key; "23" when there is none.
    FileStatus readSide(const Key& key, std::string& text) {
        return file_.readSide(key.view(), text);
    }
    // An empty text removes it.
    FileStatus storeSide(const Key& key, std::string_view text) {
        return file_.storeSide(key.view(), text);
    }

    // Every side text whose key starts with prefix, {key, text} in key order.
    FileStatus readSidesWithPrefix(std::string_view prefix,
                                   std::vector<std::pair<std::string, std::string>>& found) {
        return file_.readSidesWithPrefix(prefix, found);
    }

    FileStatus damaged(const std::string& what) { return file_.damaged(what); }

    FileStatus beginBatch() { return file_.begin(); }
    FileStatus commitBatch() { return file_.commit(); }
    FileStatus rollbackBatch() { return file_.rollback(); }
    FileStatus flushBatch() { return file_.flush(); }
    bool inBatch() const { return file_.inTransaction(); }

    // The file and what the last operation found, with its status; done after "00".
    const FileResult& lastFailure() const { return file_.lastFailure(); }
    // The file and why the operation that gave status failed.
    FileResult failure(FileStatus status) const {
        // A record not found or already on file is no fault of the file: its status is named.
        if (status.isInvalidKey() || lastFailure().ok())
            return FileResult::failure(path_, "unexpected file status " + status.text(), status);
        return lastFailure();
    }

private:
    // Layout::keyIndex, where the layout asks for an index of its keys.
    static constexpr bool keyIndex() {
        if constexpr (requires { Layout::keyIndex; })
            return Layout::keyIndex;
        else
            return false;
    }

    IndexedFile file_;
    std::string path_;
};

} // namespace korvante
