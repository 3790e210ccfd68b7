#pragma once
// Real input methods for the programs under test: IBus with anthy or mozc and Fcitx5 with
// mozc, each in a session of its own under an account of its own, so that nothing of the
// account that runs the tests (its home, its input-method data, its desktop) is read or
// written.

#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "x11_harness.h"

namespace xharness {

// The input-method data in the home of the account that runs the tests (the one its password
// entry names and $HOME): every file under the folders that anthy, mozc, IBus and Fcitx5 keep
// there, with its bytes. A test compares it before and after.
std::map<std::string, std::string> own_input_method_data();

enum class InputMethodKind { IbusAnthy, IbusMozc, Fcitx5Mozc };
std::string to_string(InputMethodKind kind);
inline void PrintTo(InputMethodKind kind, std::ostream* out) { *out << to_string(kind); }

// One input method in hiragana mode for programs on one display, with its own session bus.
// A dbus-monitor records the bus, where a program's calls to the input method and what the
// input method sent back can be read.
class InputMethod {
public:
    InputMethod(InputMethodKind kind, const std::string& display, const std::filesystem::path& folder);
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // Why the input method cannot be had on this machine (not installed, no namespaces for
    // its account), or why, though it can, it did not start; empty when it runs.
    const std::string& missing() const { return missing_; }
    const std::string& failure() const { return failure_; }
    // Programs that use it run in this account, with this added to their environment.
    const PrivateAccount& account() const { return account_; }
    std::map<std::string, std::string> program_env() const;
    // To call once a program's text box has the focus: makes the engine that of its input
    // context (IBus) and waits until it is ready for keys; true when it is.
    bool ready_for_keys();
    // IBus only: the arguments of each call of `method` on an input context so far, as
    // dbus-monitor prints them ("int32 5", "uint32 7" ...), and the compositions sent to
    // programs, in order, as text.
    std::vector<std::vector<std::string>> calls(const std::string& method) const;
    std::vector<std::string> compositions() const;

private:
    bool start_ibus(const std::string& engine);
    bool start_fcitx5();
    std::string run(const std::vector<std::string>& argv);
    std::vector<std::string> monitor_lines() const;

    InputMethodKind kind_;
    std::filesystem::path folder_;
    // Destroyed after its processes: it ends whatever they started (mozc's server ...).
    PrivateAccount account_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<Process> bus_, monitor_, daemon_;
    std::string missing_, failure_;
};

}  // namespace xharness
