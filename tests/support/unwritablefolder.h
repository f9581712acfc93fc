#pragma once

// A folder that the test makes unwritable, also when the tests run as root
// (who may write anywhere): either a read-only bind mount of it, made in a
// mount namespace of the test's own thread (the file system then answers
// "Read-only file system"), or its write permission taken away and, as root,
// the thread's power to override permissions dropped ("Permission denied").
// Only the calling thread and the processes it starts afterwards see the
// change, and it is undone when the object goes.

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

class UnwritableFolder {
  public:
    enum class Way { ReadOnlyMount, NoPermission };

    UnwritableFolder(const QString& folder, Way way)
        : folder_(QFile::encodeName(folder)), way_(way) {
        if (way == Way::ReadOnlyMount) {
            MakeReadOnly();
        } else {
            TakePermission();
        }
        if (problem_.isEmpty() && Writable()) {
            problem_ = "the folder is still writable";
        }
    }
    ~UnwritableFolder() {
        if (mounted_) {
            ::umount2(folder_.constData(), MNT_DETACH);
        }
        if (capsDropped_) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, savedCaps_);
        }
        if (chmodded_) {
            ::chmod(folder_.constData(), savedMode_);
        }
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Empty when the folder is unwritable now; else why it could not be made
    // so on this machine (the test then skips that case).
    QString Problem() const { return problem_; }
    // What the file system says to a write there.
    QString Reason() const {
        return way_ == Way::ReadOnlyMount ? "Read-only file system" : "Permission denied";
    }

  private:
    bool Writable() const {
        const int fd = ::open(folder_.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        return errno != EROFS && errno != EACCES;
    }
    void MakeReadOnly() {
        // One private mount namespace for this thread, made the first time.
        static const int unshared = [] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                return errno;
            }
            return 0;
        }();
        if (unshared != 0) {
            problem_ = QString("no mount namespace of its own: %1").arg(std::strerror(unshared));
            return;
        }
        if (::mount(folder_.constData(), folder_.constData(), nullptr, MS_BIND, nullptr) != 0) {
            problem_ = QString("no bind mount: %1").arg(std::strerror(errno));
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, folder_.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0) {
            problem_ = QString("no read-only remount: %1").arg(std::strerror(errno));
        }
    }
    void TakePermission() {
        struct stat st {};
        if (::stat(folder_.constData(), &st) != 0 ||
            ::chmod(folder_.constData(), S_IRUSR | S_IXUSR | S_IRGRP | S_IXGRP) != 0) {
            problem_ = QString("no chmod: %1").arg(std::strerror(errno));
            return;
        }
        savedMode_ = st.st_mode & 07777;
        chmodded_ = true;
        if (::geteuid() != 0) {
            return;
        }
        // Root passes permission checks by CAP_DAC_OVERRIDE: this thread drops
        // it from its effective set (it stays permitted, to be taken back).
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, savedCaps_) != 0) {
            problem_ = QString("no capget: %1").arg(std::strerror(errno));
            return;
        }
        __user_cap_data_struct lowered[2] = {savedCaps_[0], savedCaps_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (::syscall(SYS_capset, &header, lowered) != 0) {
            problem_ = QString("no capset: %1").arg(std::strerror(errno));
            return;
        }
        capsDropped_ = true;
    }

    QByteArray folder_;
    Way way_;
    QString problem_;
    bool mounted_ = false;
    bool chmodded_ = false;
    bool capsDropped_ = false;
    mode_t savedMode_ = 0;
    __user_cap_data_struct savedCaps_[2] = {};
};
