#pragma once
// FORMOUT6: the paragraph that clears the screen and displays the PRINT-nn record of every
// non-blank row on its screen line.

#include <string>

#include "generator/module_sink.h"

namespace korvante {

class DisplayWriter {
public:
    explicit DisplayWriter(ModuleSink& sink) : sink_(sink) {}

    void head();
    void row(int rowNumber);

private:
    void write(const std::string& line) { sink_.writeLine(Module::Formout6, line); }
    ModuleSink& sink_;
};

} // namespace korvante
