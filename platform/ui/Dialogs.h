#pragma once
// Modal services of the platform: message boxes, beep and file dialogs. Each
// goes through a replaceable handler, so tests answer them without a window.
#include "platform/text/AnsiString.h"

#include <functional>
#include <optional>

class QWidget;

// Message box flags and answers, with the values of the original platform.
enum : unsigned {
    MB_OK = 0x00,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Application-modal message box; "\r" in `text` starts a new line.
int MessageBox(const AnsiString& text, const AnsiString& title, unsigned flags);
void MessageBeep(unsigned type);

struct FileDialogRequest {
    enum class Kind { Open, Save, Folder }; // Folder: picks an existing folder
    Kind kind = Kind::Open;
    // Filter in the original form "description|pattern[|description|pattern...]".
    AnsiString filter;
    AnsiString initialDir;
    AnsiString fileName;   // preset name (may hold a folder)
    AnsiString defaultExt; // added to a typed name without extension (".bmp"); "" adds none
};
// Chosen path, or nullopt when cancelled. A chosen path that code page 932
// cannot hold is reported to the user and counts as cancelled.
std::optional<AnsiString> RunFileDialog(QWidget* parent, const FileDialogRequest& request);

// Test seams: a null handler restores the real behaviour.
using MessageBoxHandler =
    std::function<int(const AnsiString& text, const AnsiString& title, unsigned flags)>;
using BeepHandler = std::function<void(unsigned type)>;
using FileDialogHandler =
    std::function<std::optional<AnsiString>(const FileDialogRequest& request)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
void SetBeepHandler(BeepHandler handler);
void SetFileDialogHandler(FileDialogHandler handler);
