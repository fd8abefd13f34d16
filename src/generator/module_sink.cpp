#include "generator/module_sink.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/output_file.h"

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
        std::FILE* stream = nullptr;
        bool failed = false;
    };
    File files[moduleCount];
    std::vector<std::string> failures;

    void fail(File& f, const char* what, int error) { fail(f, what, std::strerror(error)); }
    void fail(File& f, const char* what, const std::string& reason) {
        if (f.failed) return;
        f.failed = true;
        failures.push_back(f.name + ": " + what + ": " + reason);
    }
};

ModuleFiles::ModuleFiles(std::string directory, Dialect dialect) : impl_(std::make_unique<Impl>()) {
    for (Module m : dialectModules(dialect)) {
        auto& f = impl_->files[static_cast<std::size_t>(m)];
        f.name = std::string(moduleFileName(m));
        const std::string path = directory + "/" + f.name;
        const OutputFile out = openOutputFile(path, false);
        if (out.fd < 0) {
            impl_->fail(f, "cannot create", out.reason);
            continue;
        }
        f.stream = ::fdopen(out.fd, "w");
        if (!f.stream) {
            impl_->fail(f, "cannot create", errno);
            ::close(out.fd);
        }
    }
}

ModuleFiles::~ModuleFiles() {
    // The owner reads the failures from close(); here the files are only made sure closed.
    static_cast<void>(close());
}

void ModuleFiles::writeLine(Module module, std::string_view line) {
    auto& f = impl_->files[static_cast<std::size_t>(module)];
    if (!f.stream || f.failed) return;
    const std::string record = std::string(trimmedLine(line)) + '\n';
    errno = 0;
    if (std::fwrite(record.data(), 1, record.size(), f.stream) != record.size() ||
        std::ferror(f.stream))
        impl_->fail(f, "cannot write", errno ? errno : EIO);
}

std::vector<std::string> ModuleFiles::close() {
    for (auto& f : impl_->files) {
        if (!f.stream) continue;
        errno = 0;
        const bool flushed = std::fflush(f.stream) == 0 && !std::ferror(f.stream);
        const int flushError = errno;
        const bool closed = std::fclose(f.stream) == 0;
        const int closeError = errno;
        f.stream = nullptr;
        if (!flushed)
            impl_->fail(f, "cannot write", flushError ? flushError : EIO);
        else if (!closed)
            impl_->fail(f, "cannot close", closeError ? closeError : EIO);
    }
    return impl_->failures;
}

} // namespace korvante
