#pragma once
// Text files by lines: the reader of table files and the atomic CRLF writer.
#include "AnsiString.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StorageBlocks;

// Bytes of whole lines kept by a TextLineReader; TakeLine splits them.
struct TextPiece {
    char* begin;
    char* end;
};

// The line at `pos` in [pos, end): up to its LF, or to `end` when there is none; its CR bytes
// are dropped where it stands. `pos` moves past the line. False when nothing is left.
bool TakeLine(char*& pos, char* end, std::string_view& line);

// Reads lines ending in LF; a CR before it and any lone CR are dropped; a byte
// 0x1A ends the file. Never throws.
class TextLineReader {
public:
    // With `keepLinesIn`, the lines are read into blocks of that storage and stay valid as long
    // as it; otherwise one buffer is reused and a line is valid until the next call.
    explicit TextLineReader(StorageBlocks* keepLinesIn = nullptr);
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool Open(const AnsiString& path);
    // False at the end of the file (nothing or only 0x1A left) or on a read error.
    bool ReadLine(AnsiString& line);
    // The same line without a copy.
    bool ReadLine(std::string_view& line);
    // With kept lines only: reads the rest of the file and hands it out as pieces of whole lines,
    // in order (the last one ends where the file ends, its last line maybe without a line break).
    // After a read error the lines read whole are handed out, and Failed() is true.
    void ReadRest(std::vector<TextPiece>& pieces);
    bool Failed() const; // a read error happened
    // The size of the file when it was opened; 0 when not known.
    std::size_t OpenedSize() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes to a temporary file in the target's folder and replaces the target only
// when everything was written, flushed and closed. A failure leaves the target
// exactly as it was. An existing target keeps its permissions; a read-only one
// is not replaced; a symbolic link is followed and stays a link.
// The temporary is unnamed (O_TMPFILE) where the file system allows, so that a
// save killed part-way leaves nothing behind; it gets a name ".NAME.PID-N.tmp"
// only for the moment of the rename. Opening removes such temporaries older
// than ten minutes from the folder: they are left over from killed saves.
class AtomicTextWriter {
public:
    AtomicTextWriter();
    ~AtomicTextWriter(); // discards the temporary file unless committed
    AtomicTextWriter(const AtomicTextWriter&) = delete;
    AtomicTextWriter& operator=(const AtomicTextWriter&) = delete;

    bool Open(const AnsiString& target);
    bool WriteLine(const AnsiString& line); // appends CR LF
    bool Write(std::string_view bytes);     // as they are
    bool Commit();
    // Gives the written file the target's name only when no file has that name
    // yet; false when one has (it is left as it was) or on any failure.
    bool CommitNew();
    void Discard();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True for a name of the writer's temporaries: ".NAME.PID-N.tmp".
bool IsSaveTemporaryName(std::string_view name);
// Removes the writer's temporaries older than ten minutes from a folder (native path).
void RemoveStaleSaveTemporaries(const std::string& nativeFolder);
