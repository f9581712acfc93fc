#pragma once

// The file a job writes, from before its start until it holds the finished
// output. Where the file system offers it, the job writes into a file without
// a name in the output folder, and the file gets its name only when it is
// complete: a program killed in the middle of a job leaves nothing behind.
// Elsewhere it writes into a hidden temporary file beside the output, held
// locked while the job runs, and the next job or start of a program clears
// such files that no running job holds.

#include <QString>
#include <memory>

namespace media {

// Why a file at `path` cannot be created: an errno value (ENAMETOOLONG,
// EACCES, EROFS, ENOENT ...), 0 when it can. Nothing is left behind: the
// folder is tried with an unnamed file (where the file system has none, a
// hidden named one removed at once) and the name against the file system's
// limit.
int OutputCreateError(const QString& path);

class TemporaryOutput {
  public:
    // The temporary output for `finalPath`: an unnamed file in its folder when
    // `allowUnnamed` and the file system offers one, else a hidden named file.
    // Null on failure, with the errno value in `*error`.
    static std::unique_ptr<TemporaryOutput> Create(const QString& finalPath, bool allowUnnamed,
                                                   int* error);
    ~TemporaryOutput();  // removes the file unless it was committed
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    // The path to write to. For an unnamed file it is /proc/self/fd/N, which a
    // child process can open only while it holds descriptor N
    // (`InheritedDescriptor`).
    QString Path() const { return path_; }
    bool IsUnnamed() const { return unnamed_; }
    // The descriptor a child process writing the file must keep across exec,
    // under the same number; -1 when none is needed.
    int InheritedDescriptor() const { return unnamed_ ? fd_ : -1; }

    // Gives the file its final name, with the usual permissions; a file of
    // that name is replaced in one step. False, with errno set, on failure.
    bool Commit();

  private:
    TemporaryOutput(QString finalPath, QString path, int fd, bool unnamed);

    QString finalPath_;
    QString path_;
    int fd_ = -1;  // the unnamed file, or the lock on the named one
    bool unnamed_ = false;
    bool committed_ = false;
};

// Removes from `folder` the temporary outputs left by a job whose program was
// killed: only files of the temporary outputs' own name pattern, owned by
// this user and not held by a running job.
void RemoveStaleTemporaries(const QString& folder);

// True when `fileName` has the name pattern of a temporary output.
bool IsTemporaryOutputName(const QString& fileName);

}  // namespace media
