#pragma once
// Text files by lines: the reader of table files. Tables are written by SafeWriter.
#include "platform/text/AnsiString.h"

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
