// The X side of the real display: the test program's own Xvfb and our
// connection to it (RealDisplayServer.h). No framework header comes in
// here: Xlib's names would clash with the framework's.

#include "tests/platform/controls/harness/RealDisplayServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

// ---- The X server of the test program ---------------------------------------------------

namespace {

struct TServer {
    pid_t Pid = 0;
    pid_t ManagerPid = 0;   // the window manager beside it, when asked for
    bool Wanted = false;    // STATION_REAL_DISPLAY=1
    bool ManagerWanted = false; // STATION_WINDOW_MANAGER=1 or =foreign
    // STATION_WINDOW_MANAGER=foreign: the manager is started as a tester
    // starts one (its own settings, the program started as soon as it names
    // itself) and the harness takes it for someone else's.
    bool ManagerForeign = false;
    // SilenceWindowManager's stand-in while it names itself: a connection
    // of its own, as a manager's, and its window.
    Display* SilentLink = nullptr;
    unsigned long SilentManager = 0;
    std::string FailReason; // why it did not start
};

TServer& Server()
{
    static TServer server;
    return server;
}

// How long Xvfb may take to say its display number, and the window
// manager to take the screen (a loaded machine starts them slowly).
constexpr int ServerStartTimeoutMs = 30000;

// The window manager of the tests run under one: a reparenting manager
// that frames every top-level window, places, stacks and focuses it as an
// operator's desktop does; its settings (harness/openbox-rc.xml) bind
// nothing over the client windows.
constexpr const char* WindowManager = "openbox";
// The settings of a manager started as someone else's: the system's own.
constexpr const char* SystemWindowManagerConfig = "/etc/xdg/openbox/rc.xml";

// The screen's size and depth for Xvfb: 1600x1200 unless STATION_SCREEN_SIZE
// names another as WIDTHxHEIGHT (a test of a form on a smaller display is
// registered with it); anything else there is refused, not guessed at.
bool ScreenGeometry(std::string& Geometry)
{
    const char* asked = std::getenv("STATION_SCREEN_SIZE");
    if (!asked || !*asked) {
        Geometry = "1600x1200x24";
        return true;
    }
    unsigned width = 0, height = 0;
    char end = 0;
    if (std::sscanf(asked, "%ux%u%c", &width, &height, &end) != 2 || width < 320 ||
        height < 200 || width > 8192 || height > 8192) {
        Server().FailReason =
            std::string("STATION_SCREEN_SIZE is not WIDTHxHEIGHT (320x200 .. 8192x8192): ") + asked;
        return false;
    }
    Geometry = std::to_string(width) + "x" + std::to_string(height) + "x24";
    return true;
}

bool OnlyListsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

std::string ReadWhole(int Fd)
{
    std::string text;
    char buffer[512];
    lseek(Fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(Fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void StopServerProcess(pid_t Pid)
{
    kill(Pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}

// In a child of the test program (Xvfb, the window manager): it goes when
// the test program goes, also when that crashes or is killed; a terminal's
// Ctrl+C reaches the test alone, which ends it; its complaints go to Errors.
void PrepareChild(pid_t Parent, std::FILE* Errors)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != Parent)
        _exit(1);
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
    }
    if (Errors)
        dup2(fileno(Errors), STDERR_FILENO);
}

// Starts Xvfb; answers the display number, or -1 with Server().FailReason set.
int LaunchXvfb()
{
    TServer& server = Server();
    std::string geometry;
    if (!ScreenGeometry(geometry))
        return -1;
    int numberPipe[2];
    if (pipe2(numberPipe, O_CLOEXEC) != 0) {
        server.FailReason = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return -1;
    }
    // Xvfb's complaints, read back when it fails.
    std::FILE* errors = std::tmpfile();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        server.FailReason = std::string("cannot fork for Xvfb: ") + std::strerror(errno);
        close(numberPipe[0]);
        close(numberPipe[1]);
        if (errors)
            std::fclose(errors);
        return -1;
    }
    if (pid == 0) {
        PrepareChild(parent, errors);
        fcntl(numberPipe[1], F_SETFD, 0);
        const std::string fd = std::to_string(numberPipe[1]);
        // -r: no key repeats. A key's release leaves the harness only
        // when the program has taken its press, which a busy machine
        // delays past the repeat delay: one Down would move seven rows.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(),
               "-nolisten", "tcp", "-r", static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
        _exit(127);
    }
    close(numberPipe[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ServerStartTimeoutMs);
    bool ended = false;
    while (!ended && number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{numberPipe[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(numberPipe[0], buffer, sizeof buffer);
        if (n <= 0)
            ended = true;
        else
            number.append(buffer, static_cast<std::size_t>(n));
    }
    close(numberPipe[0]);
    if (number.find('\n') == std::string::npos) {
        std::string said = errors ? ReadWhole(fileno(errors)) : std::string();
        if (!ended) {
            StopServerProcess(pid);
            server.FailReason = "Xvfb did not start within " +
                                std::to_string(ServerStartTimeoutMs / 1000) + " s";
        } else {
            int status = 0;
            waitpid(pid, &status, 0);
            server.FailReason = "Xvfb could not start";
            if (WIFEXITED(status))
                server.FailReason += " (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
        }
        if (!said.empty())
            server.FailReason += ": " + said.substr(said.size() > 600 ? said.size() - 600 : 0);
        if (errors)
            std::fclose(errors);
        return -1;
    }
    if (errors)
        std::fclose(errors);
    server.Pid = pid;
    return std::atoi(number.c_str());
}

// Asks the window manager for the frame extents of Probe, a window of
// Link's that it never sees mapped, and waits up to Timeout for the
// answer; whether it came. The manager answers from its event loop, after
// all it was sent before. The question goes again every 50 ms: openbox
// reads what comes in while it works (starting, managing a window) into a
// queue of its own, and its loop then sleeps until more comes in, so what
// it read that way waits for the next request to arrive.
bool ManagerAnswers(Display* Link, Window Probe, std::chrono::milliseconds Timeout)
{
    const Atom request = XInternAtom(Link, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(Link, "_NET_FRAME_EXTENTS", False);
    XDeleteProperty(Link, Probe, extents);
    const auto start = std::chrono::steady_clock::now();
    auto ask = start;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= ask) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = Probe;
            event.xclient.message_type = request;
            event.xclient.format = 32;
            XSendEvent(Link, DefaultRootWindow(Link), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
            XSync(Link, False);
            ask = now + std::chrono::milliseconds(50);
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool answered = XGetWindowProperty(Link, Probe, extents, 0, 4, False,
                                                 AnyPropertyType, &type, &format, &count,
                                                 &after, &data) == Success &&
                              count == 4;
        if (data)
            XFree(data);
        if (answered)
            return true;
        if (now - start >= Timeout)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The window the root window's _NET_SUPPORTING_WM_CHECK names when that
// window names itself the same way, as a running manager keeps them; None
// otherwise.
Window NamedManager(Display* Link)
{
    const Atom check = XInternAtom(Link, "_NET_SUPPORTING_WM_CHECK", False);
    const auto named = [&](Window Holder) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window window = None;
        if (XGetWindowProperty(Link, Holder, check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
            window = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return window;
    };
    XSync(Link, False);
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window window = named(DefaultRootWindow(Link));
    const bool names = window != None && named(window) == window;
    XSync(Link, False);
    XSetErrorHandler(previous);
    return names ? window : None;
}

bool NamesItself(Display* Link)
{
    return NamedManager(Link) != None;
}

// Starts the window manager on DISPLAY and waits until it manages the
// screen and runs its event loop (it answers a request); false with
// Server().FailReason set. Naming itself on the root window is not enough:
// openbox does so as it starts, and a window the program maps meanwhile
// is read among what came during the start and then left unmanaged while
// the loop sleeps, never framed unless something else arrives for it.
bool LaunchWindowManager()
{
    TServer& server = Server();
    std::FILE* errors = std::tmpfile();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        server.FailReason = std::string("cannot fork for the window manager: ") + std::strerror(errno);
        if (errors)
            std::fclose(errors);
        return false;
    }
    if (pid == 0) {
        PrepareChild(parent, errors);
        // No session manager, no autostart: the manager alone.
        execlp(WindowManager, WindowManager, "--sm-disable", "--config-file",
               server.ManagerForeign ? SystemWindowManagerConfig : STATION_WINDOW_MANAGER_CONFIG,
               static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot run %s: %s\n", WindowManager, std::strerror(errno));
        _exit(127);
    }
    server.ManagerPid = pid;
    Display* x = XOpenDisplay(nullptr);
    bool ready = false;
    if (x) {
        // Closing the connection destroys it.
        const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, 0);
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(ServerStartTimeoutMs);
        while (!ready && std::chrono::steady_clock::now() < end &&
               waitpid(pid, nullptr, WNOHANG) == 0) {
            if (server.ManagerForeign) {
                // As a tester's script waits: until the manager names itself.
                ready = NamesItself(x);
                if (!ready)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } else {
                ready = ManagerAnswers(x, probe, std::chrono::milliseconds(500));
            }
        }
        XCloseDisplay(x);
    }
    if (!ready) {
        const std::string said = errors ? ReadWhole(fileno(errors)) : std::string();
        server.FailReason = std::string("the window manager ") + WindowManager + " did not start";
        if (!said.empty())
            server.FailReason += ": " + said.substr(said.size() > 600 ? said.size() - 600 : 0);
        StopServerProcess(pid);
        server.ManagerPid = 0;
    }
    if (errors)
        std::fclose(errors);
    return ready;
}

} // namespace

void StartRealDisplayServer(int argc, char** argv)
{
    TServer& server = Server();
    const auto set = [](const char* Name) {
        const char* value = std::getenv(Name);
        return value && std::strcmp(value, "1") == 0;
    };
    // A window manager comes with a server of its own.
    const char* manager = std::getenv("STATION_WINDOW_MANAGER");
    server.ManagerForeign = manager && std::strcmp(manager, "foreign") == 0;
    server.ManagerWanted = set("STATION_WINDOW_MANAGER") || server.ManagerForeign;
    server.Wanted = set("STATION_REAL_DISPLAY") || server.ManagerWanted;
    if (!server.Wanted || OnlyListsTests(argc, argv))
        return;
    const int display = LaunchXvfb();
    if (display < 0) {
        std::fprintf(stderr, "real display: %s\n", server.FailReason.c_str());
        return;
    }
    setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    // Nothing of the desktop the test was started from.
    unsetenv("XAUTHORITY");
    unsetenv("WAYLAND_DISPLAY");
    if (server.ManagerWanted && !LaunchWindowManager()) {
        // Qt stays offscreen: the tests say why they cannot run.
        std::fprintf(stderr, "real display: %s\n", server.FailReason.c_str());
        StopServerProcess(server.Pid);
        server.Pid = 0;
        return;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

// ---- Our connection -------------------------------------------------------------------------

namespace {

struct TConnection {
    Display* X = nullptr;
    bool Tried = false;
    std::string Reason; // why there is none
    Atom Mark = 0;
    bool RepeatTurnedOff = false; // on a display not ours, given back at the end
};

TConnection& Connection()
{
    static TConnection connection;
    return connection;
}

// A failed request (a window gone meanwhile) is not the end of the test
// program, as Xlib's default handler would make it.
int ReportXError(Display* X, XErrorEvent* Error)
{
    char text[256] = "";
    XGetErrorText(X, Error->error_code, text, sizeof text);
    std::fprintf(stderr, "real display: X error %s (request %d)\n", text, Error->request_code);
    return 0;
}

Display* X()
{
    return Connection().X;
}

} // namespace

void StopRealDisplayServer()
{
    TConnection& c = Connection();
    if (c.X) {
        if (c.RepeatTurnedOff)
            XAutoRepeatOn(c.X);
        XCloseDisplay(c.X);
        c.X = nullptr;
    }
    TServer& server = Server();
    if (server.SilentLink) {
        XCloseDisplay(server.SilentLink);
        server.SilentLink = nullptr;
    }
    if (server.ManagerPid > 0) {
        kill(server.ManagerPid, SIGCONT); // a stall still under way
        StopServerProcess(server.ManagerPid);
        server.ManagerPid = 0;
    }
    if (server.Pid > 0) {
        StopServerProcess(server.Pid);
        server.Pid = 0;
    }
}

namespace RealDisplayX {

bool ServerWanted()
{
    return Server().Wanted;
}

const std::string& ServerFailure()
{
    return Server().FailReason;
}

namespace {

// A manager that someone else started on a display that is not ours (a
// tester's desktop, a checker's openbox started before the tests), or the
// one the test main started as someone else's. It names a window of its own
// on the root window, which names itself again while the manager runs; a
// manager gone (killed) leaves the names, and the window they name is gone.
// On our server nobody else starts one.
bool OtherWindowManagerRuns()
{
    const TServer& server = Server();
    if (!X() || (server.Pid > 0 && !server.ManagerForeign))
        return false;
    const Window named = NamedManager(X());
    return named != None && named != server.SilentManager;
}

bool OwnWindowManagerRuns()
{
    return Server().ManagerPid > 0 && !Server().ManagerForeign;
}

} // namespace

bool UnderWindowManager()
{
    return OwnWindowManagerRuns() || OtherWindowManagerRuns();
}

bool WindowManagerMayHoldInput()
{
    return !OwnWindowManagerRuns() && OtherWindowManagerRuns();
}

bool Open(std::string& Reason)
{
    TConnection& c = Connection();
    if (!c.Tried) {
        c.Tried = true;
        c.X = XOpenDisplay(nullptr);
        if (!c.X) {
            const char* name = std::getenv("DISPLAY");
            c.Reason = std::string("cannot open the X display ") + (name ? name : "(DISPLAY unset)");
        } else {
            XSetErrorHandler(ReportXError);
            int event = 0, error = 0, major = 0, minor = 0;
            if (!XTestQueryExtension(c.X, &event, &error, &major, &minor)) {
                c.Reason = std::string("the X server ") + DisplayString(c.X) +
                           " has no XTEST extension";
                XCloseDisplay(c.X);
                c.X = nullptr;
            } else {
                c.Mark = XInternAtom(c.X, "STATION_REAL_DISPLAY_MARK", False);
                // A display of the tester's own (ours starts with -r): no
                // key repeats while the tests run, as on ours.
                XKeyboardState keyboard{};
                XGetKeyboardControl(c.X, &keyboard);
                if (Server().Pid <= 0 && keyboard.global_auto_repeat != AutoRepeatModeOff) {
                    XAutoRepeatOff(c.X);
                    XSync(c.X, False);
                    c.RepeatTurnedOff = true;
                }
            }
        }
    }
    Reason = c.Reason;
    return c.X != nullptr;
}

std::uint32_t MarkAtom()
{
    return static_cast<std::uint32_t>(Connection().Mark);
}

void SendMark(std::uint32_t Window, std::uint32_t Serial)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window;
    event.xclient.message_type = Connection().Mark;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Serial);
    // No event mask: the event goes to the client that made the window.
    XSendEvent(X(), Window, False, NoEventMask, &event);
    XSync(X(), False);
}

void MovePointer(int Left, int Top)
{
    XTestFakeMotionEvent(X(), -1, Left, Top, CurrentTime);
}

void Button(unsigned Button, bool Down)
{
    XTestFakeButtonEvent(X(), Button, Down ? True : False, CurrentTime);
}

void Key(unsigned Code, bool Down)
{
    XTestFakeKeyEvent(X(), Code, Down ? True : False, CurrentTime);
}

TStroke StrokeOf(unsigned long Sym)
{
    const KeyCode code = XKeysymToKeycode(X(), Sym);
    if (code == 0)
        return {};
    return {code, XkbKeycodeToKeysym(X(), code, 0, 0) != Sym &&
                      XkbKeycodeToKeysym(X(), code, 0, 1) == Sym};
}

std::string SymName(unsigned long Sym)
{
    const char* name = XKeysymToString(Sym);
    return name ? name : "key sym " + std::to_string(Sym);
}

bool ToRoot(std::uint32_t Window, int Left, int Top, int& RootX, int& RootY)
{
    ::Window child = 0;
    return XTranslateCoordinates(X(), Window, DefaultRootWindow(X()), Left, Top, &RootX, &RootY,
                                 &child) != 0;
}

namespace {

// A window of ours the manager never sees mapped, whose frame extents it
// is asked for: it answers after all it was sent before.
Window ManagerProbe()
{
    static const Window probe =
        XCreateSimpleWindow(X(), DefaultRootWindow(X()), -10, -10, 1, 1, 0, 0, 0);
    return probe;
}

} // namespace

bool SyncWindowManager(unsigned TimeoutMs)
{
    if (!UnderWindowManager())
        return true;
    // A busy machine keeps the manager from a processor for a second and
    // more now and then; a grab before it has answered would read a frame
    // it is about to take away. The question goes about a window of its
    // own: the manager back from a stall answers the questions sent
    // meanwhile one by one, and an answer to an earlier one about the same
    // window would come before what it was sent since.
    const Window probe = XCreateSimpleWindow(X(), DefaultRootWindow(X()), -10, -10, 1, 1, 0, 0, 0);
    const bool answered = ManagerAnswers(X(), probe, std::chrono::milliseconds(TimeoutMs));
    XDestroyWindow(X(), probe);
    return answered;
}

namespace {

// The frames the program's windows were seen in, so that a frame is known
// as one of the program's after its window was destroyed. A manager gone
// takes its frames along, and the next one may be given the same numbers
// for its own.
std::set<::Window>& ProgramFrames()
{
    static std::set<::Window> frames;
    return frames;
}

} // namespace

bool PointerOnClosedWindowsFrame(std::uint32_t ProgramBase, std::uint32_t ProgramMask)
{
    if (!UnderWindowManager())
        return false;
    Display* x = X();
    const auto programs = [&](::Window Window) {
        return (Window & ~static_cast<::Window>(ProgramMask)) == ProgramBase;
    };
    ::Window root = 0, top = 0;
    int rootX = 0, rootY = 0, x2 = 0, y2 = 0;
    unsigned buttons = 0;
    if (!XQueryPointer(x, DefaultRootWindow(x), &root, &top, &rootX, &rootY, &x2, &y2, &buttons) ||
        top == None || programs(top))
        return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, top, &attributes) || attributes.override_redirect)
        return false;
    // A manager's frame holds the program's window as its child (openbox's
    // among the frame's own windows: caption, border, handles).
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, top, &root, &parent, &children, &count))
        return false;
    bool held = ProgramFrames().count(top) != 0, shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        if (!programs(children[i]))
            continue;
        held = true;
        XWindowAttributes child{};
        shown = XGetWindowAttributes(x, children[i], &child) && child.map_state == IsViewable;
    }
    if (children)
        XFree(children);
    if (shown)
        ProgramFrames().insert(top);
    return held && !shown;
}

bool FocusOnProgram(std::uint32_t ProgramBase, std::uint32_t ProgramMask)
{
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(X(), &focus, &revert);
    return focus != None && focus != PointerRoot &&
           (focus & ~static_cast<::Window>(ProgramMask)) == ProgramBase;
}

void NoteProgramFrame(std::uint32_t Window)
{
    if (!UnderWindowManager())
        return;
    ::Window top = Window, root = 0, parent = 0;
    for (;;) {
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(X(), top, &root, &parent, &children, &count))
            return;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            break;
        top = parent;
    }
    if (top != Window)
        ProgramFrames().insert(top);
}

