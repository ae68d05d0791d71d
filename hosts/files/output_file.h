// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every file the program writes (shots, recordings, the trace) is written whole or not at all:
// its bytes go to a new temporary file beside its place, which takes the file's name only once
// complete. Only a new name or a regular file is written, never through a symbolic link, a FIFO
// or a device; a fresh name is taken only if nothing has it meanwhile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hosts {

enum class Replace {
    existing,  // a regular file of that name, if there is one, is replaced
    never,     // the name must be free when the file takes it (the window's fresh names)
};

// Whether `path` may be written: a new name, or a regular file, in a folder that exists and can
// be written to. A folder, a symbolic link, a FIFO or a device is refused, with the reason
// ("a.png is a symbolic link"). Creates and changes nothing.
bool checkWritable(const std::string& path, std::string& why);

// Whether something (a file, a folder, a link, even one that leads nowhere) has this name.
bool nameTaken(const std::string& path);

class OutputFile {
public:
    // A new temporary file beside `path`. Null, with the reason ("PATH: reason"), when none can
    // be made there.
    static std::unique_ptr<OutputFile> open(const std::string& path, Replace replace, std::string& why);
    // Not committed: the temporary file goes, and `path` stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends the bytes. False once anything has failed; error() says what.
    bool write(const void* data, std::size_t size);
    bool write(const std::vector<std::uint8_t>& bytes) { return write(bytes.data(), bytes.size()); }
    // Cuts the file back to its first `size` bytes, and writes on from there.
    bool truncate(std::uint64_t size);
    std::uint64_t size() const { return size_; }
    bool failed() const { return !error_.empty(); }
    // The file takes its name, whole. False, with error(), when it could not (it is then gone).
    bool commit();
    // After a failure, for a file that can still be made whole from what it holds (a recording
    // cut back to its last whole frame): writing and committing go on, and error() stays as the
    // failure said.
    bool writeAfterFailure(const void* data, std::size_t size);
    bool commitAfterFailure();
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    OutputFile(std::string path, std::string temp, int fd, Replace replace);
    void fail(int code);

    std::string path_;
    std::string temp_;
    int fd_;
    Replace replace_;
    std::uint64_t size_ = 0;
    std::string error_;
};

// Removes every temporary file not yet committed, for a program that must end at once.
void removeUnfinishedFiles();

// The bytes as the whole file `path`. False with the reason ("PATH: reason") when not.
bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, Replace replace, std::string& why);

}  // namespace hosts

#include <ostream>
#include <streambuf>

namespace hosts {

// A text written through a stream (the trace), whole or not at all as any output file.
class OutputStream final : public std::ostream {
public:
    explicit OutputStream(std::unique_ptr<OutputFile> file);
    ~OutputStream() override;
    // The file takes its name, whole. False, with error(), when something could not be written.
    bool commit();
    const std::string& error() const { return buffer_.file->error(); }

private:
    struct Buffer final : std::streambuf {
        std::unique_ptr<OutputFile> file;
        char bytes[1 << 16];
        bool empty();  // what is held goes to the file
        int_type overflow(int_type c) override;
        int sync() override { return empty() ? 0 : -1; }
    };
    Buffer buffer_;
};

}  // namespace hosts
