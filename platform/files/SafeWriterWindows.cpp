// The one safe writer on Windows. The bytes go to a named temporary beside the target (Windows
// has no unnamed files), are flushed with FlushFileBuffers, and the temporary then takes the
// target's name: ReplaceFileW for an existing target, so that it keeps its attributes and
// security, else MoveFileExW with MOVEFILE_WRITE_THROUGH. The attributes a user sets go to the
// temporary first, as ReplaceFileW does not carry them everywhere (Wine's does not) and
// MoveFileExW never does. Never-replace writes move without replacing, which fails when any
// file has the name. Names go as UTF-16 from code page 932.
#include "SafeWriter.h"

#include "FileCompare.h"
#include "SafeWriterParts.h"
#include "platform/text/FileNames.h"
#include "platform/text/WideText.h"

#include <windows.h>

#include <aclapi.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FlushSize = 1 << 16;
// The attributes a user gives a file, which its new bytes keep. A read-only file is refused
// instead, and the archive attribute marks a changed file, as a replaced one is.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// StaleTemporaryAge in FILETIME steps of 100 ns.
constexpr std::uint64_t StaleAfter =
    std::chrono::duration_cast<std::chrono::nanoseconds>(StaleTemporaryAge).count() / 100;

std::uint64_t Steps(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::uint64_t Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return Steps(now);
}

// The folder part of a wide path, with its delimiter; empty for a bare name.
std::wstring WideFolderOf(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

std::wstring WideNameOf(const std::wstring& path) {
    const std::size_t at = path.find_last_of(L"\\/");
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

// A temporary beside `target`, named as SorvaneTemporaryName names it; empty when code page 932
// cannot hold the target's name.
std::wstring TemporaryFor(const std::wstring& target) {
    const std::optional<AnsiString> name = WideToCp932(WideNameOf(target));
    const std::optional<std::wstring> temporary =
        name ? Cp932ToWide(SorvaneTemporaryName(*name)) : std::nullopt;
    return temporary ? WideFolderOf(target) + *temporary : std::wstring();
}

// The file a symbolic link leads to, or `path` itself.
std::wstring FollowLink(const std::wstring& path) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(handle);
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    return final;
}

WriteError CreateError(DWORD code) {
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_SUPPORTED:
        return WriteError::ReadOnlyFolder;
    case ERROR_PATH_NOT_FOUND:
        return WriteError::FolderMissing;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return WriteError::InvalidName;
    default:
        return WriteError::WriteFailed;
    }
}

// The security identifier of the user running this program, or empty.
std::vector<unsigned char> CurrentUserSid() {
    std::vector<unsigned char> sid;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        sid.assign(static_cast<unsigned char*>(user),
                   static_cast<unsigned char*>(user) + GetLengthSid(user));
    }
    CloseHandle(token);
    return sid;
}

bool OwnedBy(const std::wstring& path, const std::vector<unsigned char>& user) {
    if (user.empty())
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool same =
        owner != nullptr && EqualSid(owner, const_cast<unsigned char*>(user.data())) != 0;
    LocalFree(descriptor);
    return same;
}

} // namespace

struct SafeWriter::Impl {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring target;    // the file that gets the bytes (after a link)
    std::wstring temporary; // beside it
    AnsiString targetName;  // as given: a new file's name is checked on it
    WriteMode mode = WriteMode::Replace;
    WriteError error = WriteError::None;
    std::string pending;

    bool Fail(WriteError why) {
        error = why;
        return false;
    }

    bool WritePending() {
        std::size_t done = 0;
        while (done < pending.size()) {
            DWORD written = 0;
            const auto chunk =
                static_cast<DWORD>(std::min<std::size_t>(pending.size() - done, 1u << 30));
            if (!WriteFile(file, pending.data() + done, chunk, &written, nullptr) || written == 0)
                return false;
            done += written;
        }
        pending.clear();
        return true;
    }

    bool CloseFile() {
        const bool closed = file == INVALID_HANDLE_VALUE || CloseHandle(file) != 0;
        file = INVALID_HANDLE_VALUE;
        return closed;
    }

    void RemoveTemporary() {
        CloseFile();
        if (!temporary.empty())
            DeleteFileW(temporary.c_str());
        temporary.clear();
        pending.clear();
    }

