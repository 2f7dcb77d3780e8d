/*
 * Turns a picture of another format into a BMP in two steps, asking first and writing later.
 * AskToImportPicture reads the picture's size, works out the target path and puts the questions;
 * WriteImportedPicture then reads the whole picture from its file and writes the BMP, so the
 * source must still exist by then. ImportPictureAsTexture runs both in a row, while a caller that
 * wants to delay the writing keeps the returned path for the second step. Question and reading
 * both take their limit from ReducedPictureSize.
 */
#include "PictureImport.h"

#include "dialogs/TexturePicture.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace {

// Formats offered besides BMP, each with the extensions its files carry.
struct PictureFormat {
    const char* format;
    std::vector<std::string> extensions;
};

// Built at the first call and kept, so the returned reference stays valid. The order here is the
// order of the extensions in the picker's filter.
const std::vector<PictureFormat>& OfferedFormats() {
    static const std::vector<PictureFormat> formats = {
        {"png", {"png"}}, {"jpeg", {"jpg", "jpeg"}}, {"tiff", {"tif", "tiff"}},
        {"gif", {"gif"}}, {"webp", {"webp"}},
    };
    return formats;
}

// Depends on the image plugins Qt finds at run time, so a format such as webp drops out where its
// plugin is absent.
bool CanRead(const char* format) {
    return QImageReader::supportedImageFormats().contains(QByteArray(format));
}

// Changes A to Z only, whatever the locale: "JPG" becomes "jpg", the form OfferedFormats uses.
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Joins extensions for a file filter: "bmp" and "png" give "*.bmp;*.png".
std::string Patterns(const std::vector<std::string>& extensions) {
    std::string patterns;
    for (const std::string& extension : extensions)
        patterns += (patterns.empty() ? "*." : ";*.") + extension;
    return patterns;
}

// A path without a native form becomes an empty name, which QImageReader cannot open, so it is
// treated like an unreadable picture.
QString NativeName(const AnsiString& path) {
    const std::optional<std::string> native = NativePath(path);
    return native ? QString::fromStdString(*native) : QString();
}

AnsiString Dimensions(const QSize& size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// `size` is the size as shown, after any turn. The reduction line appears only when the size
// changes, for example "8192 x 2048 -> 4096 x 1024".
AnsiString ConversionQuestion(const AnsiString& picture, const AnsiString& target,
                              const QSize& size) {
    AnsiString question =
        AnsiText("次の画像をBMP形式（24ビット）に変換してテクスチャにします。\r") + picture +
        AnsiText("\r変換先：") + target + "\r";
    const QSize reduced = ReducedPictureSize(size);
    if (reduced != size)
        question += AnsiText("画像が大きいため、長辺が4096ピクセルになるよう縮小します（") +
                    Dimensions(size) + " -> " + Dimensions(reduced) + AnsiText("）。\r");
    return question + AnsiText("よろしいですか？");
}

// Must not be called with Converted: everything but Unreadable gets the write error. `target` is
// used only in that second message.
void ReportFailure(PictureConversion failure, const AnsiString& picture, const AnsiString& target) {
    if (failure == PictureConversion::Unreadable)
        MessageBox(UnreadableTexturesMessage({picture}), UnreadableTexturesTitle(),
                   MB_OK | MB_ICONERROR);
    else
        MessageBox(AnsiText("BMPファイルの書込みに失敗しました。\r") + target, AnsiText("IOエラー"),
                   MB_OK | MB_ICONERROR);
}

} // namespace

std::vector<std::string> ConvertiblePictureExtensions() {
    std::vector<std::string> extensions;
    for (const PictureFormat& format : OfferedFormats())
        if (CanRead(format.format))
            extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
    return extensions;
}

AnsiString TexturePickerFilter() {
    AnsiString filter = AnsiText("ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp");
    std::vector<std::string> all = {"bmp"};
    const std::vector<std::string> pictures = ConvertiblePictureExtensions();
    all.insert(all.end(), pictures.begin(), pictures.end());
    const std::string patterns = Patterns(all);
    return filter + "|" + AnsiText("画像ファイル") + "(" + patterns + ")|" + patterns;
}

