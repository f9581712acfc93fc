#include "media/outputfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace media {

namespace {

// How often a new random name is tried when one is taken.
constexpr int kNameTries = 100;
constexpr char kRandomMark[] = "XXXXXX";

// The mode a newly created file gets here: 0666 less the process's umask.
mode_t NewFileMode() {
    mode_t mask = 022;
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint v = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    mask = static_cast<mode_t>(v);
                }
            }
        }
    }
    return 0666 & ~mask;
}

// The name of a temporary output for `finalPath`: ".kv-" + its base name (at
// most 64 characters) + "-XXXXXX.part" + its extension, so that ffmpeg's
// messages stay readable and the pattern is the programs' own.
QString TemplateName(const QString& finalPath) {
    const QFileInfo out(finalPath);
    QString base = out.completeBaseName().left(64);
    if (!base.isEmpty() && base.back().isHighSurrogate()) {
        base.chop(1);
    }
    const QString suffix = out.suffix().isEmpty() ? QString() : "." + out.suffix();
    return ".kv-" + base + "-" + kRandomMark + ".part" + suffix;
}

// `TemplateName` with the X replaced by random letters and digits.
QString RandomName(const QString& finalPath) {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = TemplateName(finalPath);
    const qsizetype at = name.lastIndexOf(kRandomMark);
    for (int i = 0; i < 6; ++i) {
        name[at + i] = QChar(chars[QRandomGenerator::global()->bounded(62)]);
    }
    return name;
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// True when an unnamed file cannot be had because the file system (or the
// kernel) does not offer one, rather than because the folder is unwritable.
bool UnnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int OpenUnnamed(const QString& folder) {
    return ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Creates a hidden file of the temporary pattern for `finalPath`, open and
// locked; its path in `*path`. -1 with errno set on failure.
int CreateNamed(const QString& finalPath, QString* path) {
    const QString folder = FolderOf(finalPath);
    for (int i = 0; i < kNameTries; ++i) {
        *path = QDir(folder).filePath(RandomName(finalPath));
        const QByteArray name = QFile::encodeName(*path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        // Locked before anyone may take it for one left behind; still ours
        // when the name leads to it after the lock.
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::stat(name.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            return fd;
        }
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

QString DescriptorPath(int fd) {
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

}  // namespace

int OutputCreateError(const QString& path) {
    const QFileInfo info(path);
    if (info.fileName().isEmpty()) {
        return EISDIR;
    }
    if (QFile::encodeName(info.absoluteFilePath()).size() >= PATH_MAX) {
        return ENAMETOOLONG;
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct statvfs fs {};
    if (::statvfs(folder.constData(), &fs) != 0) {
        return errno;
    }
    if (fs.f_namemax > 0 &&
        static_cast<unsigned long>(QFile::encodeName(info.fileName()).size()) > fs.f_namemax) {
        return ENAMETOOLONG;
    }
    int fd = OpenUnnamed(info.absolutePath());
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    if (!UnnamedUnsupported(errno)) {
        return errno;
    }
    QString probe;
    fd = CreateNamed(info.absoluteFilePath(), &probe);
    if (fd < 0) {
        return errno;
    }
    ::unlink(QFile::encodeName(probe).constData());
    ::close(fd);
    return 0;
}

std::unique_ptr<TemporaryOutput> TemporaryOutput::Create(const QString& finalPath,
                                                         bool allowUnnamed, int* error) {
    const QString target = QFileInfo(finalPath).absoluteFilePath();
    if (allowUnnamed) {
        const int fd = OpenUnnamed(FolderOf(target));
        if (fd >= 0) {
            // Locked, so that no one takes it for one left behind while it
            // has a name for a moment (see Commit).
            ::flock(fd, LOCK_EX | LOCK_NB);
            const QString path = DescriptorPath(fd);
            if (::access(QFile::encodeName(path).constData(), F_OK) == 0) {
                return std::unique_ptr<TemporaryOutput>(
                    new TemporaryOutput(target, path, fd, true));
            }
            ::close(fd);  // no /proc to reach it by: a named file then
        } else if (!UnnamedUnsupported(errno)) {
            *error = errno;
            return nullptr;
        }
    }
    QString path;
    const int fd = CreateNamed(target, &path);
    if (fd < 0) {
        *error = errno;
        return nullptr;
    }
    return std::unique_ptr<TemporaryOutput>(new TemporaryOutput(target, path, fd, false));
}

TemporaryOutput::TemporaryOutput(QString finalPath, QString path, int fd, bool unnamed)
    : finalPath_(std::move(finalPath)), path_(std::move(path)), fd_(fd), unnamed_(unnamed) {}

TemporaryOutput::~TemporaryOutput() {
    if (!unnamed_ && !committed_) {
        ::unlink(QFile::encodeName(path_).constData());
    }
    ::close(fd_);  // an unnamed file ends with it
}

bool TemporaryOutput::Commit() {
    ::fchmod(fd_, NewFileMode());
    const QByteArray target = QFile::encodeName(finalPath_);
    if (!unnamed_) {
        if (std::rename(QFile::encodeName(path_).constData(), target.constData()) != 0) {
            return false;
        }
        committed_ = true;
        return true;
    }
    const QByteArray source = QFile::encodeName(path_);
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        committed_ = true;
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    // A file of that name is there: the output takes a hidden name of its own
    // and then replaces that file in one step. Killed between the two, the
    // program leaves the hidden name, which the next job or start clears.
    const QString folder = FolderOf(finalPath_);
    for (int i = 0; i < kNameTries; ++i) {
        const QByteArray hidden = QFile::encodeName(QDir(folder).filePath(RandomName(finalPath_)));
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, hidden.constData(),
                     AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        if (std::rename(hidden.constData(), target.constData()) != 0) {
            const int error = errno;
            ::unlink(hidden.constData());
            errno = error;
            return false;
        }
        committed_ = true;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool IsTemporaryOutputName(const QString& fileName) {
    static const QRegularExpression pattern(R"(^\.kv-.*-[A-Za-z0-9]{6}\.part(\.[^.]*)?$)",
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

void RemoveStaleTemporaries(const QString& folder) {
    if (folder.isEmpty()) {
        return;
    }
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!IsTemporaryOutputName(it.fileName())) {
            continue;
        }
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        // A running job holds its file locked; the lock goes with its program.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::stat(name.constData(), &named) == 0 &&
            named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
            ::unlink(name.constData());
        }
        ::close(fd);
    }
}

}  // namespace media
