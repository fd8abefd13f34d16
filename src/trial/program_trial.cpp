/*
 * Compiles a COBOL source with cobc in a scratch directory and runs the resulting program on the
 * terminal. The order is makeScratchDirectory, then compileProgram on a directory that already
 * holds the source, then runTrialProgram, and removeScratchDirectory last. Both child runs go
 * through runChild, and its ChildEnd is turned into a Compilation or, by programEndText, into a
 * message. Failures come back as values with a text to show.
 */
#include "trial/program_trial.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/fixed_text.h"
#include "core/paths.h"

extern char** environ;

namespace korvante {

namespace {

constexpr std::string_view compileLog = "cobc.log";

// The character after the name must be '=', so "PATH=/bin" is named PATH but not PAT. The size
// test comes first and keeps that index inside the entry.
bool named(std::string_view entry, std::string_view name) {
    return entry.size() > name.size() && entry.substr(0, name.size()) == name &&
           entry[name.size()] == '=';
}

// Returns an empty text when the file cannot be opened, which compileProgram treats like a
// compiler that said nothing.
std::string readWhole(const std::string& path) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

} // namespace

ScratchDirectory makeScratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so parent has at least one character and path.back() below
    // is valid.
    const std::string parent = base != nullptr && *base != '\0' ? base : "/tmp";
    std::string path = parent;
    if (path.back() != '/') path += '/';
    path += "korvante-try-XXXXXX";
    // mkdtemp creates the directory and overwrites the X's in path itself, so path holds the real
    // name from here on.
    if (::mkdtemp(path.data()) == nullptr) return {{}, FileResult::systemFailure(parent, errno)};
    // cobc's log and the program are named inside it after the child has changed into it.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) {
        // The directory exists by now, so it is removed before the failure is reported. The caller
        // gets an empty path and could not remove it.
        static_cast<void>(removeScratchDirectory(path));
        return {{}, FileResult::failure(parent, ec.message())};
    }
    return {absolute.string(), {}};
}

std::string ScratchDirectory::failureText() const {
    if (result.ok()) return {};
    return "cannot make a scratch directory in " + result.text();
}

// A path that no longer exists is no error for remove_all, so a repeated removal also succeeds.
FileResult removeScratchDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (ec) return FileResult::failure(path, ec.message());
    return {};
}

std::string removalFailureText(const FileResult& removal) {
    if (removal.ok()) return {};
    return "cannot remove " + removal.text();
}

Compilation compileProgram(const std::string& directory, const std::string& copyDirectory) {
    ChildRequest request;
    request.argv = {"cobc", "-x", std::string(trialSource)};
    // Inserted right after the program name, giving cobc -I copyDirectory -x and then the source.
    if (!copyDirectory.empty())
        request.argv.insert(request.argv.begin() + 1, {"-I", copyDirectory});
    request.directory = directory;
    // The child gets exactly this list as its environment, so the variables of this process have
    // to be passed on explicitly.
    request.environment = processEnvironment();
    request.outputPath = joinPath(directory, compileLog);
    // Ctrl-C ends the compilation and is reported in stopSignal, unlike in runTrialProgram, where
    // it belongs to the program.
    request.interruptible = true;
    const ChildEnd end = runChild(request);
    Compilation c;
    // Copied before the switch, so that every return below carries it.
    c.stopSignal = end.stopSignal;
    switch (end.result) {
    case ChildEnd::Result::NotFound:
        c.result = Compilation::Result::CobcMissing;
        c.messages = "cobc not found; install GnuCOBOL (Debian package gnucobol3)";
        return c;
    case ChildEnd::Result::NotStarted:
        c.result = Compilation::Result::NotStarted;
        c.messages = "cannot run cobc: " + end.reason;
        return c;
    case ChildEnd::Result::Ended:
        break;
    }
    std::error_code ec;
    const bool built = std::filesystem::is_regular_file(joinPath(directory, trialExecutable), ec);
    // Status 0 alone is not enough: without a regular file under the executable's name the
    // compilation counts as failed. The ec overload makes a failed check read as false instead of
    // throwing.
    if (end.exitStatus == 0 && built) return c;
    c.result = Compilation::Result::Failed;
    c.messages = readWhole(request.outputPath);
    // A failure always gets a message. Signal is asked first because a child killed by signal 9
    // also has exit status 137.
    if (c.messages.empty())
        c.messages = end.signal ? "cobc was ended by signal " + std::to_string(end.signal) + "\n"
                                : "cobc ended with status " + std::to_string(end.exitStatus) +
                                      " and said nothing\n";
    return c;
}