bool IsConvertiblePicture(const AnsiString& path) {
    AnsiString extension = ExtractFileExt(path);
    // The extension includes its dot, so fewer than two characters means none at all or a lone
    // dot.
    if (extension.size() < 2)
        return false;
    extension = LowerAscii(extension.substr(1));
    const std::vector<std::string> extensions = ConvertiblePictureExtensions();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The bitmap is looked for beside the picture, not in the table's folder, and in any letter case:
// "wood.BMP" spares "wood.png" a conversion.
bool PickNeedsConversion(const AnsiString& picked) {
    return IsConvertiblePicture(picked) && FileExists(picked) &&
           !FileExists(ResolveFileIgnoringCase(ChangeFileExt(picked, ".bmp")));
}

QSize ReducedPictureSize(const QSize& size) {
    const int longSide = std::max(size.width(), size.height());
    if (longSide <= MaxTexturePictureSide)
        return size;
    // A very narrow picture would lose its short side: 10000 x 1 scales to 4096 x 0, which
    // expandedTo lifts to 4096 x 1.
    return size.scaled(MaxTexturePictureSide, MaxTexturePictureSide, Qt::KeepAspectRatio)
        .expandedTo(QSize(1, 1));
}

AnsiString ConvertedBitmapPath(const AnsiString& picture, const AnsiString& tableFolder) {
    const AnsiString name = ChangeFileExt(ExtractFileName(picture), ".bmp");
    if (tableFolder.empty())
        return ExtractFilePath(picture) + name;
    AnsiString folder = tableFolder;
    // The early return above ensures that back() has a character to look at.
    if (folder.back() != PathDelimiter)
        folder += PathDelimiter;
    return folder + name;
}

std::optional<QSize> PictureSize(const AnsiString& path) {
    QImageReader reader(NativeName(path));
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    // size() gives the stored size even with auto-transform on, so the turn is applied by hand
    // below: a stored 4000 x 3000 with a quarter turn becomes 3000 x 4000. A turn of 270 degrees
    // contains the same flag bit.
    QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    // A quarter turn swaps the sides.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QImage ReadPictureForTexture(const AnsiString& path) {
    QImageReader reader(NativeName(path));
    reader.setAutoTransform(true);
    // Set before reading, so that a decoder able to scale need not deliver the full picture. This
    // size is still unturned, which does not matter to a limit on the long side.
    const QSize size = reader.size();
    if (size.isValid() && ReducedPictureSize(size) != size)
        reader.setScaledSize(ReducedPictureSize(size));
    QImage picture = reader.read();
    if (picture.isNull())
        return picture;
    // Catches a picture whose size was not known before it was read. The proportions are already
    // in the computed size, hence IgnoreAspectRatio.
    if (ReducedPictureSize(picture.size()) != picture.size())
        picture = picture.scaled(ReducedPictureSize(picture.size()), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    // RGB32 carries no transparency, and a new QImage is uninitialised, so the white must be laid
    // before the picture is drawn.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    painter.end();
    return opaque;
}

// Qt writes an RGB32 image as 24 bits per pixel, hence the conversion. An empty string means the
// encoding failed.
std::string BmpFileBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        return std::string();
    return bytes.toStdString();
}

PictureConversion ConvertPictureToBmp(const AnsiString& picture, const AnsiString& target) {
    const QImage image = ReadPictureForTexture(picture);
    if (image.isNull())
        return PictureConversion::Unreadable;
    const std::string bytes = BmpFileBytes(image);
    // The BMP is complete in memory before the target is touched; when encoding failed, the file
    // is not written at all.
    if (bytes.empty() || WriteWholeFile(target, bytes) != WriteError::None)
        return PictureConversion::WriteFailed;
    return PictureConversion::Converted;
}

std::optional<AnsiString> ImportPictureAsTexture(const AnsiString& picture,
                                                 const AnsiString& tableFolder) {
    const std::optional<AnsiString> target = AskToImportPicture(picture, tableFolder);
    if (!target || !WriteImportedPicture(picture, *target))
        return std::nullopt;
    return target;
}

// Asks nothing itself: replacing an existing target is settled beforehand in AskToImportPicture.
bool WriteImportedPicture(const AnsiString& picture, const AnsiString& target) {
    const PictureConversion result = ConvertPictureToBmp(picture, target);
    if (result != PictureConversion::Converted)
        ReportFailure(result, picture, target);
    return result == PictureConversion::Converted;
}

std::optional<AnsiString> AskToImportPicture(const AnsiString& picture,
                                             const AnsiString& tableFolder) {
    // Checked first, so that the user is not asked about a picture that cannot be read.
    const std::optional<QSize> size = PictureSize(picture);
    if (!size) {
        ReportFailure(PictureConversion::Unreadable, picture, AnsiString());
        return std::nullopt;
    }
    // A file of that name in another letter case is the one replaced, so that
    // no second file differing only in case appears beside it.
    const AnsiString target = ResolveFileIgnoringCase(ConvertedBitmapPath(picture, tableFolder));
    if (!AskYesNo(ConversionQuestion(picture, target, *size)))
        return std::nullopt;
    // Asked only once the conversion is agreed to; declining either question gives the same
    // nullopt.
    if (FileExists(target) && !AskToOverwrite(target))
        return std::nullopt;
    return target;
}
