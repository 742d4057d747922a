// editor/open_file.cpp -- files named on the command line or dropped on the window: their kind
// from their bytes, then the load of the command for that kind.
#include "editor/open_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "editor/file_commands.h"
#include "editor/prompts.h"
#include "editor/unsaved_question.h"
#include "files/file_io.h"
#include "files/palette_file.h"
#include "files/picture_kind.h"
#include "files/sprite_file.h"
#include "hw/file_notices.h"
#include "hw/file_queue.h"
#include "hw/text.h"

namespace editor {

namespace {

// F3 reads no more of a picture than this.
constexpr size_t kMaxFileBytes = files::kMaxPictureFileBytes;
constexpr size_t kMagicBytes = sizeof files::kSpriteMagic - 1;
constexpr uint8_t kMaxPaletteValue = 63;  // the DAC's 6 bits

bool is_sprite_file(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= kMagicBytes &&
           std::memcmp(bytes.data(), files::kSpriteMagic, kMagicBytes) == 0;
}

bool is_palette_file(const std::vector<uint8_t>& bytes) {
    if (bytes.size() != static_cast<size_t>(files::kPaletteFileBytes)) return false;
    for (uint8_t value : bytes) {
        if (value > kMaxPaletteValue) return false;
    }
    return true;
}

// The name the messages give: the path itself when it would fit the prompt, else its last part.
std::string shown_name(const std::string& path) {
    if (path.size() < static_cast<size_t>(kNameBytes)) return path;
    const std::string last = std::filesystem::path(path).filename().string();
    return last.empty() ? path : last;
}

// As if the name had been typed at the prompt: its characters and the 0 after them.
void keep_typed_name(const std::string& path) {
    if (path.empty() || path.size() >= static_cast<size_t>(kNameBytes)) return;
    std::memcpy(load_name, path.data(), path.size());
    load_name[path.size()] = 0;
}

}  // namespace

std::optional<FileKind> recognise_file(const std::string& path, std::string& why) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        why = error.message();
        return std::nullopt;
    }
    if (std::filesystem::is_directory(status)) {
        why = "is a folder";
        return std::nullopt;
    }
    // A device or a pipe could block the program or never end.
    if (!std::filesystem::is_regular_file(status)) {
        why = "is not a regular file";
        return std::nullopt;
    }
    errno = 0;
    const auto bytes = files::read_whole_file(path.c_str(), kMaxFileBytes);
    if (!bytes) {
        why = errno != 0 ? std::strerror(errno) : "cannot be read";
        return std::nullopt;
    }
    if (is_sprite_file(*bytes)) return FileKind::kSprite;
    if (is_palette_file(*bytes)) return FileKind::kPalette;
    if (is_picture(*bytes)) return FileKind::kPicture;
    why = "is not a picture, a sprite file or a palette file";
    return std::nullopt;
}

void open_file(const std::string& path) {
    std::string why;
    const auto kind = recognise_file(path, why);
    const std::string shown = shown_name(path);
    if (!kind) {
        error_beep();
        hw::move_text_cursor(3, 21);
        hw::print_text("Can't open file: <%s>", shown.c_str());
        hw::note_file_opened(path.c_str(), hw::FileOutcome::kRefused);
        wait_any_key();
        return;
    }
    keep_typed_name(path);
    switch (*kind) {
        case FileKind::kPicture:
            open_picture(path.c_str(), shown.c_str());
            break;
        case FileKind::kSprite:
            if (may_discard_sprite()) open_sprite(path.c_str(), shown.c_str());
            break;
        case FileKind::kPalette:
            open_palette(path.c_str(), shown.c_str());
            break;
    }
}

void open_queued_file() {
    if (auto path = hw::take_queued_file()) open_file(*path);
}

}  // namespace editor
