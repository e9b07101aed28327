// The file calls over POSIX, or over the wide Windows API.
#include "base/fs.h"

#include <cerrno>
#include <cstring>

#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

// Gives the program one set of file calls, written twice: over POSIX descriptors and over Windows
// handles, both carried as fs_file. A file is opened or created by one of the fs_file calls, then
// read, written or locked, and given up with fs_close or handed to a C stream by fs_stream. System
// failures come back as false, null, FS_NO_FILE or -1 with the reason in errno; the Windows half
// translates its own error codes for that. There, a UTF-8 path goes through fs_wide_path before it
// reaches the system.
bool fs_status(const char* path, bool follow, fs_entry* out) {
    struct stat st;
    if ((follow ? stat(path, &st) : lstat(path, &st)) != 0) return false;
    out->bits = st.st_mode;
    if (S_ISLNK(st.st_mode)) {
        out->type = FS_LINK;
        out->locked = false;
    } else if (S_ISDIR(st.st_mode)) {
        out->type = FS_FOLDER;
        // A folder is locked when its owner lacks any of read, write and search, which listing and
        // emptying it need: 0555 is locked, 0755 is not.
        out->locked = (st.st_mode & S_IRWXU) != S_IRWXU;
    } else {
        out->type = S_ISREG(st.st_mode) ? FS_REGULAR : FS_OTHER;
        // For a file the owner's write bit alone decides; other kinds of entry never count as
        // locked.
        out->locked = S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
    }
    return true;
}

// The time is in nanoseconds here, while the Windows half counts in other steps from another
// starting point, so it can be compared only with a time from the same platform.
bool fs_changed(const char* path, uint64_t* size, uint64_t* modified) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    *size = uint64_t(st.st_size);
    *modified = uint64_t(st.st_mtim.tv_sec) * 1000000000u + uint64_t(st.st_mtim.tv_nsec);
    return true;
}

// Adds the owner's rights to the bits that fs_status stored and keeps the rest: a file of 0444
// becomes 0644, a folder of 0555 becomes 0755. The entry must be a fresh one for this path, and
// chmod acts on what a link points to.
bool fs_unlock(const char* path, const fs_entry* entry) {
    mode_t add = entry->type == FS_FOLDER ? S_IRWXU : S_IWUSR;
    return chmod(path, mode_t(entry->bits) | add) == 0;
}

std::FILE* fs_open(const char* path, const char* mode) { return std::fopen(path, mode); }

fs_file fs_open_read(const char* path, bool* not_regular) {
    *not_regular = false;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FS_NO_FILE;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        // close may change errno, so the reason is kept across it. *not_regular is set only when
        // fstat answered and showed something other than a file; if fstat failed, its own error is
        // passed on.
        int error = known ? EINVAL : errno;
        *not_regular = known;
        close(fd);
        errno = error;
        return FS_NO_FILE;
    }
    // The flag was needed for the open alone. Failing to clear it is ignored, as it makes no
    // difference to reading a regular file.
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// May give fewer bytes than asked for, 0 at the end of the file and -1 on failure, so a caller
// that needs a full buffer has to loop.
long fs_read(fs_file f, void* data, size_t size) { return long(read(int(f), data, size)); }

// On success the stream owns the descriptor: fclose closes it, and fs_close must not be called on
// f as well.
std::FILE* fs_stream(fs_file f, const char* mode) { return fdopen(int(f), mode); }