std::vector<std::string> trialEnvironment(const std::vector<std::string>& environment,
                                          std::string_view dataFileName) {
    const std::string file(trimmed(dataFileName));
    // GnuCOBOL can redirect a file name through these variables. For a data file CUST, the entries
    // DD_CUST, dd_CUST and CUST go, so the program opens the file under its own name;
    // COB_FILE_PATH would put another directory in front.
    std::vector<std::string> dropped = {"COB_FILE_PATH"};
    if (!file.empty()) {
        dropped.push_back("DD_" + file);
        dropped.push_back("dd_" + file);
        dropped.push_back(file);
    }
    std::vector<std::string> env;
    for (const std::string& entry : environment) {
        bool drop = false;
        for (const std::string& name : dropped) drop = drop || named(entry, name);
        if (!drop) env.push_back(entry);
    }
    // Defaults only: a setting already in the environment wins, so a user's ESCDELAY=100 stays and
    // ESCDELAY=25 is not added.
    for (std::string_view setting :
         {"COB_SCREEN_EXCEPTIONS=Y", "COB_SCREEN_ESC=Y", "COB_EXIT_WAIT=N", "ESCDELAY=25"}) {
        const std::string_view name = setting.substr(0, setting.find('='));
        bool set = false;
        for (const std::string& entry : env) set = set || named(entry, name);
        if (!set) env.emplace_back(setting);
    }
    return env;
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

ChildEnd runTrialProgram(const std::string& directory, std::string_view dataFileName) {
    termios modes{};
    // Fails when standard input is not a terminal; there are then no modes to put back after the
    // run.
    const bool saved = ::tcgetattr(STDIN_FILENO, &modes) == 0;
    ChildRequest request;
    // With a slash, so that it is never looked for on PATH.
    std::string program = joinPath(directory, trialExecutable);
    // runChild searches PATH for a name without a slash, so a bare name gets "./" in front.
    if (program.find('/') == std::string::npos) program.insert(0, "./");
    request.argv = {program};
    request.directory = directory;
    request.environment = trialEnvironment(processEnvironment(), dataFileName);
    // interruptible keeps its default false: the wait goes on after Ctrl-C, and end.interrupted
    // records it.
    ChildEnd end = runChild(request);
    // A program killed by a signal has no chance to restore the terminal modes it changed, so they
    // are put back here however it ended.
    if (saved) static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &modes));
    return end;
}

std::string programEndText(const ChildEnd& end) {
    const std::string name(trialExecutable);
    switch (end.result) {
    case ChildEnd::Result::NotFound:
    case ChildEnd::Result::NotStarted:
        return "cannot run " + name + ": " + end.reason;
    case ChildEnd::Result::Ended:
        break;
    }
    // Must precede the status test, because runChild also sets exitStatus for a signal: SIGTERM
    // (15) gives 143 and would otherwise be reported as an ordinary status. A normal end with
    // status 0 gives an empty text.
    if (end.signal != 0)
        return name + " was ended by signal " + std::to_string(end.signal) + " (" +
               strsignal(end.signal) + ")";
    if (end.exitStatus != 0) return name + " ended with status " + std::to_string(end.exitStatus);
    return {};
}

} // namespace korvante
