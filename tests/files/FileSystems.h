/*
 * Makes one scratch file system of a given kind and takes it down again with the object. The
 * constructor does all the mounting, by running tools such as mkfs, losetup and mount as child
 * processes, and ends with either a mounted folder or a reason to print. A failed mount is an
 * ordinary result, so a caller asks Mounted() before it uses Path(). Copying is deleted, as a
 * second owner would unmount and detach the same things again.
 */
#pragma once
// File systems of their own for the writer's tests: tmpfs, and vfat or exFAT on an image file,
// mounted by the kernel through a loop device where it can, else by their FUSE drivers
// (fusefat, exfat-fuse). Each is unmounted when it goes; one that cannot be mounted says why.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

class MountedFileSystem {
public:
    explicit MountedFileSystem(const QString& kind) : kind_(kind) {
        if (!work_.isValid()) {
            reason_ = QStringLiteral("no temporary folder");
            return;
        }
        mountPoint_ = work_.filePath(QStringLiteral("mnt"));
        QDir().mkpath(mountPoint_);
        // Without root nothing is tried, not even FUSE. Any kind but tmpfs is made in an image
        // file.
        if (::geteuid() != 0)
            reason_ = QStringLiteral("mounting needs root");
        else if (kind == QLatin1String("tmpfs"))
            MountTmpfs();
        else
            MountImage();
    }
    // The unmount comes first, as the mounted file system uses the loop device until then. work_
    // is destroyed only after this body, so the temporary folder is removed once the mount is
    // gone. loop_ can be set without a mount, when losetup worked but no mount did.
    ~MountedFileSystem() {
        if (mounted_)
            Run(QStringLiteral("umount"), {mountPoint_});
        if (!loop_.isEmpty())
            Run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
    }
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    QString Kind() const { return kind_; }
    QString Path() const { return mountPoint_; }
    QString How() const { return how_; }
    QString Reason() const { return reason_; }

private:
    QString kind_;
    QTemporaryDir work_;
    QString mountPoint_, loop_, how_, reason_;
    bool mounted_ = false;

    static bool Run(const QString& program, const QStringList& arguments,
                    QString* output = nullptr) {
        if (QStandardPaths::findExecutable(program).isEmpty() &&
            QStandardPaths::findExecutable(program,
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty())
            return false;
        QProcess process;
        process.start(program, arguments);
        // False also when the program never started. The second wait lets the killed child end
        // before its QProcess is destroyed.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        // Trimmed for losetup --show, which ends the name with a newline: "/dev/loop0\n" becomes
        // "/dev/loop0", fit to be an argument.
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    void MountTmpfs() {
        mounted_ = Run(QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=64m"), QStringLiteral("tmpfs"), mountPoint_});
        how_ = QStringLiteral("kernel");
        if (!mounted_)
            reason_ = QStringLiteral("mount -t tmpfs failed");
    }

    void MountImage() {
        const QString image = work_.filePath(QStringLiteral("fs.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(64 << 20)) {
            reason_ = QStringLiteral("cannot make an image file");
            return;
        }
        file.close();
        const bool fat = kind_ == QLatin1String("vfat");
        const QString mkfs = fat ? QStringLiteral("mkfs.vfat") : QStringLiteral("mkfs.exfat");
        if (!Run(mkfs, fat ? QStringList{QStringLiteral("-F"), QStringLiteral("32"), image}
                           : QStringList{image})) {
            reason_ = mkfs + QStringLiteral(" missing or failed (dosfstools / exfatprogs)");
            return;
        }
        // losetup -f takes a free device and --show prints its name into loop_. Run fills loop_
        // even after a bad exit code, hence the clearing: a non-empty loop_ means a device that
        // the destructor must detach.
        if (!Run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image},
                 &loop_))
            loop_.clear();
        if (!loop_.isEmpty() &&
            Run(QStringLiteral("mount"), {QStringLiteral("-t"), kind_, loop_, mountPoint_})) {
            mounted_ = true;
            how_ = QStringLiteral("kernel, loop device");
            return;
        }
        // Without the kernel's driver, the FUSE one: fusefat takes the image, exfat-fuse a
        // block device.
        if (fat)
            mounted_ = Run(QStringLiteral("fusefat"),
                           {QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint_});
        else
            mounted_ =
                !loop_.isEmpty() && Run(QStringLiteral("mount.exfat-fuse"), {loop_, mountPoint_});
        how_ = fat ? QStringLiteral("FUSE (fusefat)") : QStringLiteral("FUSE (exfat-fuse)");
        if (!mounted_)
            reason_ = QStringLiteral("neither the kernel nor FUSE could mount it (no loop device, "
                                     "no driver, or no /dev/fuse)");
    }
};
