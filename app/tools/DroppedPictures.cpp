/*
 * Turns dropped picture files into new material records, one file at a time in the order of the
 * drop. Each file is first tested for being a readable picture; a BMP is then used where it lies,
 * and another picture is converted when it needs to be. A file ends in one of the three result
 * lists, or in none when the user declines to replace an existing BMP.
 */
#include "DroppedPictures.h"

#include "dialogs/PictureImport.h"
#include "dialogs/TexturePicture.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

namespace {

constexpr std::size_t MethodNameBytes = 50;

bool IsBitmap(const AnsiString& file) {
    return SameTextAscii(ExtractFileExt(file), ".bmp");
}

// The extension and existence are tested first, so PictureSize is asked only about files that pass
// both.
bool IsReadablePicture(const AnsiString& file) {
    return (IsBitmap(file) || IsConvertiblePicture(file)) && FileExists(file) &&
           PictureSize(file).has_value();
}

TTextureInfo NewMaterial(const AnsiString& picture, const AnsiString& texture) {
    TTextureInfo record;
    record.MethodName = MethodNameOfPicture(picture);
    record.TextureFile = texture;
    record.RealSize = 1.0;
    return record;
}

bool MayReplace(const AnsiString& target) {
    return !FileExists(target) || AskToOverwrite(target);
}

} // namespace

AnsiString MethodNameOfPicture(const AnsiString& file) {
    const AnsiString name = ChangeFileExt(ExtractFileName(file), "");
    if (name.size() <= MethodNameBytes)
        return name;
    // Byte 50 may be the second half of a double-byte character; the cut then falls before that
    // character and leaves 49 bytes.
    return name.substr(0, CharStart(name, MethodNameBytes));
}

TDroppedPictures MaterialsFromPictures(const std::vector<AnsiString>& files,
                                       const AnsiString& tableFolder) {
    TDroppedPictures result;
    for (const AnsiString& file : files) {
        if (!IsReadablePicture(file)) {
            result.notPictures.push_back(file);
            continue;
        }
        if (IsBitmap(file) || !PickNeedsConversion(file)) {
            // A picture whose BMP form lies beside it is that BMP, as in the edit dialog.
            result.materials.push_back(
                NewMaterial(file, ResolveFileIgnoringCase(ChangeFileExt(file, ".bmp"))));
            continue;
        }
        const AnsiString target = ResolveFileIgnoringCase(ConvertedBitmapPath(file, tableFolder));
        if (!MayReplace(target))
            continue;
        if (ConvertPictureToBmp(file, target) == PictureConversion::Converted)
            result.materials.push_back(NewMaterial(file, target));
        else
            result.notWritten.push_back(target);
    }
    return result;
}
