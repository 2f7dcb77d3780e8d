/* Preloaded into a test, makes the file system look like FAT, exFAT or a FUSE share to the
 * writer: link() is refused, O_TMPFILE is not supported, and rename cannot be told not to
 * replace. Everything else goes to the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/types.h>

typedef int (*OpenFunction)(const char*, int, ...);
typedef int (*OpenAtFunction)(int, const char*, int, ...);

/* Fails as a system call does for a C caller: -1, with the reason in errno. */
static int Refused(int error) {
    errno = error;
    return -1;
}

/* A mode is passed only when the call may create a file; reading one at other times would fetch a
   value nobody gave. O_TMPFILE shares bits with O_DIRECTORY, hence the comparison with the whole
   mask: O_DIRECTORY alone gives a non-zero AND, yet carries no mode, so the result is 0. */
static mode_t ModeArgument(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

/* A variadic function cannot hand its arguments on, so the mode is read out first and passed as a
   plain third argument. dlsym with RTLD_NEXT finds the definition after this library; a plain call
   by name would come back here and never end. #name turns the macro's argument into the symbol to
   look up, and the static pointer keeps the result for later calls. */
#define OPEN_SHIM(name)                                                                            \
    int name(const char* path, int flags, ...) {                                                   \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = ModeArgument(flags, arguments);                                        \
        va_end(arguments);                                                                         \
        if ((flags & O_TMPFILE) == O_TMPFILE)                                                      \
            return Refused(EOPNOTSUPP);                                                            \
        static OpenFunction next;                                                                  \
        if (!next)                                                                                 \
            next = (OpenFunction)dlsym(RTLD_NEXT, #name);                                          \
        return next(path, flags, mode);                                                            \
    }

#define OPENAT_SHIM(name)                                                                          \
    int name(int folder, const char* path, int flags, ...) {                                       \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = ModeArgument(flags, arguments);                                        \
        va_end(arguments);                                                                         \
        if ((flags & O_TMPFILE) == O_TMPFILE)                                                      \
            return Refused(EOPNOTSUPP);                                                            \
        static OpenAtFunction next;                                                                \
        if (!next)                                                                                 \
            next = (OpenAtFunction)dlsym(RTLD_NEXT, #name);                                        \
        return next(folder, path, flags, mode);                                                    \
    }

/* Both names are covered, as a program built for large files calls the 64 variants. */
OPEN_SHIM(open)
OPEN_SHIM(open64)
OPENAT_SHIM(openat)
OPENAT_SHIM(openat64)

int link(const char* from, const char* to) {
    (void)from;
    (void)to;
    /* EPERM is what Linux returns when a file system has no hard links. */
    return Refused(EPERM);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    (void)fromFolder;
    (void)from;
    (void)toFolder;
    (void)to;
    (void)flags;
    /* Refused as well, since linkat can also give a name to an unnamed file. */
    return Refused(EPERM);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    (void)fromFolder;
    (void)from;
    (void)toFolder;
    (void)to;
    (void)flags;
    /* EINVAL is the Linux answer to a flag the file system does not support. The flags are not
       looked at, so 0 is refused too. */
    return Refused(EINVAL);
}
