#include "generator/module_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/file_result.h"
#include "core/output_file.h"
#include "core/paths.h"
#include "core/pending_file.h"

namespace korvante {

namespace {

// A line record as it is kept: without trailing spaces.
std::string_view trimmedLine(std::string_view line) {
    assert(line.size() <= 80 && "a generated line never passes column 80");
    const auto end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : line.substr(0, end + 1);
}

} // namespace

std::string_view moduleFileName(Module m) {
    static constexpr std::string_view names[moduleCount] = {
        "FORMOUT",  "FORMOUT1", "FORMOUT2", "FORMOUT3", "FORMOUT4",
        "FORMOUT5", "FORMOUT6", "FORMOUT7", "FORMOUT8",
    };
    return names[static_cast<std::size_t>(m)];
}

std::span<const Module> dialectModules(Dialect d) {
    static constexpr Module classic[] = {Module::Formout,  Module::Formout1, Module::Formout2,
                                         Module::Formout3, Module::Formout4, Module::Formout6,
                                         Module::Formout7, Module::Formout8};
    static constexpr Module screen[] = {Module::Formout,  Module::Formout1, Module::Formout2,
                                        Module::Formout3, Module::Formout4, Module::Formout5,
                                        Module::Formout6, Module::Formout7, Module::Formout8};
    if (d == Dialect::Screen) return screen;
    return classic;
}

void MemoryModules::writeLine(Module module, std::string_view line) {
    lines_[static_cast<std::size_t>(module)].emplace_back(trimmedLine(line));
}

std::string MemoryModules::text(Module m) const {
    std::string out;
    for (const auto& line : lines(m)) out += line + '\n';
    return out;
}

struct ModuleFiles::Impl {
    struct File {
        std::string name;
        std::optional<PendingFile> pending; // put in the module's place by close()
        std::FILE* device = nullptr;        // a device the module is written to as it is
        std::string buffer;                 // lines not yet written to the pending file
        bool failed = false;
    };
    std::string directory;
    File files[moduleCount];
    std::vector<FileResult> failures;

    void fail(File& f, const char* what, int error) { fail(f, what, std::strerror(error)); }
    void fail(File& f, const char* what, const std::string& reason) {
        if (f.failed) return;
        f.failed = true;
        failures.push_back(FileResult::failure(f.name, std::string(what) + ": " + reason));
        if (f.pending) f.pending->discard();
    }
    // A failure of the pending file: the system's reason after what was done, or the reason
    // the module may not be replaced.
    void fail(File& f, const char* what, const FileResult& r) {
        if (r.systemError() != 0) return fail(f, what, r.reason());
        if (f.failed) return;
        f.failed = true;
        failures.push_back(FileResult::failure(f.name, r.reason(), r.status()));
        f.pending->discard();
    }
    void drain(File& f) {
        if (FileResult r = f.pending->write(f.buffer); !r.ok()) fail(f, "cannot write", r);
        f.buffer.clear();
    }
};

namespace {

constexpr std::size_t flushSize = 1 << 16;

// A device, or a pipe (which openOutputFile refuses), takes the module as it is: it is no
// file to replace. Everything else is written beside the module and replaces it whole.
bool isDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

} // namespace

ModuleFiles::ModuleFiles(std::string directory, Dialect dialect) : impl_(std::make_unique<Impl>()) {
    impl_->directory = std::move(directory);
    for (Module m : dialectModules(dialect)) {
        auto& f = impl_->files[static_cast<std::size_t>(m)];
        f.name = std::string(moduleFileName(m));
        const std::string path = joinPath(impl_->directory, f.name);
        if (!isDevice(path)) {
            f.pending.emplace(path);
            if (FileResult r = f.pending->open(); !r.ok()) impl_->fail(f, "cannot create", r);
            continue;
        }
        const OutputFile out = openOutputFile(path, false);
        if (out.fd < 0) {
            impl_->fail(f, "cannot create", out.result.reason());
            continue;
        }
        f.device = ::fdopen(out.fd, "w");
        if (!f.device) {
            impl_->fail(f, "cannot create", errno);
            ::close(out.fd);
        }
    }
}

ModuleFiles::~ModuleFiles() {
    // The owner reads the failures from close(); here the files are only made sure placed.
    static_cast<void>(close());
}

void ModuleFiles::writeLine(Module module, std::string_view line) {
    auto& f = impl_->files[static_cast<std::size_t>(module)];
    if (f.failed) return;
    if (f.pending) {
        f.buffer.append(trimmedLine(line));
        f.buffer += '\n';
        if (f.buffer.size() >= flushSize) impl_->drain(f);
        return;
    }
    if (!f.device) return;
    const std::string record = std::string(trimmedLine(line)) + '\n';
    errno = 0;
    if (std::fwrite(record.data(), 1, record.size(), f.device) != record.size() ||
        std::ferror(f.device))
        impl_->fail(f, "cannot write", errno ? errno : EIO);
}

std::vector<FileResult> ModuleFiles::close() {
    // The modules are not synced: every generation writes them again, and the program built
    // from them (FORMOUT9.COB) is synced itself. A crash leaves the old module or the new one
    // under each name, never one written through a link.
    for (auto& f : impl_->files) {
        if (f.pending && !f.pending->path().empty() && !f.failed) {
            impl_->drain(f);
            if (!f.failed)
                if (FileResult r = f.pending->close(false); !r.ok())
                    impl_->fail(f, "cannot write", r);
            if (!f.failed)
                if (FileResult r = f.pending->replace(false); !r.ok())
                    impl_->fail(f, "cannot create", r);
        }
        if (!f.device) continue;
        errno = 0;
        const bool flushed = std::fflush(f.device) == 0 && !std::ferror(f.device);
        const int flushError = errno;
        const bool closed = std::fclose(f.device) == 0;
        const int closeError = errno;
        f.device = nullptr;
        if (!flushed)
            impl_->fail(f, "cannot write", flushError ? flushError : EIO);
        else if (!closed)
            impl_->fail(f, "cannot close", closeError ? closeError : EIO);
    }
    return impl_->failures;
}

bool ModuleFiles::failed(Module m) const {
    return impl_->files[static_cast<std::size_t>(m)].failed;
}

} // namespace korvante