// O_EXCL makes the test for an existing name and the creation one step, so of two programs racing
// for a name just one gets the file.
fs_file fs_create_new(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Unlike fs_create_new, this takes over an existing file, empties it at once and follows a link to
// its target.
fs_file fs_create(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool fs_write_all(fs_file f, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        // write may take just part of the data, so the next round goes on from there. An
        // interrupted call is repeated. A result of 0 would repeat for ever and is turned into
        // EIO.
        ssize_t n = write(int(f), at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += n;
        left -= size_t(n);
    }
    return true;
}

bool fs_sync(fs_file f) { return fsync(int(f)) == 0; }
bool fs_close(fs_file f) { return close(int(f)) == 0; }

fs_file fs_open_lock_file(const char* path) {
    // O_NOFOLLOW refuses a link in place of the lock file, and O_NONBLOCK keeps a FIFO of that
    // name from holding up the open.
    int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path, O_RDWR | flags, 0644);
    // Another user's lock file: reading is enough to lock it.
    if (fd < 0 && errno == EACCES) fd = open(path, O_RDONLY | flags, 0644);
    if (fd < 0) return FS_NO_FILE;
    struct stat st;
    bool known = fstat(fd, &st) == 0;
    bool regular = known && S_ISREG(st.st_mode);
    if (known && !regular) errno = ENOLCK;  // a FIFO or a device of that name
    if (!regular) {
        int error = errno;
        close(fd);
        errno = error;
        return FS_NO_FILE;
    }
    return fd;
}

// The lock belongs to the open file and goes when it is closed or the process ends, so f must stay
// open for as long as the lock is needed. If another holder has it, this fails at once with
// EWOULDBLOCK.
bool fs_try_lock(fs_file f) { return flock(int(f), LOCK_EX | LOCK_NB) == 0; }

// readlink adds no terminating zero and cuts a long target without an error, so a result equal to
// size may be incomplete.
long fs_read_link(const char* path, char* out, size_t size) { return long(readlink(path, out, size)); }

bool fs_is_absolute(const char* path) { return path[0] == '/'; }

const char* fs_last_separator(const char* path) { return std::strrchr(path, '/'); }

long fs_process_id() { return long(getpid()); }

void fs_sleep_ms(unsigned ms) {
    // 1500 ms becomes 1 s and 500000000 ns; the second part has to stay below a full second. A
    // signal can end the pause early.
    const timespec pause = {time_t(ms / 1000), long(ms % 1000) * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

bool fs_make_folder(const char* path) { return mkdir(path, 0777) == 0; }
bool fs_remove_folder(const char* path) { return rmdir(path) == 0; }
bool fs_remove_entry(const char* path) { return unlink(path) == 0; }
// An existing file called `to` is replaced in one step. Both names must be on the same file
// system.
bool fs_rename(const char* from, const char* to) { return rename(from, to) == 0; }

// False means either that the folder could not be opened or that the visitor stopped the listing;
// a caller that must tell them apart has to note it through user. "." and ".." are left out, since
// a visitor that goes into subfolders would otherwise never finish.
bool fs_list(const char* path, fs_visitor visit, void* user) {
    DIR* dir = opendir(path);
    if (!dir) return false;
    bool all = true;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!visit(entry->d_name, user)) {
            all = false;
            break;
        }
    }
    closedir(dir);
    return all;
}

#else  // Windows

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>

#include <cstddef>

#include <cwchar>

namespace {

// Wide paths: a UTF-8 path of PATH_SIZE bytes made absolute under a long
// current folder still fits.
constexpr size_t WIDE_PATH = 2048;
// Beyond this length CreateDirectoryW refuses a plain path (MAX_PATH less
// room for an 8.3 name).
constexpr size_t PLAIN_LIMIT = MAX_PATH - 12;

// Folds the Windows codes into errno values like those of the POSIX half, so callers can test one
// set. A code that is not listed becomes EIO.
void set_errno_from(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            errno = ENOENT;
            break;
        case ERROR_DIRECTORY: errno = ENOTDIR; break;
        case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
        case ERROR_DIR_NOT_EMPTY: errno = ENOTEMPTY; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: errno = EACCES; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
        default: errno = EIO; break;
    }
}

// Returns false so that a call can be written as `Call() || fail_with_last_error()`. It has to
// follow the failed call directly, because another system call in between may replace the last
// error.
bool fail_with_last_error() {
    set_errno_from(GetLastError());
    return false;
}

// Disk files only: a name like CON or aux.txt opens a device.
bool on_disk(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

// The names that stand for a device in every folder, whatever follows a dot.
// Such a file is never opened: a serial port may block, a printer print.
bool device_name(const wchar_t* path) {
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; c++)
        if (*c == L'/' || *c == L'\\' || *c == L':') name = c + 1;
    // The name is cut at its first dot and then loses trailing spaces, so "aux.txt" and "aux .txt"
    // are both compared as "aux".
    size_t length = 0;
    while (name[length] && name[length] != L'.') length++;
    while (length > 0 && name[length - 1] == L' ') length--;
    wchar_t upper[8] = {};
    // The names looked for have 3 to 7 characters, from CON to CONOUT$. The limit also keeps the
    // copy inside upper, whose last element stays zero and ends the string.
    if (length < 3 || length > 7) return false;
    for (size_t i = 0; i < length; i++) upper[i] = name[i] >= L'a' && name[i] <= L'z' ? wchar_t(name[i] - 32) : name[i];
    static const wchar_t* const FIXED[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* fixed : FIXED)
        if (std::wcscmp(upper, fixed) == 0) return true;
    // "com1" and "LPT9" match here; "COM0" and "COM10" do not.
    return length == 4 && (std::wcsncmp(upper, L"COM", 3) == 0 || std::wcsncmp(upper, L"LPT", 3) == 0) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

// Ownership moves from the handle to the descriptor to the stream, and a failure closes whatever
// holds it at that point. The caller must therefore not close h after this call, whatever it
// returns.
std::FILE* file_from_handle(HANDLE h, int flags, const char* mode) {
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
    if (fd < 0) {
        CloseHandle(h);
        errno = EIO;
        return nullptr;
    }
    std::FILE* f = _fdopen(fd, mode);
    if (!f) _close(fd);
    return f;
}

// Anti-virus scanners and indexers open fresh files for a moment; a rename
// that meets them is tried again for about a second.
bool briefly_busy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// Windows drops trailing dots and spaces from the last name of a path but
// keeps them in a folder's name, where they name nothing: "assets " would be
// made as "assets" and then never found as "assets /manifest.jsn". Dropped
// from every name, a path means one thing wherever it stands.
void trim_names(wchar_t* path) {
    // Works in place: names can only get shorter, so `to` never overtakes `from`. "assets
    // /manifest.jsn" becomes "assets/manifest.jsn".
    wchar_t* to = path;
    const wchar_t* from = path;
    while (*from) {
        const wchar_t* end = from;
        while (*end && *end != L'/' && *end != L'\\') end++;
        const wchar_t* keep = end;
        bool dots_only = true;
        for (const wchar_t* c = from; c < end; c++) dots_only = dots_only && *c == L'.';
        // "." and "..", and a drive's "C:", stay as they are.
        if (!dots_only)
            while (keep > from && (keep[-1] == L'.' || keep[-1] == L' ')) keep--;
        // A name such as ". ." would shrink to nothing and so change which folder the path means;
        // it is kept whole instead.
        if (keep == from) keep = end;
        while (from < keep) *to++ = *from++;
        from = end;
        if (*from) *to++ = *from++;
    }
    *to = 0;
}

}  // namespace

// count is in wide characters and includes the terminating zero. Malformed UTF-8 fails with EINVAL
// rather than being replaced, which could turn two different names into one.
bool fs_wide_path(const char* path, wchar_t* out, size_t count) {
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out, int(count));
    if (n <= 0) {
        errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : EINVAL;
        return false;
    }
    // Windows takes a path with this prefix literally, so it is neither trimmed nor given the
    // prefix again.
    if (std::wcsncmp(out, L"\\\\?\\", 4) == 0) return true;
    trim_names(out);
    if (std::wcslen(out) < PLAIN_LIMIT) return true;
    // The prefix takes the path as it stands: it must be whole and use "\".
    wchar_t full[WIDE_PATH];
    // On success the length leaves out the terminating zero; when the buffer is too small it is
    // the size needed. Either way a value of WIDE_PATH or more means that the path did not fit.
    DWORD length = GetFullPathNameW(out, DWORD(WIDE_PATH), full, nullptr);
    if (length == 0 || length >= WIDE_PATH) {
        errno = ENAMETOOLONG;
        return false;
    }
    // A network path drops one of its two leading separators: \\server\share becomes
    // \\?\UNC\server\share, while C:\maps becomes \\?\C:\maps.
    bool unc = full[0] == L'\\' && full[1] == L'\\';
    const wchar_t* prefix = unc ? L"\\\\?\\UNC" : L"\\\\?\\";
    const wchar_t* rest = unc ? full + 1 : full;
    size_t need = std::wcslen(prefix) + std::wcslen(rest) + 1;
    if (need > count) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::wcscpy(out, prefix);
    std::wcscat(out, rest);
    return true;
}