    bool CreateTemporary() {
        for (int attempt = 0; attempt < 16; ++attempt) {
            temporary = TemporaryFor(target);
            if (temporary.empty())
                return Fail(WriteError::InvalidName);
            file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                return true;
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
                temporary.clear();
                return Fail(CreateError(code));
            }
        }
        temporary.clear();
        return Fail(WriteError::WriteFailed);
    }

    // The temporary takes the target's name.
    bool PutInPlace() { return mode == WriteMode::NeverReplace ? PutNew() : Replace(); }

    bool PutNew() {
        if (NameTaken(targetName))
            return Fail(WriteError::NameTaken);
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = GetLastError();
        return Fail(code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                        ? WriteError::NameTaken
                        : WriteError::WriteFailed);
    }

    // The target may have become a folder since Open: Wine's ReplaceFileW would move it aside.
    bool Replace() {
        const DWORD existing = GetFileAttributesW(target.c_str());
        if (existing != INVALID_FILE_ATTRIBUTES) {
            if ((existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
                return Fail(WriteError::NotAFile);
            if ((existing & KeptAttributes) != 0)
                SetFileAttributesW(temporary.c_str(), existing & KeptAttributes);
            if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
                return true;
        }
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        return Fail(WriteError::WriteFailed);
    }
};

SafeWriter::SafeWriter() : d(std::make_unique<Impl>()) {}

SafeWriter::~SafeWriter() {
    Discard();
}

bool SafeWriter::Open(const AnsiString& target, WriteMode mode) {
    Discard();
    d->error = WriteError::None;
    d->mode = mode;
    d->targetName = target;
    const AnsiString folder = ExtractFileDir(target);
    const std::optional<std::wstring> wide = WidePath(target);
    if (!wide || ExtractFileName(target).empty())
        return d->Fail(WriteError::InvalidName);
    if (!FolderExists(folder))
        return d->Fail(WriteError::FolderMissing);
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
            return d->Fail(WriteError::NotAFile);
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return d->Fail(WriteError::ReadOnlyFile);
    }
    if (mode == WriteMode::NeverReplace && NameTaken(target))
        return d->Fail(WriteError::NameTaken);
    const bool link =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    d->target = link ? FollowLink(*wide) : *wide;
    RemoveStaleTemporaries(folder);
    return d->CreateTemporary();
}

bool SafeWriter::Write(std::string_view bytes) {
    if (d->file == INVALID_HANDLE_VALUE)
        return d->Fail(d->error == WriteError::None ? WriteError::NotOpen : d->error);
    try {
        d->pending.append(bytes);
    } catch (const std::exception&) { // no memory
        d->RemoveTemporary();
        return d->Fail(WriteError::WriteFailed);
    }
    if (d->pending.size() >= FlushSize && !d->WritePending()) {
        d->RemoveTemporary();
        return d->Fail(WriteError::WriteFailed);
    }
    return true;
}

bool SafeWriter::Commit() {
    if (d->file == INVALID_HANDLE_VALUE)
        return d->Fail(d->error == WriteError::None ? WriteError::NotOpen : d->error);
    const bool written = d->WritePending() && FlushFileBuffers(d->file) != 0;
    const bool closed = d->CloseFile();
    if (!written || !closed) {
        d->RemoveTemporary();
        return d->Fail(WriteError::WriteFailed);
    }
    if (!d->PutInPlace()) {
        d->RemoveTemporary();
        return false;
    }
    d->temporary.clear();
    d->error = WriteError::None;
    return true;
}

void SafeWriter::Discard() {
    d->RemoveTemporary();
}

WriteError SafeWriter::Error() const {
    return d->error;
}

void RemoveStaleTemporaries(const AnsiString& folder) {
    const std::optional<std::wstring> wideFolder =
        WidePath(folder.empty() ? AnsiString(".") : folder);
    if (!wideFolder)
        return;
    const std::wstring prefix = *wideFolder + L"\\";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::uint64_t now = Now();
    const std::vector<unsigned char> user = CurrentUserSid();
    do {
        const std::optional<AnsiString> name = WideToCp932(found.cFileName);
        if (!name || !IsSorvaneTemporaryName(*name) ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            Steps(found.ftLastWriteTime) + StaleAfter > now)
            continue;
        const std::wstring path = prefix + found.cFileName;
        if (OwnedBy(path, user))
            DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
}
