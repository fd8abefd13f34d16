#include "terminal/curses_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <ncursesw/curses.h>

#include "core/cp437.h"
#include "core/stop_request.h"
#include "terminal/key_decoder.h"
#include "terminal/video_looks.h"

namespace korvante {

namespace {

// The write end of the self-pipe. A signal handler can reach nothing else; it is set while a
// back-end is open and -1 otherwise.
std::atomic<int> signalPipeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onSignal(int sig) {
    int saved = errno;
    if (sig != SIGWINCH) requestStop();
    int fd = signalPipeWrite.load();
    if (fd >= 0) {
        auto byte = static_cast<unsigned char>(sig);
        [[maybe_unused]] auto n = write(fd, &byte, 1);
    }
    errno = saved;
}

constexpr std::array<int, 4> handledSignals = {SIGTERM, SIGHUP, SIGINT, SIGWINCH};

// Input that has nothing to read this many times in a row after poll() called it readable is
// at its end.
constexpr int emptyReadsAtEnd = 8;

constexpr std::string_view tooSmallLines[] = {"Please enlarge the window", "to at least 80 x 25."};

// PC colour order (black, blue, green, cyan, red, magenta, brown, white) as curses colours.
constexpr std::array<short, 8> pcColours = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The curses line-drawing character (or ASCII stand-in) for a byte, in a locale that cannot
// show the glyphs.
chtype lineDrawing(unsigned char byte) {
    switch (byte) {
    case 0xB3:
    case 0xBA:
        return ACS_VLINE;
    case 0xC4:
    case 0xCD:
        return ACS_HLINE;
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
        return ACS_ULCORNER;
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
        return ACS_URCORNER;
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
        return ACS_LLCORNER;
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
        return ACS_LRCORNER;
    case 0xC3:
        return ACS_LTEE;
    case 0xB4:
        return ACS_RTEE;
    case 0xC2:
        return ACS_TTEE;
    case 0xC1:
        return ACS_BTEE;
    case 0xC5:
        return ACS_PLUS;
    case 0xDB:
        return ' ' | A_REVERSE; // a reversed space is a full block on every terminal
    case 0xB0:
    case 0xB1:
    case 0xB2:
        return ACS_CKBOARD;
    default:
        return static_cast<chtype>(static_cast<unsigned char>(asciiStandIn(byte)));
    }
}

bool usableTerminalType(const std::string& type, std::string& error);
unsigned distinctVideoOfCurrentTerminal();

// The curses attributes of video bits (video_looks.h).
attr_t cursesAttributes(unsigned bits) {
    attr_t a = A_NORMAL;
    if (bits & video::bold) a |= A_BOLD;
    if (bits & video::underline) a |= A_UNDERLINE;
    if (bits & video::reverse) a |= A_REVERSE;
    if (bits & video::dim) a |= A_DIM;
    if (bits & video::blink) a |= A_BLINK;
    if (bits & video::standout) a |= A_STANDOUT;
    return a;
}

} // namespace

// Also the source of typed characters: keypad translation is off, so every escape sequence
// reaches the key decoder, whatever the terminal type says.
struct CursesBackend::Impl : CharSource {
    SCREEN* screen = nullptr;
    int pipeRead = -1;
    int pipeWrite = -1;
    std::array<struct sigaction, handledSignals.size()> oldActions{};
    bool handlersInstalled = false;
    bool utf8 = false;
    bool colours = false;
    MonoLooks mono; // without colours: the look of each attribute
    bool ended = false;
    bool suspended = false; // another program has the terminal
    std::array<bool, 64> pairReady{};

    Screen model;   // the latest model handed to render()
    Screen painted; // what the terminal shows, valid when paintedValid
    bool paintedValid = false;
    bool tooSmall = false;
    int emptyReads = 0;
    bool hungUp = false;
    int stopSignal = 0; // the signal that stopped the input, 0 for its end

    ~Impl() override {
        end();
        if (screen) delscreen(screen);
        signalPipeWrite.store(-1);
        if (handlersInstalled)
            for (std::size_t i = 0; i < handledSignals.size(); ++i)
                sigaction(handledSignals[i], &oldActions[i], nullptr);
        if (pipeRead >= 0) close(pipeRead);
        if (pipeWrite >= 0) close(pipeWrite);
    }

    void end() {
        if (screen && !ended) {
            ended = true;
            endwin();
        }
    }