bool fs_status(const char* path, bool follow, fs_entry* out) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide, GetFileExInfoStandard, &data)) return fail_with_last_error();
    DWORD attributes = data.dwFileAttributes;
    bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    // A real folder, or a link to a folder that is not to be followed, is settled by the
    // attributes alone; the rest need a handle.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (link && follow)) {
        // What the name opens says whether it is a device, and past a link
        // what the target is.
        DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
        // Access 0 asks for no right to the contents, so a file that cannot be read can still be
        // classified. FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened.
        HANDLE h = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, flags, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // A dangling link leads nowhere; a file held by another program
            // is still a file.
            if (follow && link) return fail_with_last_error();
        } else {
            BY_HANDLE_FILE_INFORMATION info;
            bool disk = on_disk(h);
            // Past a link the target's attributes take the place of the link's own, so type,
            // locked and bits below all describe the target.
            if (disk && follow && GetFileInformationByHandle(h, &info))
                attributes = info.dwFileAttributes;
            CloseHandle(h);
            if (!disk) {
                out->type = FS_OTHER;
                out->locked = false;
                out->bits = attributes;
                return true;
            }
        }
    }
    out->bits = attributes;
    out->locked = attributes & FILE_ATTRIBUTE_READONLY;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !follow)
        out->type = FS_LINK;
    else
        out->type = attributes & FILE_ATTRIBUTE_DIRECTORY ? FS_FOLDER : FS_REGULAR;
    return true;
}

