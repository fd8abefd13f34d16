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
#include <clocale>
#include <csignal>
#include <cstring>
#include <string_view>

#include <ncursesw/curses.h>

#include "core/cp437.h"
#include "terminal/typed_key.h"

namespace korvante {

namespace {

// The write end of the self-pipe. A signal handler can reach nothing else; it is set while a
// back-end is open and -1 otherwise.
std::atomic<int> signalPipeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onSignal(int sig) {
    int saved = errno;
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

Key functionKeyOf(wint_t code) {
    using T = Key::Type;
    switch (code) {
    case KEY_ENTER:
        return Key::of(T::Enter);
    case KEY_BACKSPACE:
        return Key::of(T::Backspace);
    case KEY_DC:
        return Key::of(T::Delete);
    case KEY_IC:
        return Key::of(T::Insert);
    case KEY_LEFT:
        return Key::of(T::Left);
    case KEY_RIGHT:
        return Key::of(T::Right);
    case KEY_UP:
        return Key::of(T::Up);
    case KEY_DOWN:
        return Key::of(T::Down);
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
        return Key::of(T::Home);
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
        return Key::of(T::End);
    default:
        break;
    }
    if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(12)))
        return Key::function(static_cast<int>(code - static_cast<wint_t>(KEY_F0)));
    return Key::of(T::Other);
}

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

} // namespace

struct CursesBackend::Impl {
    SCREEN* screen = nullptr;
    int pipeRead = -1;
    int pipeWrite = -1;
    std::array<struct sigaction, handledSignals.size()> oldActions{};
    bool handlersInstalled = false;
    bool utf8 = false;
    bool colours = false;
    bool ended = false;
    std::array<bool, 64> pairReady{};

    Screen model;   // the latest model handed to render()
    Screen painted; // what the terminal shows, valid when paintedValid
    bool paintedValid = false;
    bool tooSmall = false;
    int emptyReads = 0;
    bool hungUp = false;

    ~Impl() {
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

    // Curses pair and attributes for a cell attribute; the normal attribute keeps the
    // terminal's own colours.
    std::pair<short, attr_t> styleOf(unsigned char a) {
        if (a == attr::normal) return {0, A_NORMAL};
        attr_t bold = (a & 0x08) ? A_BOLD : A_NORMAL;
        if (!colours) return {0, A_BOLD};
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

    void paintCell(int line, int col, const Cell& cell) {
        auto [pair, attrs] = styleOf(cell.attr);
        if (utf8) {
            wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
            cchar_t cc;
            setcchar(&cc, text, attrs, pair, nullptr);
            mvadd_wch(line - 1, col - 1, &cc);
        } else {
            mvaddch(line - 1, col - 1, lineDrawing(cell.ch) | attrs | COLOR_PAIR(pair));
        }
    }

    // Brings the terminal in line with the model: the changed cells, or all of them.
    void paint(bool full) {
        if (ended) return;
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
    impl->screen = newterm(nullptr, stdout, stdin);
    if (!impl->screen) {
        const char* term = std::getenv("TERM");
        error = std::string("cannot use the terminal type '") + (term ? term : "") + "'";
        return nullptr;
    }
    set_escdelay(25);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(1);
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        impl->colours = true;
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

Key CursesBackend::readKey() {
    if (closed_ || impl_->ended) return Key::of(Key::Type::Closed);
    auto stop = [this](int sig) {
        closed_ = true;
        stopSignal_ = sig;
        return Key::of(Key::Type::Closed);
    };
    for (;;) {
        while (int sig = impl_->pendingSignal()) {
            if (sig == SIGWINCH)
                impl_->resized();
            else
                return stop(sig);
        }
        wint_t ch = 0;
        int r = wget_wch(stdscr, &ch);
        if (r == OK || r == KEY_CODE_YES) {
            impl_->emptyReads = 0;
            if (r == KEY_CODE_YES && ch == KEY_RESIZE) {
                impl_->paint(true);
                continue;
            }
            if (r == OK && ch == 0x03) return stop(SIGINT);
            if (impl_->tooSmall) continue; // the program waits for a larger window
            if (r == KEY_CODE_YES) return functionKeyOf(ch);
            if (auto key = keyForCharacter(static_cast<char32_t>(ch))) return *key;
            continue;
        }
        if (impl_->hungUp) return stop(0); // everything buffered has been read
        std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {impl_->pipeRead, POLLIN, 0}}};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return stop(0);
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            impl_->hungUp = true;
            continue;
        }
        if (fds[0].revents & POLLIN) {
            int pending = 0;
            if (ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending == 0 &&
                ++impl_->emptyReads >= emptyReadsAtEnd)
                return stop(0);
        }
    }
}

} // namespace korvante
