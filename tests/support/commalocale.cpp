/*
 * Provides the de_DE.UTF-8 locale to tests: it first tries the C library as it stands, and
 * otherwise compiles the locale with localedef into a temporary folder that lasts as long as the
 * test program. The lookup runs once and is shared by CommaLocale, which switches this process and
 * switches it back in its destructor, and by PutCommaLocale, which only fills in a child process's
 * environment.
 */
#include "commalocale.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "testsupport.h"

namespace testsupport {

namespace {

// A `path` of nullopt means the locale cannot be had, with `problem` saying why.
struct LocalePath {
    std::optional<QString> path;  // "" when the system has the locale
    QString problem;
};

// True when the C library loads kCommaLocale as things stand and its decimal
// point is a comma; the earlier locale is back afterwards.
bool LoadsWithComma() {
    // Copied into a string because the text setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, kCommaLocale) != nullptr &&
                       std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    std::setlocale(LC_ALL, previous.c_str());
    return comma;
}

LocalePath FindOrBuild() {
    // Only relied on with LOCPATH unset or empty; with LOCPATH set, the locale is built here.
    if (qEnvironmentVariableIsEmpty("LOCPATH") && LoadsWithComma()) {
        return {QString(), {}};
    }
    if (!HaveProgram("localedef")) {
        return {std::nullopt, "localedef is not installed (package libc-bin)"};
    }
    // localedef builds from these de_DE sources.
    if (!QFileInfo::exists("/usr/share/i18n/locales/de_DE")) {
        return {std::nullopt,
                "no locale sources in /usr/share/i18n/locales (package locales, scripts/setup)"};
    }
    // Lives until the test program ends.
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        return {std::nullopt, "no temporary folder for the locale"};
    }
    QByteArray out;
    // The compiled locale goes into a subfolder named kCommaLocale, which is the name setlocale
    // looks up under LOCPATH.
    const int code = RunProgram(
        "localedef", {"-i", "de_DE", "-f", "UTF-8", folder.filePath(kCommaLocale)}, &out);
    // localedef answers 1 for warnings about the sources; what counts is whether
    // the locale loads.
    if (code != 0 && code != 1) {
        return {std::nullopt, "localedef failed: " + QString::fromUtf8(out).trimmed()};
    }
    // Whether the built locale loads with a comma is checked only later, by CommaLocale's
    // constructor.
    return {folder.path(), {}};
}

const LocalePath& CommaLocalePath() {
    // A function-local static, so the build runs at most once, on first use.
    static const LocalePath path = FindOrBuild();
    return path;
}

}  // namespace

CommaLocale::CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    const LocalePath& where = CommaLocalePath();
    if (!where.path) {
        problem_ = QString("no %1 locale: %2").arg(kCommaLocale, where.problem);
        return;
    }
    // The earlier LOCPATH is kept so that the destructor can restore it, or unset it when there
    // was none.
    if (const char* locpath = std::getenv("LOCPATH")) {
        previousLocpath_ = QByteArray(locpath);
    }
    if (!where.path->isEmpty()) {
        ::setenv("LOCPATH", QFile::encodeName(*where.path).constData(), 1);
    }
    // Set before setlocale so that the destructor also undoes LOCPATH when the locale then fails
    // to load.
    changed_ = true;
    if (std::setlocale(LC_ALL, kCommaLocale) == nullptr) {
        problem_ = QString("setlocale(LC_ALL, \"%1\") failed").arg(kCommaLocale);
    } else if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        problem_ = QString("the decimal point of %1 is \"%2\", not a comma")
                       .arg(kCommaLocale, std::localeconv()->decimal_point);
    }
}

CommaLocale::~CommaLocale() {
    // Nothing was changed when no locale could be found.
    if (!changed_) {
        return;
    }
    if (previousLocpath_) {
        ::setenv("LOCPATH", previousLocpath_->constData(), 1);
    } else {
        ::unsetenv("LOCPATH");
    }
    std::setlocale(LC_ALL, previous_.c_str());
}

// Leaves this process untouched; `why` must not be null when the locale cannot be had.
bool PutCommaLocale(QProcessEnvironment& env, QString* why) {
    const LocalePath& where = CommaLocalePath();
    if (!where.path) {
        *why = QString("no %1 locale: %2").arg(kCommaLocale, where.problem);
        return false;
    }
    env.insert("LC_ALL", kCommaLocale);
    if (!where.path->isEmpty()) {
        env.insert("LOCPATH", *where.path);
    }
    return true;
}

}  // namespace testsupport