// Windows gives the size and the time in 32-bit halves: 5 GiB arrives as high 1 and low
// 0x40000000.
bool fs_changed(const char* path, uint64_t* size, uint64_t* modified) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide, GetFileExInfoStandard, &data)) return fail_with_last_error();
    *size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    // In 100-nanosecond steps.
    *modified = uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool fs_unlock(const char* path, const fs_entry* entry) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return false;
    DWORD attributes = entry->bits & ~DWORD(FILE_ATTRIBUTE_READONLY);
    // A file whose one attribute was read-only is left with 0, and FILE_ATTRIBUTE_NORMAL is how
    // Windows spells "no attributes". With others set, 0x21 simply becomes 0x20.
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(wide, attributes) || fail_with_last_error();
}

std::FILE* fs_open(const char* path, const char* mode) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return nullptr;
    if (device_name(wide)) {
        errno = EACCES;
        return nullptr;
    }
    // The mode string is translated by hand: "rb" needs an existing file, "wb" creates or empties
    // one, "ab" creates one or keeps its contents, and an x makes an existing name an error.
    bool writing = std::strpbrk(mode, "wa+") != nullptr;
    DWORD access = GENERIC_READ | (writing ? GENERIC_WRITE : 0);
    DWORD disposition = OPEN_EXISTING;
    if (std::strchr(mode, 'x'))
        disposition = CREATE_NEW;
    else if (mode[0] == 'w')
        disposition = CREATE_ALWAYS;
    else if (mode[0] == 'a')
        disposition = OPEN_ALWAYS;
    // Sharing everything lets other programs read, write, rename or delete the file while it is
    // open here, much as on POSIX.
    HANDLE h = CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return nullptr;
    }
    if (!on_disk(h)) {
        CloseHandle(h);
        errno = EACCES;
        return nullptr;
    }
    int flags = _O_BINARY | (writing ? (mode[0] == 'r' ? _O_RDWR : _O_WRONLY) : _O_RDONLY);
    if (mode[0] == 'a') flags |= _O_APPEND;
    bool text = std::strchr(mode, 'b') == nullptr;
    if (text) flags = (flags & ~_O_BINARY) | _O_TEXT;
    // The stream gets a rebuilt mode: "wbx" becomes "wb", because x has done its work as
    // CREATE_NEW. The longest result, such as "r+b" with its zero, fills the four elements
    // exactly.
    char crt_mode[4] = {mode[0], char(std::strchr(mode, '+') ? '+' : 0), 0, 0};
    std::strcat(crt_mode, text ? "t" : "b");
    return file_from_handle(h, flags, crt_mode);
}

