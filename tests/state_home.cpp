// tests/state_home.cpp -- every test process keeps the editor's own files (recovery copies,
// backups) in a fresh folder of its own, never in the user's: a run that a test leaves unfinished
// must not be offered to another test's run. Each test runs in a process of its own.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct StateHome {
    std::string path;
    StateHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fernleaf-state-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        path = pattern;
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateHome() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

const StateHome state_home;

}  // namespace