void NudgeWindowManager()
{
    static auto last = std::chrono::steady_clock::time_point();
    const auto now = std::chrono::steady_clock::now();
    if (now - last < std::chrono::milliseconds(50) || !UnderWindowManager())
        return;
    last = now;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = ManagerProbe();
    event.xclient.message_type = XInternAtom(X(), "_NET_REQUEST_FRAME_EXTENTS", False);
    event.xclient.format = 32;
    XSendEvent(X(), DefaultRootWindow(X()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(X());
}

void StallWindowManager(unsigned Milliseconds)
{
    const pid_t manager = Server().ManagerPid;
    if (manager <= 0)
        return;
    kill(manager, SIGSTOP);
    std::thread([manager, Milliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
        kill(manager, SIGCONT);
    }).detach();
}

void FocusElsewhere()
{
    static const ::Window other = [] {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const ::Window w = XCreateWindow(X(), DefaultRootWindow(X()), -20, -20, 10, 10, 0,
                                         CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect, &attributes);
        XMapWindow(X(), w);
        XSync(X(), False);
        return w;
    }();
    XSetInputFocus(X(), other, RevertToPointerRoot, CurrentTime);
    XSync(X(), False);
}

void FocusWindow(std::uint32_t Window)
{
    XSetInputFocus(X(), Window, RevertToPointerRoot, CurrentTime);
    XSync(X(), False);
}

void CloseByWindowManager(std::uint32_t Window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    if (UnderWindowManager()) {
        event.xclient.window = Window;
        event.xclient.message_type = XInternAtom(X(), "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2; // from a pager: the user's own request
        XSendEvent(X(), DefaultRootWindow(X()), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        event.xclient.window = Window;
        event.xclient.message_type = XInternAtom(X(), "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(X(), "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(X(), Window, False, NoEventMask, &event);
    }
    XFlush(X());
}

TOutsidePerson::TOutsidePerson() : FDisplay(XOpenDisplay(nullptr)) {}

TOutsidePerson::~TOutsidePerson()
{
    if (FDisplay)
        XCloseDisplay(static_cast<Display*>(FDisplay));
}

void TOutsidePerson::Click(int Left, int Top, unsigned HoldMs)
{
    auto* x = static_cast<Display*>(FDisplay);
    XTestFakeMotionEvent(x, -1, Left, Top, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(HoldMs));
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
}

void TOutsidePerson::Type(unsigned long Sym)
{
    auto* x = static_cast<Display*>(FDisplay);
    const KeyCode code = XKeysymToKeycode(x, Sym);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XSync(x, False);
}

std::vector<std::uint32_t> TOutsidePerson::ShownWindows()
{
    auto* x = static_cast<Display*>(FDisplay);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<std::uint32_t> shown;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window gone meanwhile answers with an error, which the harness's
        // handler takes.
        if (XGetWindowAttributes(x, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            shown.push_back(static_cast<std::uint32_t>(children[i]));
    }
    if (children)
        XFree(children);
    return shown;
}

namespace {

// The server is the harness's own. On a display not ours the root
// window's names are another manager's (a tester's openbox): written over
// or deleted, they left a manager running that the program no longer
// found, and every later form was fitted with the designed frame, on that
// display until it was restarted.
bool OwnServer()
{
    return Server().Pid > 0;
}

} // namespace

void LeaveWindowManagerBehind()
{
    TServer& server = Server();
    ProgramFrames().clear();
    if (server.ManagerPid > 0) {
        // Killed, it tidies nothing away.
        kill(server.ManagerPid, SIGKILL);
        waitpid(server.ManagerPid, nullptr, 0);
        server.ManagerPid = 0;
        XSync(X(), False);
        return;
    }
    if (!OwnServer())
        return;
    // What a manager killed leaves: the root window names a check window
    // that is gone, and the requests the manager took.
    Display* x = X();
    const Window root = DefaultRootWindow(x);
    const Window gone = XCreateSimpleWindow(x, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&gone), 1);
    XChangeProperty(x, gone, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&gone), 1);
    const Atom supported[] = {XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False),
                              XInternAtom(x, "_NET_FRAME_EXTENTS", False)};
    XChangeProperty(x, root, XInternAtom(x, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
    XDestroyWindow(x, gone);
    XSync(x, False);
}

namespace {

// The stand-in goes as a manager ends: its connection closes and takes its
// window along.
void EndSilentManager()
{
    TServer& server = Server();
    if (server.SilentLink)
        XCloseDisplay(server.SilentLink);
    server.SilentLink = nullptr;
    server.SilentManager = 0;
}

} // namespace

bool SilenceWindowManager()
{
    if (!OwnServer())
        return false;
    LeaveWindowManagerBehind();
    EndSilentManager();
    // The next stand-in connects as the next manager would, and the server
    // may give it the numbers of the one gone, its window's among them.
    Display* x = XOpenDisplay(nullptr);
    if (!x)
        return false;
    TServer& server = Server();
    server.SilentLink = x;
    const Window root = DefaultRootWindow(x);
    const Window named = XCreateSimpleWindow(x, root, -10, -10, 1, 1, 0, 0, 0);
    server.SilentManager = named;
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&named), 1);
    XChangeProperty(x, named, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&named), 1);
    XSync(x, False);
    return true;
}

bool RestartWindowManager(std::string& Reason)
{
    TServer& server = Server();
    if (!OwnServer())
        return true;
    EndSilentManager();
    ProgramFrames().clear();
    if (server.ManagerPid > 0) {
        kill(server.ManagerPid, SIGCONT); // a stall still under way
        StopServerProcess(server.ManagerPid);
        server.ManagerPid = 0;
    }
    // What a manager gone named itself with stays on the root window: the
    // new one is waited for, not taken as up at once; without one, nothing
    // names a manager.
    XDeleteProperty(X(), DefaultRootWindow(X()),
                    XInternAtom(X(), "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(X(), DefaultRootWindow(X()), XInternAtom(X(), "_NET_SUPPORTED", False));
    XSync(X(), False);
    if (!server.ManagerWanted)
        return true;
    if (LaunchWindowManager())
        return true;
    Reason = server.FailReason;
    return false;
}

bool Framed(std::uint32_t Window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(X(), Window, &attributes))
        return false;
    if (attributes.override_redirect || !UnderWindowManager())
        return true;
    static const Atom extents = XInternAtom(X(), "_NET_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool set = XGetWindowProperty(X(), Window, extents, 0, 4, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data) == Success &&
                     count == 4;
    if (data)
        XFree(data);
    return set;
}

bool Viewable(std::uint32_t Window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(X(), Window, &attributes) && attributes.map_state == IsViewable;
}

int ScreenWidth()
{
    return WidthOfScreen(DefaultScreenOfDisplay(X()));
}

int ScreenHeight()
{
    return HeightOfScreen(DefaultScreenOfDisplay(X()));
}

bool GetImage(int Left, int Top, int Width, int Height, std::vector<std::uint32_t>& Pixels)
{
    XImage* image = XGetImage(X(), DefaultRootWindow(X()), Left, Top,
                              static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    Pixels.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height));
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->byte_order == LSBFirst;
    const auto channel = [](unsigned long Pixel, unsigned long Mask) -> std::uint32_t {
        if (!Mask)
            return 0;
        const int shift = __builtin_ctzl(Mask);
        return static_cast<std::uint32_t>(((Pixel & Mask) >> shift) * 255 / (Mask >> shift));
    };
    for (int y = 0; y < Height; ++y) {
        std::uint32_t* line = Pixels.data() + static_cast<std::size_t>(y) * Width;
        if (direct) {
            const auto* from =
                reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < Width; ++x)
                line[x] = 0xFF000000u | from[x];
            continue;
        }
        for (int x = 0; x < Width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = 0xFF000000u | channel(pixel, image->red_mask) << 16 |
                      channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}

} // namespace RealDisplayX