    bool installHandlers(std::string& error) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            error = std::string("cannot create a pipe: ") + std::strerror(errno);
            return false;
        }
        pipeRead = fds[0];
        pipeWrite = fds[1];
        signalPipeWrite.store(pipeWrite);
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < handledSignals.size(); ++i)
            sigaction(handledSignals[i], &sa, &oldActions[i]);
        handlersInstalled = true;
        return true;
    }

    // Without colours, the look of a cell attribute other than the normal one.
    const Look& monoLook(unsigned char a) const {
        if (a == attr::red) return mono.numeric;
        if (a == attr::magenta) return mono.alphanumeric;
        return mono.text;
    }

    // Curses pair and attributes for a cell attribute; the normal attribute keeps the
    // terminal's own colours.
    std::pair<short, attr_t> styleOf(unsigned char a) {
        if (a == attr::normal) return {0, A_NORMAL};
        attr_t bold = (a & 0x08) ? A_BOLD : A_NORMAL;
        if (!colours) return {0, cursesAttributes(monoLook(a).attributes)};
        int fg = a & 0x07;
        int bg = (a >> 4) & 0x07;
        auto pair = static_cast<short>(1 + fg + 8 * bg);
        if (pair >= COLOR_PAIRS) return {0, A_BOLD};
        if (!pairReady[static_cast<std::size_t>(pair - 1)]) {
            init_pair(pair, pcColours[static_cast<std::size_t>(fg)],
                      pcColours[static_cast<std::size_t>(bg)]);
            pairReady[static_cast<std::size_t>(pair - 1)] = true;
        }
        return {pair, bold};
    }

    // Without colours, a field kind left without a video attribute of its own shows its
    // picture characters as a glyph.
    unsigned char shownChar(const Cell& cell) const {
        if (colours || cell.attr == attr::normal) return cell.ch;
        const Look& look = monoLook(cell.attr);
        if (look.glyph == 0) return cell.ch;
        const bool picture =
            cell.attr == attr::red ? numericPictureChar(cell.ch) : alphanumericPictureChar(cell.ch);
        return picture ? static_cast<unsigned char>(look.glyph) : cell.ch;
    }

    void paintCell(int line, int col, const Cell& cell) {
        auto [pair, attrs] = styleOf(cell.attr);
        const unsigned char ch = shownChar(cell);
        if (utf8) {
            wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(ch)), L'\0'};
            cchar_t cc;
            setcchar(&cc, text, attrs, pair, nullptr);
            mvadd_wch(line - 1, col - 1, &cc);
        } else {
            mvaddch(line - 1, col - 1, lineDrawing(ch) | attrs | COLOR_PAIR(pair));
        }
    }

    // Brings the terminal in line with the model: the changed cells, or all of them.
    void paint(bool full) {
        if (ended || suspended) return;
        int rows = 0, cols = 0;
        getmaxyx(stdscr, rows, cols);
        if (rows < Screen::rows || cols < Screen::cols) {
            if (!tooSmall || full) {
                erase();
                for (int i = 0; i < 2 && i < rows; ++i)
                    mvaddnstr(i, 0, tooSmallLines[i].data(),
                              std::min(cols, static_cast<int>(tooSmallLines[i].size())));
                move(0, 0);
            }
            tooSmall = true;
            paintedValid = false;
            refresh();
            return;
        }
        if (tooSmall || !paintedValid || full) {
            tooSmall = false;
            erase();
            clearok(curscr, TRUE);
            paintedValid = false;
        }
        for (int l = 1; l <= Screen::rows; ++l)
            for (int c = 1; c <= Screen::cols; ++c) {
                const Cell& cell = model.at(l, c);
                if (!paintedValid || !(painted.at(l, c) == cell)) paintCell(l, c, cell);
            }
        painted = model;
        paintedValid = true;
        move(std::clamp(model.cursorLine, 1, Screen::rows) - 1,
             std::clamp(model.cursorCol, 1, Screen::cols) - 1);
        refresh();
    }

    void resized() {
        struct winsize ws {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(ws.ws_row, ws.ws_col);
        paint(true);
    }

    // The next signal written by the handler, or 0.
    int pendingSignal() {
        unsigned char byte = 0;
        if (read(pipeRead, &byte, 1) == 1) return byte;
        return 0;
    }

    Got stop(int sig) {
        stopSignal = sig;
        return Got::Stopped;
    }

    // The next character, while signals and resizes are handled; Ctrl-C (raw mode lets it
    // through as a character) stops the input like SIGINT.
    Got next(char32_t& c, int timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            while (int sig = pendingSignal()) {
                if (sig != SIGWINCH) return stop(sig);
                resized();
            }
            wint_t ch = 0;
            const int r = wget_wch(stdscr, &ch);
            if (r == OK) {
                emptyReads = 0;
                if (ch == 0x03) return stop(SIGINT);
                c = static_cast<char32_t>(ch);
                return Got::Char;
            }
            if (r == KEY_CODE_YES) {
                emptyReads = 0;
                if (ch == KEY_RESIZE) paint(true);
                continue; // with keypad translation off no other codes come
            }
            if (hungUp) return stop(0); // everything buffered has been read
            int wait = -1;
            if (timeoutMs >= 0) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) return Got::TimedOut;
                wait = static_cast<int>(left.count());
            }
            std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {pipeRead, POLLIN, 0}}};
            const int ready = poll(fds.data(), fds.size(), wait);
            if (ready < 0) {
                if (errno == EINTR) continue;
                return stop(0);
            }
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                hungUp = true;
                continue;
            }
            if (fds[0].revents & POLLIN) {
                int pending = 0;
                if (ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending == 0 &&
                    ++emptyReads >= emptyReadsAtEnd)
                    return stop(0);
            }
        }
    }
};

