#pragma once
// Where generated module lines go: the module files in a directory, or memory in tests.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialect.h"
#include "core/file_result.h"

namespace korvante {

// FORMOUT5, the screen section, is written by the screen dialect only.
enum class Module {
    Formout,
    Formout1,
    Formout2,
    Formout3,
    Formout4,
    Formout5,
    Formout6,
    Formout7,
    Formout8
};
inline constexpr int moduleCount = 9;
// "FORMOUT", "FORMOUT1", ... in the order above.
std::string_view moduleFileName(Module m);
// The modules a generation in the dialect writes, in the order above: eight in the classic
// dialect, nine in the screen dialect.
std::span<const Module> dialectModules(Dialect d);

class ModuleSink {
public:
    virtual ~ModuleSink() = default;
    // One line record of 80 columns (trailing spaces are not meaningful).
    virtual void writeLine(Module module, std::string_view line) = 0;
};

// One module's lines, as a writer appends them to the sink.
class ModuleWriter {
public:
    ModuleWriter(ModuleSink& sink, Module module) : sink_(sink), module_(module) {}
    void operator()(std::string_view line) const { sink_.writeLine(module_, line); }

private:
    ModuleSink& sink_;
    Module module_;
};

// Keeps every module's lines, trailing spaces removed.
class MemoryModules : public ModuleSink {
public:
    void writeLine(Module module, std::string_view line) override;
    const std::vector<std::string>& lines(Module m) const {
        return lines_[static_cast<std::size_t>(m)];
    }
    // The module as its file holds it: each line followed by LF.
    std::string text(Module m) const;

private:
    std::array<std::vector<std::string>, moduleCount> lines_;
};

// The module files of the dialect in a directory, created anew. Failures to create or write a
// file are collected, one for each module file that failed, naming it and the reason.
class ModuleFiles : public ModuleSink {
public:
    explicit ModuleFiles(std::string directory = ".", Dialect dialect = Dialect::Classic);
    ~ModuleFiles() override;
    ModuleFiles(const ModuleFiles&) = delete;
    ModuleFiles& operator=(const ModuleFiles&) = delete;
    void writeLine(Module module, std::string_view line) override;
    // Close every file; returns the failures (empty when all went well). Calling it again
    // returns the same failures.
    [[nodiscard]] std::vector<FileResult> close();
    // Whether the module's file could not be created or written; complete after close().
    bool failed(Module m) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace korvante
