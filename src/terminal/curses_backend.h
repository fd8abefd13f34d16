#pragma once
// The real terminal, through ncursesw: renders the screen model (only the cells that changed),
// reads keys, waits while the window is smaller than 80 x 25, and turns SIGTERM, SIGHUP and
// SIGINT into the end of input so that the run unwinds and the terminal is restored.

#include <memory>
#include <optional>
#include <string>

#include "terminal/backend.h"

namespace korvante {

class CursesBackend : public Backend {
public:
    // Starts curses on standard input and output. Returns nothing, with a message in error,
    // when the terminal cannot be used. Only one may exist at a time.
    static std::unique_ptr<CursesBackend> open(std::string& error);
    ~CursesBackend() override;

    CursesBackend(const CursesBackend&) = delete;
    CursesBackend& operator=(const CursesBackend&) = delete;

    void render(const Screen& screen) override;
    Key readKey() override;
    void bell() override;
    // Curses is ended (its modes kept) while another program has the terminal; resume()
    // restores the modes and repaints every cell.
    void suspend() override;
    void resume() override;

    // Ends curses and gives the terminal back in its normal state; done once, later calls do
    // nothing. The destructor calls it too.
    void restore();

    // The signal that ended the input (SIGTERM, SIGHUP, SIGINT; Ctrl-C counts as SIGINT), or
    // 0 when none did.
    int stopSignal() const { return stopSignal_; }

    struct Impl;

private:
    explicit CursesBackend(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
    int stopSignal_ = 0;
};

// What a type of the terminfo database offers for drawing: cursor addressing, colours, and
// the video attributes that look distinct (video_looks.h). Nothing for an unknown type. Not
// while a back-end is open.
struct TerminalAbilities {
    bool addressing = false;
    bool colours = false;
    unsigned distinctVideo = 0;
};
[[nodiscard]] std::optional<TerminalAbilities> terminalAbilities(const std::string& type);

} // namespace korvante
