// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace hosts {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary files not yet committed, for removeUnfinishedFiles.
std::mutex gUnfinishedMutex;
std::set<std::string> gUnfinished;

void unfinished(const std::string& temp, bool is) {
    std::lock_guard lock(gUnfinishedMutex);
    if (is) gUnfinished.insert(temp);
    else gUnfinished.erase(temp);
}

// What new files may be: what the user's umask lets them, as fopen's files were.
mode_t fileMode() {
#ifdef __EMSCRIPTEN__
    return 0644;  // the file system is Node's, whose mask the program does not see
#else
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
#endif
}

// The temporary file takes the name: over what is there, or only where nothing is.
int rename(const std::string& from, const std::string& to, Replace replace) {
    if (replace == Replace::existing) return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without that rename: a second name for the file, which fails where one is
    // there already, and then the temporary name goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // One without links either (a memory stick's): the last look before the rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool nameTaken(const std::string& path) {
    struct stat st {};
    // Where a part of the path is no folder, nothing can have the name; where the folder cannot
    // be looked into, something may.
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool checkWritable(const std::string& path, std::string& why) {
    if (path.empty() || path.back() == '/') {
        why = "\"" + path + "\" is not the name of a file";
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) why = path + " is a symbolic link";
        else if (S_ISDIR(st.st_mode)) why = path + " is a folder";
        else if (!S_ISREG(st.st_mode)) why = path + " is not a regular file";
        if (!why.empty()) return false;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string folder = folderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "the folder " + folder + " does not exist";
        return false;
    }
    // Only making a file there tells for sure (permissions, read-only or special file systems,
    // a full folder, and root, whom permissions do not stop): a new hidden one, gone at once.
    std::string probe = folder + "/." + nameOf(path) + "-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = path + " cannot be written: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, Replace replace, std::string& why) {
    if (!checkWritable(path, why)) return nullptr;
    if (replace == Replace::never && nameTaken(path)) {
        why = path + ": a file of that name is there already";
        return nullptr;
    }
    // Hidden, beside its place (a rename does not cross file systems), and new.
    std::string temp = folderOf(path) + "/." + nameOf(path) + "-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return nullptr;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fchmod(fd, fileMode());
    unfinished(temp, true);
    return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(temp), fd, replace));
}

OutputFile::OutputFile(std::string path, std::string temp, int fd, Replace replace)
    : path_(std::move(path)), temp_(std::move(temp)), fd_(fd), replace_(replace) {}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        unfinished(temp_, false);
    }
}

void removeUnfinishedFiles() {
    std::lock_guard lock(gUnfinishedMutex);
    for (const auto& temp : gUnfinished) ::unlink(temp.c_str());
    gUnfinished.clear();
}

void OutputFile::fail(int code) {
    if (error_.empty()) error_ = path_ + ": " + std::strerror(code != 0 ? code : EIO);
}

bool OutputFile::write(const void* data, std::size_t size) {
    if (failed() || fd_ < 0) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool OutputFile::truncate(std::uint64_t size) {
    // A failed write may have left part of its bytes on disk beyond size_: they go too.
    if (fd_ < 0 || size > size_) return false;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 || ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
        fail(errno);
        return false;
    }
    size_ = size;
    return true;
}

bool OutputFile::commit() {
    if (failed()) return false;
    return commitAfterFailure();
}

bool OutputFile::writeAfterFailure(const void* data, std::size_t size) {
    const std::string failure = std::exchange(error_, {});
    const bool ok = write(data, size);
    if (!failure.empty()) error_ = failure;
    return ok;
}

bool OutputFile::commitAfterFailure() {
    if (fd_ < 0) return false;
    const bool wasFailed = failed();
    const int closed = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    if (closed != 0) {
        fail(closed);
        return false;
    }
    if (const int code = rename(temp_, path_, replace_); code != 0) {
        if (!wasFailed)
            error_ = path_ +
                (code == EEXIST ? std::string(": a file of that name is there already")
                                : ": " + std::string(std::strerror(code)));
        return false;
    }
    unfinished(temp_, false);
    temp_.clear();
    return true;
}

bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, Replace replace, std::string& why) {
    auto file = OutputFile::open(path, replace, why);
    if (!file) return false;
    if (file->write(bytes) && file->commit()) return true;
    why = file->error();
    return false;
}

}  // namespace hosts

namespace hosts {

OutputStream::OutputStream(std::unique_ptr<OutputFile> file) : std::ostream(nullptr) {
    buffer_.file = std::move(file);
    rdbuf(&buffer_);
    buffer_.empty();
}

OutputStream::~OutputStream() = default;

bool OutputStream::Buffer::empty() {
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    const bool ok = n == 0 || file->write(pbase(), n);
    setp(bytes, bytes + sizeof bytes);
    return ok;
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
    if (!empty()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

bool OutputStream::commit() {
    flush();
    return buffer_.empty() && buffer_.file->commit();
}

}  // namespace hosts
