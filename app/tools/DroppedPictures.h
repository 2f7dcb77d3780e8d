#pragma once
// Materials made from picture files dropped on the list: one material per picture, its texture the
// picture as a BMP (converted beside the table, as the edit dialog converts a picked picture), its
// method name the file's name.
#include "data/TextureInfo.h"

#include <vector>

struct TDroppedPictures {
    std::vector<TTextureInfo> materials; // in the order of the drop
    std::vector<AnsiString> notPictures; // files skipped: no picture this program reads
    std::vector<AnsiString> notWritten;  // the BMPs that could not be written
};

// The method name a picture's file gives: its name without folder and extension, cut to the 50
// bytes the edit dialog allows (never inside a double-byte character).
AnsiString MethodNameOfPicture(const AnsiString& file);

// A material for each picture of `files`: a BMP is named where it is; another picture is converted
// into the BMP the edit dialog would make (in `tableFolder`, or beside the picture for a table not
// saved yet), after the question before an existing BMP is replaced (No skips the picture). The
// material is by size, 1 m, as a new one in the edit dialog.
TDroppedPictures MaterialsFromPictures(const std::vector<AnsiString>& files,
                                       const AnsiString& tableFolder);