// Here a link is refused rather than followed. *not_regular is also set for a file whose
// information cannot be read; it stays false when the open itself fails, and errno then has the
// reason.
fs_file fs_open_read(const char* path, bool* not_regular) {
    *not_regular = false;
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return FS_NO_FILE;
    if (device_name(wide)) {
        *not_regular = true;
        errno = EINVAL;
        return FS_NO_FILE;
    }
    // Opened as itself, a reparse point, a folder or a device shows what it is.
    HANDLE h = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return FS_NO_FILE;
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(h, &info) != 0;
    if (!on_disk(h) || !known ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        *not_regular = true;
        CloseHandle(h);
        errno = EINVAL;
        return FS_NO_FILE;
    }
    return reinterpret_cast<fs_file>(h);
}

long fs_read(fs_file f, void* data, size_t size) {
    DWORD n = 0;
    // DWORD and long have 32 bits on Windows, so a call asks for 1 GiB at most and the count fits
    // the returned long. As in the POSIX half, the result may be short, and 0 is the end of the
    // file.
    DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size);
    if (!ReadFile(reinterpret_cast<HANDLE>(f), data, chunk, &n, nullptr)) {
        fail_with_last_error();
        return -1;
    }
    return long(n);
}

// The handle goes into a C descriptor and that into the stream; once a stream is returned, fclose
// closes all of them and fs_close must not follow.
std::FILE* fs_stream(fs_file f, const char* mode) {
    int flags = std::strchr(mode, 'r') ? _O_RDONLY : _O_WRONLY;
    int fd = _open_osfhandle(f, flags | _O_BINARY);
    if (fd < 0) {
        errno = EIO;
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, mode);
    if (!stream) {
        // The descriptor owns the handle now: the caller's close must not
        // close it a second time.
        _close(fd);
        errno = EIO;
    }
    return stream;
}

// Sharing for reading alone means that, while the file is open, other programs can read it but not
// write, rename or delete it.
fs_file fs_create_new(const char* path) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return FS_NO_FILE;
    if (device_name(wide)) {
        errno = EACCES;
        return FS_NO_FILE;
    }
    // CREATE_NEW fails on any entry of the name, a link included.
    HANDLE h = CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return FS_NO_FILE;
    }
    return reinterpret_cast<fs_file>(h);
}

fs_file fs_create(const char* path) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return FS_NO_FILE;
    if (device_name(wide)) {
        errno = EACCES;
        return FS_NO_FILE;
    }
    HANDLE h = CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return FS_NO_FILE;
    }
    // Catches a device that device_name did not recognise by its name.
    if (!on_disk(h)) {
        CloseHandle(h);
        errno = EACCES;
        return FS_NO_FILE;
    }
    return reinterpret_cast<fs_file>(h);
}

