#pragma once
// The one writer of every file Sorvane writes: tables, exports, converted pictures, texture copies.
//
// Its contract, the same on every platform and file system (FAT, exFAT, FUSE mounts included):
// - The bytes go to a temporary file beside the target. The target is touched only by Commit,
//   once everything is written and flushed to the disk; then the temporary takes the target's
//   name in one step and the folder is synced. A failure or Discard leaves the target exactly
//   as it was and no temporary behind.
// - An existing target keeps its mode. A symbolic link is written through: the file it leads to
//   gets the new bytes and the link stays. A read-only target, a folder, a missing folder or a
//   folder that refuses new files is refused at Open, with its reason in Error().
// - WriteMode::NeverReplace, for copies that must not overwrite anything: the file gets the
//   target's name only when no file in the folder has that name ignoring ASCII letter case;
//   otherwise Open or Commit fails with WriteError::NameTaken and nothing is touched. This holds
//   where the file system has no hard links.
// - The temporary has no name where the system allows, so that a killed program leaves
//   nothing. Elsewhere it is named ".NAME.sorvane-HEX.tmp" (see IsSorvaneTemporaryName), a name
//   only Sorvane makes. Open removes such files from the target's folder when they belong to the
//   current user and are older than ten minutes: they were left by killed writes. Nothing else is
//   ever removed.
// Each platform implements the class in a file of its own (SafeWriterPosix.cpp, ...).
#include "platform/text/AnsiString.h"

#include <memory>
#include <string_view>

enum class WriteMode {
    Replace,      // an existing target is replaced
    NeverReplace, // an existing target (ignoring letter case) is left alone and the write fails
};

enum class WriteError {
    None,
    InvalidName,    // no file can have this name here (empty, a folder path, not code page 932)
    FolderMissing,  // the target's folder does not exist
    NotAFile,       // the target is a folder or something else that is no regular file
    ReadOnlyFile,   // the target is read-only
    ReadOnlyFolder, // the folder or its medium refuses new files
    NameTaken,      // NeverReplace: a file has the name, ignoring letter case
    WriteFailed,    // writing, flushing or renaming failed (a full disk, a medium taken away)
    NotOpen,        // Write or Commit without a successful Open
};

// The reason for the user, in Japanese (code page 932), one sentence without the file's name.
AnsiString WriteErrorText(WriteError error);

class SafeWriter {
public:
    SafeWriter();
    ~SafeWriter(); // discards the temporary unless committed
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    bool Open(const AnsiString& target, WriteMode mode = WriteMode::Replace);
    bool Write(std::string_view bytes);    // as they are
    bool WriteLine(std::string_view line); // appends CR LF
    bool Commit();
    void Discard();
    // Why the last Open, Write or Commit failed; None after a success.
    WriteError Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// `bytes` as the whole file `target`, through a SafeWriter.
WriteError WriteWholeFile(const AnsiString& target, std::string_view bytes,
                          WriteMode mode = WriteMode::Replace);
// The bytes of the regular file `source` as the file `target`, through a SafeWriter.
// A source that cannot be read gives WriteError::WriteFailed and leaves the target alone.
WriteError CopyWholeFile(const AnsiString& source, const AnsiString& target,
                         WriteMode mode = WriteMode::Replace);

// True for a name of the writer's named temporaries: "." NAME ".sorvane-" 16 hex digits ".tmp".
bool IsSorvaneTemporaryName(std::string_view name);
// Removes the writer's temporaries that belong to the current user and are older than ten
// minutes from a folder. Open does this; tests call it directly.
void RemoveStaleTemporaries(const AnsiString& folder);
