#pragma once

// A C-library locale with a decimal comma (de_DE.UTF-8), also on a machine
// that has no such locale installed (a fresh Debian has only C and C.UTF-8, and
// a setlocale to a missing locale fails without a word, leaving the C library
// under the C locale). Where the system lacks it, it is built once per test
// program with localedef, from the locale sources of Debian's "locales"
// package, into a temporary folder that LOCPATH points the C library at.

#include <QProcessEnvironment>
#include <QString>
#include <optional>
#include <string>

namespace testsupport {

inline constexpr char kCommaLocale[] = "de_DE.UTF-8";

// While it lives, the C library runs under kCommaLocale (LC_ALL), its decimal
// point checked to be a comma. LOCPATH and the earlier locale are restored
// when it goes.
class CommaLocale {
  public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Empty when the locale is in force; else why it cannot be had on this
    // machine (the test then skips with it).
    QString Problem() const { return problem_; }

  private:
    std::string previous_;
    std::optional<QByteArray> previousLocpath_;
    bool changed_ = false;
    QString problem_;
};

// Sets `env` for a child process that is to run under kCommaLocale: LC_ALL,
// and LOCPATH where the locale had to be built. False, with the reason in
// `why`, when no such locale can be had.
bool PutCommaLocale(QProcessEnvironment& env, QString* why);

}  // namespace testsupport
