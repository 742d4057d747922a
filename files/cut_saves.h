// files/cut_saves.h -- saves cut short: a save that writes into a file (one with other names, or
// in a folder that takes no new files) first keeps, beside the old content's backup, the new
// content and a record of what it is about to do. A record found with no save running means
// the save was cut short (a kill, a crash, the power): the file is then finished with the new
// content or put back to the old one, but only while it is still as the cut left it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace files {

// Names beside a backup B in its folder: B + kNewCopySuffix holds the new content, B +
// kCutRecordSuffix the record.
inline constexpr char kNewCopySuffix[] = ".new";
inline constexpr char kCutRecordSuffix[] = ".save";

struct CutSave {
    std::string target;  // the file's full name, links followed
    dev_t device = 0;    // the file itself, as the save found it
    ino_t inode = 0;
    std::string folder;  // where the copies are
    std::string backup;  // the old content's name there (the new one's and the record's follow)
};

// The record's text for a save of `save.target`.
std::string cut_record_text(const CutSave& save);
// The record's fields back from its text; nothing when it is no record.
std::optional<CutSave> parse_cut_record(const std::string& text);

// Every record in the user's backup folders whose save is not running (its lock is free). The
// temporary files that killed saves left in those folders are removed on the way.
std::vector<CutSave> find_cut_saves();

enum class CutState {
    kTorn,     // the file holds, byte for byte, only what the old or the new content has there
    kChanged,  // the file changed since (or another file has its name now, or it is gone)
};
CutState cut_state(const CutSave& save);

// Y: the new content written into the file; N: the old one put back. Either only while the
// file is still as the cut left it; then the record and both copies go. false when the file
// changed or cannot be written (the record stays).
bool finish_cut_save(const CutSave& save);
bool undo_cut_save(const CutSave& save);
// The record goes; the copies stay where they are (the user was told where).
void forget_cut_save(const CutSave& save);

}  // namespace files