bool fs_write_all(fs_file f, const void* data, size_t size) {
    HANDLE h = reinterpret_cast<HANDLE>(f);
    const char* at = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        // WriteFile takes a 32-bit count, so large data goes in pieces: 2.5 GiB takes at least
        // three calls, of 1, 1 and 0.5 GiB. As n may be less than the chunk, the loop advances by
        // n.
        DWORD chunk = left > 0x40000000 ? 0x40000000 : DWORD(left);
        DWORD n = 0;
        if (!WriteFile(h, at, chunk, &n, nullptr)) return fail_with_last_error();
        if (n == 0) {
            errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// Windows flushes only through a handle with write access, so one from fs_open_read fails here.
bool fs_sync(fs_file f) {
    return FlushFileBuffers(reinterpret_cast<HANDLE>(f)) || fail_with_last_error();
}

bool fs_close(fs_file f) { return CloseHandle(reinterpret_cast<HANDLE>(f)) || fail_with_last_error(); }

fs_file fs_open_lock_file(const char* path) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return FS_NO_FILE;
    if (device_name(wide)) {
        errno = ENOLCK;
        return FS_NO_FILE;
    }
    // With everything shared, a second program can open the file and learn from fs_try_lock that
    // the lock is taken; with less, its open would fail instead.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A link is opened as itself, so the attribute test below sees the reparse point and refuses
    // it, the counterpart of O_NOFOLLOW.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, flags, nullptr);
    // Another user's lock file: reading is enough to lock it.
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileW(wide, GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return FS_NO_FILE;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!on_disk(h) || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(h);
        errno = ENOLCK;
        return FS_NO_FILE;
    }
    return reinterpret_cast<fs_file>(h);
}

bool fs_try_lock(fs_file f) {
    // The zeroed structure puts the lock at offset 0, and it covers one byte. Programs exclude
    // each other only if they lock the same byte; Windows allows this in an empty file too.
    OVERLAPPED at = {};
    if (LockFileEx(reinterpret_cast<HANDLE>(f), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    DWORD error = GetLastError();
    // Both codes mean that another holder has the lock. EWOULDBLOCK is what flock gives as well,
    // so callers can tell a taken lock from a real failure.
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        errno = EWOULDBLOCK;
    else
        set_errno_from(error);
    return false;
}

namespace {

// The reparse data of a symbolic link or a junction (winnt.h keeps it to
// the driver kit).
struct reparse_data {
    // The fields mirror the system's layout, so their order and sizes must stay. Offsets and
    // lengths are in bytes, counted from the start of the names, which is byte 20 for a symbolic
    // link, after flags, and byte 16 for a junction, where flags would stand.
    ULONG tag;
    USHORT length;
    USHORT reserved;
    USHORT substitute_offset, substitute_length, print_offset, print_length;
    ULONG flags;  // symbolic links only
};

}  // namespace

long fs_read_link(const char* path, char* out, size_t size) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return -1;
    HANDLE h = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail_with_last_error();
        return -1;
    }
    // 16 KiB is the most that a reparse point can hold, so the data fits. The alignment allows the
    // buffer to be read as a reparse_data.
    alignas(8) unsigned char buffer[16 * 1024];
    DWORD got = 0;
    bool read = DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got, nullptr);
    // Taken before CloseHandle, which may replace the last error.
    DWORD error = GetLastError();
    CloseHandle(h);
    if (!read) {
        set_errno_from(error);
        return -1;
    }
    const reparse_data* r = reinterpret_cast<const reparse_data*>(buffer);
    const unsigned char* names;
    if (r->tag == IO_REPARSE_TAG_SYMLINK)
        names = buffer + sizeof(reparse_data);
    else if (r->tag == IO_REPARSE_TAG_MOUNT_POINT)
        names = buffer + offsetof(reparse_data, flags);
    else {
        errno = EINVAL;  // a reparse point of another kind is no link
        return -1;
    }
    // The print name is the target as the user gave it; the substitute name
    // has the \??\ prefix of the object manager.
    const wchar_t* name = reinterpret_cast<const wchar_t*>(names + r->print_offset);
    // The length is in bytes and a wide character takes two, so 12 bytes are 6 characters. The
    // name need not end in a zero, so the count has to travel with it.
    int count = r->print_length / 2;
    if (count == 0) {
        name = reinterpret_cast<const wchar_t*>(names + r->substitute_offset);
        count = r->substitute_length / 2;
        if (count >= 4 && std::wcsncmp(name, L"\\??\\", 4) == 0) name += 4, count -= 4;
    }
    char utf8[4 * WIDE_PATH];
    int n = WideCharToMultiByte(CP_UTF8, 0, name, count, utf8, sizeof utf8, nullptr, nullptr);
    if (n <= 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // Behaves like readlink: a longer target is cut to size bytes and no terminating zero is
    // added.
    size_t length = size_t(n) < size ? size_t(n) : size;
    std::memcpy(out, utf8, length);
    return long(length);
}

bool fs_is_absolute(const char* path) {
    // path[0] is tested before path[1] is read, so an empty path is not read past its end.
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

const char* fs_last_separator(const char* path) {
    // Stays null for a path without a separator, as strrchr returns it in the POSIX half.
    // Comparing single bytes works in UTF-8, where no part of a longer character equals either
    // separator.
    const char* last = nullptr;
    for (const char* c = path; *c; c++)
        if (*c == '/' || *c == '\\') last = c;
    return last;
}

long fs_process_id() { return long(GetCurrentProcessId()); }

void fs_sleep_ms(unsigned ms) { Sleep(ms); }

bool fs_make_folder(const char* path) {
    wchar_t wide[WIDE_PATH];
    return fs_wide_path(path, wide, WIDE_PATH) &&
           (CreateDirectoryW(wide, nullptr) || fail_with_last_error());
}

bool fs_remove_folder(const char* path) {
    wchar_t wide[WIDE_PATH];
    return fs_wide_path(path, wide, WIDE_PATH) && (RemoveDirectoryW(wide) || fail_with_last_error());
}

bool fs_remove_entry(const char* path) {
    wchar_t wide[WIDE_PATH];
    if (!fs_wide_path(path, wide, WIDE_PATH)) return false;
    // A junction or a link to a folder is removed as a folder entry, which
    // leaves the folder it points to alone.
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RemoveDirectoryW(wide) || fail_with_last_error();
    return DeleteFileW(wide) || fail_with_last_error();
}

bool fs_rename(const char* from, const char* to) {
    wchar_t wide_from[WIDE_PATH];
    wchar_t wide_to[WIDE_PATH];
    if (!fs_wide_path(from, wide_from, WIDE_PATH) || !fs_wide_path(to, wide_to, WIDE_PATH))
        return false;
    // Replacing is for files: a folder takes a free name only.
    DWORD attributes = GetFileAttributesW(wide_from);
    // A folder moved onto a taken name fails at once with EEXIST, since that error is not one of
    // those worth a retry.
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        flags |= MOVEFILE_REPLACE_EXISTING;
    DWORD wait = 10;
    // Makes up to nine attempts, with pauses of 10, 20, 40, 80, 160 and then three times 320 ms,
    // 1270 ms in all. A lasting refusal of access looks the same as a brief one, so it is reported
    // only after all of them.
    for (int attempt = 0;; attempt++) {
        if (MoveFileExW(wide_from, wide_to, flags)) return true;
        DWORD error = GetLastError();
        if (!briefly_busy(error) || attempt == 8) {
            set_errno_from(error);
            return false;
        }
        Sleep(wait);
        if (wait < 200) wait *= 2;
    }
}

bool fs_list(const char* path, fs_visitor visit, void* user) {
    wchar_t wide[WIDE_PATH];
    // The limit is two short of the buffer to leave room for the "\*" added next.
    if (!fs_wide_path(path, wide, WIDE_PATH - 2)) return false;
    std::wcscat(wide, L"\\*");
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileExW(wide, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        // The root of a drive has no "." entry: empty is no entry at all.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
        return fail_with_last_error();
    }
    bool all = true;
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        // UTF-8 needs at most three bytes for a UTF-16 unit, so four a unit hold the longest name
        // with its terminating zero.
        char name[4 * MAX_PATH];
        // A name that cannot be converted ends the listing with false, just as a visitor's refusal
        // does, so it is not skipped unnoticed.
        if (WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr,
                                nullptr) <= 0 ||
            !visit(name, user)) {
            all = false;
            break;
        }
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return all;
}

#endif
