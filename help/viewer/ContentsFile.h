#pragma once
// The table of contents of a help file (.hhc): a sitemap of nested <UL>
// lists whose <OBJECT type="text/sitemap"> items carry "Name" and "Local".
#include <string>
#include <vector>

struct ContentsEntry {
    std::string name;  // as written (bytes in the file's code page), entities decoded
    std::string local; // page the entry opens, as written; may be empty
    int depth = 0;     // 0 for the outermost list
};

std::vector<ContentsEntry> ParseContents(const std::string& hhc);
