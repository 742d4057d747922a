// tools/sprite_tool/main.cpp -- fernleaf-sprite: sprite files to PNG sheets with JSON and back,
// PCX pictures to PNG and back. Any failure is one line on standard error and a non-zero status.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "tools/sprite_tool/tool.h"

namespace {

constexpr char kHelp[] =
    "Usage: fernleaf-sprite COMMAND ARGUMENTS...\n"
    "\n"
    "Works on the editor's sprite files and pictures from the command line.\n"
    "\n"
    "Commands:\n"
    "  info FILE.spr [--json]                  list the frames and their records\n"
    "  export FILE.spr --palette PAL --out SHEET.png [--json SHEET.json]\n"
    "         [--columns N] [--padding P] [--scale S]\n"
    "                                          all frames into one indexed PNG sheet\n"
    "  export FILE.spr --palette PAL --frames-dir DIR [--json FILE] [--scale S]\n"
    "                                          one PNG a frame\n"
    "  export FILE.spr --palette PAL --format pixi|phaser|godot|godot4 --out SHEET.png\n"
    "         [--data DESC] [--pack [--dedupe]] [--padding P] [--power-of-two]\n"
    "                                          a sheet and description for a game engine\n"
    "  import SHEET.png --json SHEET.json --out FILE.spr\n"
    "                                          a sheet back to a sprite file\n"
    "  pcx-to-png PICTURE.pcx OUT.png          a 256-colour picture to PNG\n"
    "  png-to-pcx IN.png OUT.pcx               an indexed PNG to a PCX picture\n"
    "  anim FILE.spr --palette PAL --out ANIM.gif|ANIM.webp [--fps N] [--scale S]\n"
    "       [--hitbox] [--frames A-B] [--background INDEX]\n"
    "                                          the frames at their anchor as an animated GIF\n"
    "                                          or WebP\n"
    "  slice SHEET --cell WxH [--origin X,Y] [--key-colour INDEX|#RRGGBB] [--frames N]\n"
    "        --out FILE.spr                    a sheet cut into frames along a grid, as G cuts\n"
    "\n"
    "fernleaf-sprite COMMAND --help shows a command's page. Every file is written whole or\n"
    "not at all; a file already there is only replaced by a complete new one.\n";

// Control characters in a message (from a file name, say) would break the one-line report.
std::string one_line(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return text;
}

int report(const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\n", sprite_tool::kToolName, one_line(message).c_str());
    return status;
}

int dispatch(const std::string& command, const std::vector<std::string>& args) {
    using namespace sprite_tool;
    if (command == "info") return run_info(args);
    if (command == "export") return run_export(args);
    if (command == "import") return run_import(args);
    if (command == "pcx-to-png") return run_pcx_to_png(args);
    if (command == "png-to-pcx") return run_png_to_pcx(args);
    if (command == "anim") return run_anim(args);
    if (command == "slice") return run_slice(args);
    fail_usage("unknown command \"" + command + "\" (see fernleaf-sprite --help)");
}

// Ended from outside in the middle of a save: no temporary file is left behind.
extern "C" void on_stop_signal(int signal) {
    files::remove_unfinished_files();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void install_signal_handlers() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, on_stop_signal);
    // A reader that went away is a write that fails (and says so), not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
}

int run(int argc, char** argv) {
    if (argc < 2) return report("no command given (see fernleaf-sprite --help)", 2);
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("%s %s\n", sprite_tool::kToolName, sprite_tool::kToolVersion);
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        return dispatch(command, args);
    } catch (const sprite_tool::ToolError& e) {
        return report(e.message, e.status);
    } catch (const std::bad_alloc&) {
        return report("out of memory", 1);
    } catch (const std::exception& e) {
        return report(e.what(), 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    install_signal_handlers();
    const int status = run(argc, argv);
    // What could not be written to standard output (a full disk, a closed pipe) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return report("cannot write to standard output", 1);
    }
    return status;
}