std::unique_ptr<CursesBackend> CursesBackend::open(std::string& error) {
    if (signalPipeWrite.load() >= 0) {
        error = "the terminal is already in use";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (!impl->installHandlers(error)) return nullptr;
    std::setlocale(LC_ALL, "");
    impl->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    const char* term = std::getenv("TERM");
    const std::string type = term ? term : "";
    if (!usableTerminalType(type, error)) return nullptr;
    impl->screen = newterm(nullptr, stdout, stdin);
    if (!impl->screen) {
        error = "cannot use the terminal type '" + type + "'";
        return nullptr;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(1);
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        impl->colours = true;
    } else {
        impl->mono = monoLooks(distinctVideoOfCurrentTerminal());
    }
    auto backend = std::unique_ptr<CursesBackend>(new CursesBackend(std::move(impl)));
    backend->impl_->paint(true);
    return backend;
}

CursesBackend::CursesBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CursesBackend::~CursesBackend() = default;

void CursesBackend::restore() {
    impl_->end();
}

void CursesBackend::render(const Screen& screen) {
    impl_->model = screen;
    impl_->paint(false);
}

void CursesBackend::bell() {
    if (!impl_->ended) beep();
}

void CursesBackend::suspend() {
    if (impl_->ended || impl_->suspended) return;
    def_prog_mode();
    endwin();
    impl_->suspended = true;
}

void CursesBackend::resume() {
    if (impl_->ended || !impl_->suspended) return;
    impl_->suspended = false;
    reset_prog_mode();
    // The other program may have left anything on the screen, and the window may have
    // changed its size meanwhile.
    impl_->resized();
}

Key CursesBackend::readKey() {
    if (closed_ || impl_->ended) return Key::of(Key::Type::Closed);
    for (;;) {
        const Key key = decodeNextKey(*impl_);
        if (key.type == Key::Type::Closed) {
            closed_ = true;
            stopSignal_ = impl_->stopSignal;
            return key;
        }
        if (!impl_->tooSmall) return key; // while the window is too small the program waits
    }
}

} // namespace korvante

// The terminfo interface defines a macro for every capability (bell, lines, ...), so it comes
// last, for this one function.
#include <ncursesw/term.h>

namespace korvante {
namespace {

// setupterm() can refuse a type (a generic or hardcopy entry) after it made the terminal it
// refuses; the lookups here are their own, so whatever one left behind goes.
void dropFailedLookup(TERMINAL* before) {
    if (cur_term != nullptr && cur_term != before) del_curterm(cur_term);
}

// Looks the terminal type up on its own before curses starts: a failed newterm() leaves memory
// behind, and a type that cannot move the cursor (dumb, a printer) would run blind.
bool usableTerminalType(const std::string& type, std::string& error) {
    int lookup = 0;
    TERMINAL* const before = cur_term;
    if (setupterm(nullptr, STDOUT_FILENO, &lookup) != OK) {
        dropFailedLookup(before);
        error = "unknown terminal type '" + type + "'";
        return false;
    }
    const char* cup = tigetstr("cup");
    const bool addressing = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressing) {
        error = "cannot use the terminal type '" + type + "': it has no cursor addressing";
        return false;
    }
    return true;
}

// The video attributes of the terminal set up last whose sequences differ from those of the
// attributes before them (bold, underline, reverse, dim, blink, standout).
unsigned distinctVideoOfCurrentTerminal() {
    struct Capability {
        const char* name;
        unsigned bit;
    };
    constexpr std::array<Capability, 6> capabilities = {{{"bold", video::bold},
                                                         {"smul", video::underline},
                                                         {"rev", video::reverse},
                                                         {"dim", video::dim},
                                                         {"blink", video::blink},
                                                         {"smso", video::standout}}};
    unsigned distinct = 0;
    std::array<std::string, 6> seen;
    std::size_t count = 0;
    for (const Capability& c : capabilities) {
        const char* s = tigetstr(c.name);
        if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') continue;
        if (std::find(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(count), s) !=
            seen.begin() + static_cast<std::ptrdiff_t>(count))
            continue;
        seen[count++] = s;
        distinct |= c.bit;
    }
    return distinct;
}

} // namespace

std::optional<TerminalAbilities> terminalAbilities(const std::string& type) {
    int lookup = 0;
    TERMINAL* const before = cur_term;
    if (setupterm(type.c_str(), STDOUT_FILENO, &lookup) != OK) {
        dropFailedLookup(before);
        return std::nullopt;
    }
    const auto has = [](const char* name) {
        const char* s = tigetstr(name);
        return s != nullptr && s != reinterpret_cast<char*>(-1);
    };
    TerminalAbilities abilities;
    abilities.addressing = has("cup");
    abilities.colours =
        tigetnum("colors") > 0 && tigetnum("pairs") > 0 &&
        ((has("setaf") && has("setab")) || (has("setf") && has("setb")) || has("scp"));
    abilities.distinctVideo = distinctVideoOfCurrentTerminal();
    del_curterm(cur_term);
    return abilities;
}

} // namespace korvante
