/*
 * Sets up a private D-Bus session with one input method on it, and reads back the traffic that
 * dbus-monitor writes to a file. The constructor works in a fixed order: account, check for
 * programs, environment, bus, monitor, engine settings, daemon. A step found to have failed ends
 * it, with the reason in missing_ or failure_. Everything started shares env_, whose bus address
 * and home directories point into the private folder and account. The readers parse monitor.txt
 * afresh on each call, so they return what has been recorded up to then.
 */
#include "input_method.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

namespace xharness {

namespace fs = std::filesystem;

namespace {

// An output stream does not create directories, so the parents are made first. The stream is a
// temporary, closed at the end of its statement, so the text is on disk before a daemon started
// next looks for it.
void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened yields an empty string.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A message's first line in dbus-monitor's output; the lines after it, indented, hold its
// arguments.
bool starts_message(const std::string& line) {
    // rfind with position 0 can match only at the start of the line, so an indented argument that
    // contains "signal" does not count as a new message.
    return line.rfind("method call", 0) == 0 || line.rfind("signal", 0) == 0 || line.rfind("method return", 0) == 0 ||
           line.rfind("error", 0) == 0;
}

}  // namespace

std::map<std::string, std::string> own_input_method_data() {
    // A set, so that the usual case of both sources naming the same home walks it once.
    std::set<fs::path> homes;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homes.insert(pw->pw_dir);
    if (const char* home = std::getenv("HOME"); home && *home) homes.insert(home);
    std::map<std::string, std::string> data;
    for (const fs::path& home : homes) {
        for (const char* folder : {".anthy", ".mozc", ".config/mozc", ".config/ibus", ".config/fcitx5",
                                   ".local/share/fcitx5"}) {
            const fs::path top = home / folder;
            std::error_code ec;
            if (!fs::exists(top, ec)) continue;
            // Folders get an entry too, so that one created or removed while empty still changes
            // the map.
            data[top.string()] = "(folder)";
            // With an error code the walk ends quietly at a folder that cannot be read, and what
            // was gathered before it stays in the map.
            for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                // Whatever is not a regular file, a socket for example, gets the folder mark and
                // is not opened.
                data[it->path().string()] = it->is_regular_file(ec) ? read_all(it->path()) : "(folder)";
            }
        }
    }
    return data;
}

std::string to_string(InputMethodKind kind) {
    switch (kind) {
        case InputMethodKind::IbusAnthy: return "IBusAnthy";
        case InputMethodKind::IbusMozc: return "IBusMozc";
        case InputMethodKind::Fcitx5Mozc: return "Fcitx5Mozc";
    }
    return "?";
}

InputMethod::InputMethod(InputMethodKind kind, const std::string& display, const fs::path& folder)
    : kind_(kind), folder_(folder), account_(folder) {
    if (!account_.failure().empty()) {
        missing_ = account_.failure();
        return;
    }
    const bool ibus = kind != InputMethodKind::Fcitx5Mozc;
    // Joined to the common checks with &&, so the first absent program or file makes the whole
    // shell command fail. For IBus with mozc the chain ends in "command -v ibus-daemon && command
    // -v gsettings && test -e /usr/share/ibus/component/mozc.xml".
    const char* needs = kind == InputMethodKind::IbusAnthy ? "test -e /usr/share/ibus/component/anthy.xml"
                        : kind == InputMethodKind::IbusMozc ? "test -e /usr/share/ibus/component/mozc.xml"
                                                            : "command -v fcitx5 && test -e /usr/share/fcitx5/addon/mozc.conf";
    if (run_command({"sh", "-c", std::string("command -v dbus-daemon && command -v dbus-monitor && command -v dbus-send && ") +
                                     (ibus ? "command -v ibus-daemon && command -v gsettings && " : "") + needs},
                    {}) != 0) {
        missing_ = to_string(kind) + " is not installed (scripts/install-deps installs it)";
        return;
    }
    const fs::path home = account_.home();
    // With the folder /tmp/t this is unix:path=/tmp/t/bus. The wait below looks for that same
    // socket file, and programs find the bus by this address in their environment.
    const std::string bus = "unix:path=" + (folder / "bus").string();
    env_ = {{"DISPLAY", display},
            {"HOME", home.string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"XDG_DATA_HOME", (home / ".local/share").string()},
            {"XDG_RUNTIME_DIR", (home / ".run").string()},
            {"DBUS_SESSION_BUS_ADDRESS", bus},
            // Settings in files of our own rather than in a settings service.
            {"GSETTINGS_BACKEND", "keyfile"},
            // The engines need the system's programs and modules (anthy's is in Python).
            {"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"},
            {"LC_ALL", "C.UTF-8"}};
    fs::create_directories(home / ".config");
    fs::create_directories(home / ".run");
    fs::permissions(home / ".run", fs::perms::owner_all);

    // With --nofork the daemon stays the process started here, so bus_ holds the bus itself and
    // not a parent that has already exited.
    bus_ = std::make_unique<Process>(std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + bus},
                                     env_, folder, folder / "dbus.out", folder / "dbus.err", &account_);
    const auto deadline = Clock::now() + 10s;
    while (!fs::exists(folder / "bus") && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    if (!fs::exists(folder / "bus")) {
        failure_ = "the private session bus did not start";
        return;
    }
    // Messages sent before the monitor joins the bus are not recorded, so it is started ahead of
    // the input method's daemon.
    monitor_ = std::make_unique<Process>(std::vector<std::string>{"dbus-monitor", "--address", bus}, env_, folder,
                                         folder / "monitor.txt", folder / "monitor.err", &account_);
    // Each case stores its settings before starting the daemon that reads them. The start
    // functions put a timeout into failure_ themselves, so their results are not needed here.
    switch (kind) {
        case InputMethodKind::IbusAnthy:
            // anthy starts in Latin mode unless told otherwise.
            if (run_command({"gsettings", "set", "org.freedesktop.ibus.engine.anthy.common", "input-mode", "0"}, env_,
                            &account_) != 0) {
                failure_ = "anthy's input mode could not be set";
                return;
            }
            start_ibus("anthy");
            break;
        case InputMethodKind::IbusMozc:
            // mozc starts in direct input unless told otherwise.
            write_text(home / ".config/mozc/ibus_config.textproto",
                       "engines {\n  name : \"mozc-jp\"\n  longname : \"Mozc\"\n  layout : \"default\"\n"
                       "  layout_variant : \"\"\n  layout_option : \"\"\n  rank : 80\n}\nactive_on_launch: True\n");
            // Must equal the engine name in the file above: start_ibus waits until IBus reports
            // exactly this string.
            start_ibus("mozc-jp");
            break;
        case InputMethodKind::Fcitx5Mozc:
            start_fcitx5();
            break;
    }
}

bool InputMethod::start_ibus(const std::string& engine) {
    daemon_ = std::make_unique<Process>(
        std::vector<std::string>{"ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                 "--config=/usr/libexec/ibus-memconf", "--cache=refresh"},
        env_, folder_, folder_ / "ibus.out", folder_ / "ibus.err", &account_);
    // The daemon serves once it has written its address; the engine list takes longer.
    const auto ready = Clock::now() + 40s;
    // Setting the engine can fail while the daemon is still loading, so each pass sets it again
    // and trusts only the name reported back.
    while (Clock::now() < ready) {
        run({"ibus", "engine", engine});
        if (run({"ibus", "engine"}) == engine) return true;
        std::this_thread::sleep_for(200ms);
    }
    std::string why;
    for (const std::string& l : read_lines(folder_ / "ibus.err")) why += " " + l;
    failure_ = "IBus did not take the " + engine + " engine:" + why;
    return false;
}

bool InputMethod::start_fcitx5() {
    const fs::path config = account_.home() / ".config/fcitx5";
    // The names tie together: GroupOrder refers to the group called Default, and DefaultIM to the
    // item called mozc.
    write_text(config / "profile",
               "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n"
               "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n[Groups/0/Items/1]\nName=mozc\nLayout=\n\n"
               "[GroupOrder]\n0=Default\n");
    // Active at once, so that the first key is mozc's.
    write_text(config / "config", "[Behavior]\nActiveByDefault=True\n");
    // Only what a program's input needs: no tray, no X input method server, no other front end.
    daemon_ = std::make_unique<Process>(
        std::vector<std::string>{"fcitx5", "--disable=all", "--enable=keyboard,dbus,dbusfrontend,mozc"}, env_, folder_,
        folder_ / "fcitx5.out", folder_ / "fcitx5.err", &account_);
    const auto ready = Clock::now() + 40s;
    // Ends early if fcitx5 exits, so a failed start is reported without waiting out the 40
    // seconds.
    while (Clock::now() < ready && daemon_->running()) {
        // The question goes to the bus itself, which can answer before fcitx5 is up. The name
        // having an owner is taken as the sign that programs can connect.
        const std::string owned = run({"dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                                       "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                       "string:org.freedesktop.portal.Fcitx"});
        if (owned.find("true") != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    std::string why;
    for (const std::string& l : read_lines(folder_ / "fcitx5.err")) why += " " + l;
    failure_ = "Fcitx5 did not serve programs:" + why;
    return false;
}

std::map<std::string, std::string> InputMethod::program_env() const {
    std::map<std::string, std::string> env = env_;
    // These two were chosen for the daemons and tools started here; a program under test keeps its
    // own values. The display, home and bus address stay, so it meets the input method on the same
    // bus.
    env.erase("PATH");
    env.erase("LC_ALL");
    // SDL talks to the input method over D-Bus when the desktop names it.
    const bool ibus = kind_ != InputMethodKind::Fcitx5Mozc;
    env["XMODIFIERS"] = ibus ? "@im=ibus" : "@im=fcitx";
    env["SDL_IM_MODULE"] = ibus ? "ibus" : "fcitx";
    return env;
}

// Each call uses the same command.txt, so calls must not overlap. The exit status is not passed
// on; callers judge by the text.
std::string InputMethod::run(const std::vector<std::string>& argv) {
    const auto out = folder_ / "command.txt";
    Process p(argv, env_, folder_, out, folder_ / "command.err", &account_);
    p.wait_exit(20s);
    const auto lines = read_lines(out);
    std::string all;
    // Newlines go between lines only, so one line of output compares equal to a bare name such as
    // "anthy". No output gives an empty string.
    for (const std::string& l : lines) all += (all.empty() ? "" : "\n") + l;
    return all;
}

// Anthy is ready once IBus reports it as the engine. Both mozc kinds go on to wait for the
// converter, and Fcitx5 has no engine to select first.
bool InputMethod::ready_for_keys() {
    if (kind_ == InputMethodKind::IbusAnthy) {
        run({"ibus", "engine", "anthy"});
        return run({"ibus", "engine"}) == "anthy";
    }
    if (kind_ == InputMethodKind::IbusMozc) {
        run({"ibus", "engine", "mozc-jp"});
        if (run({"ibus", "engine"}) != "mozc-jp") return false;
    }
    // mozc's converter is a server of its own, started on demand: keys are typed once it
    // serves.
    const fs::path server = account_.home() / ".config/mozc/.session.ipc";
    const auto deadline = Clock::now() + 30s;
    while (!fs::exists(server) && Clock::now() < deadline) std::this_thread::sleep_for(50ms);
    // Looks once more, since the loop ends both when the file appears and when the time is up.
    return fs::exists(server);
}

std::vector<std::string> InputMethod::monitor_lines() const { return read_lines(folder_ / "monitor.txt"); }

std::vector<std::vector<std::string>> InputMethod::calls(const std::string& method) const {
    std::vector<std::vector<std::string>> out;
    bool inside = false;
    for (const std::string& line : monitor_lines()) {
        if (starts_message(line)) {
            // Having "member=" directly before the name makes the whole name match: "KeyEvent"
            // does not pick up ProcessKeyEvent.
            inside = line.rfind("method call", 0) == 0 &&
                     line.find("interface=org.freedesktop.IBus.InputContext;") != std::string::npos &&
                     line.ends_with("member=" + method);
            // Added at the header line, so a call without arguments still has its own, empty,
            // entry.
            if (inside) out.emplace_back();
        } else if (inside) {
            // Only the indentation goes: "   int32 5" becomes "int32 5". Nested values are not
            // grouped; each of their lines becomes an entry.
            const auto first = line.find_first_not_of(' ');
            if (first != std::string::npos) out.back().push_back(line.substr(first));
        }
    }
    return out;
}

std::vector<std::string> InputMethod::compositions() const {
    // Each an UpdatePreeditText signal with an IBusText: its type name, its attachments (none,
    // from the engines here), then the text.
    std::vector<std::string> out;
    bool inside = false;
    // String arguments seen since the last header. The type name is the first and the text the
    // second; later ones are ignored.
    int strings = 0;
    for (const std::string& line : monitor_lines()) {
        if (starts_message(line)) {
            inside = line.rfind("signal", 0) == 0 && line.ends_with("member=UpdatePreeditText");
            // Starts out empty, so there is one entry per signal even when no second string
            // follows.
            if (inside) out.emplace_back();
            strings = 0;
            continue;
        }
        const auto at = line.find("string \"");
        if (!inside || at == std::string::npos || !line.ends_with('"')) continue;
        // The opening `string "` is 8 characters and the closing quote 1. For `   string "abc"`,
        // at is 3 and the size 15, so 3 characters are taken from position 11: abc.
        if (++strings == 2) out.back() = line.substr(at + 8, line.size() - at - 9);
    }
    return out;
}

}  // namespace xharness
