// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/gif_file.h"

#include <gif_lib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace hosts {

namespace {

class GifLibFile final : public FrameSink {
public:
    GifLibFile(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
    ~GifLibFile() override {
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
        if (file_ != nullptr) std::fclose(file_);
    }
    GifLibFile(const GifLibFile&) = delete;
    GifLibFile& operator=(const GifLibFile&) = delete;

    void frame(GifFrame& f) override {
        if (!error_.empty()) return;  // a file that failed stays as far as it got
        if (gif_ == nullptr && !begin(f.palette)) return;
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame is drawn over the one before
        gcb.UserInputFlag = false;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.transparency ? GifFrame::kTransparent : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const auto n = static_cast<int>(EGifGCBToExtension(&gcb, extension));
        // SetBkColor changed the colour of index 0: this frame brings its own table.
        ColorMapObject* local = f.palette != global_ ? colourTable(f.palette) : nullptr;
        bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, n, extension) == GIF_OK &&
                  EGifPutImageDesc(gif_, f.left, f.top, f.width, f.height, false, local) == GIF_OK;
        for (int y = 0; ok && y < f.height; ++y)
            ok = EGifPutLine(gif_, f.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width), f.width) ==
                 GIF_OK;
        if (local != nullptr) GifFreeMapObject(local);
        // giflib keeps a copy of a frame's table and forgets it, unfreed, at the next frame
        // that has none: the frame is written, so the copy goes now.
        if (gif_->Image.ColorMap != nullptr) {
            GifFreeMapObject(gif_->Image.ColorMap);
            gif_->Image.ColorMap = nullptr;
        }
        if (!ok) failed();
    }

    bool close(std::string& why) override {
        if (gif_ != nullptr) {
            int code = 0;
            const bool ok = EGifCloseFile(gif_, &code) == GIF_OK;  // writes the trailer; our file stays open
            gif_ = nullptr;
            if (!ok && error_.empty()) fail(GifErrorString(code));
        }
        if (file_ != nullptr) {
            errno = 0;
            const bool flushed = std::fflush(file_) == 0;
            const int saved = errno;
            const bool closed = std::fclose(file_) == 0;
            file_ = nullptr;
            if ((!flushed || !closed) && error_.empty()) fail(std::strerror(saved != 0 ? saved : errno));
        }
        why = error_;
        return error_.empty();
    }

private:
    static ColorMapObject* colourTable(const std::array<Rgb, 16>& palette) {
        GifColorType colours[32] = {};
        for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        return GifMakeMapObject(32, colours);
    }

    bool begin(const std::array<Rgb, 16>& palette) {
        int code = 0;
        gif_ = EGifOpen(this, &GifLibFile::write, &code);
        if (gif_ == nullptr) {
            fail(GifErrorString(code));
            return false;
        }
        EGifSetGifVersion(gif_, true);
        global_ = palette;
        ColorMapObject* table = colourTable(palette);
        static const GifByteType kLoop[3] = {1, 0, 0};  // play again and again, as a slide wants
        const bool ok = EGifPutScreenDesc(gif_, kGifWidth, kGifHeight, 8, 0, table) == GIF_OK &&
                        EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
                        EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
        GifFreeMapObject(table);
        if (!ok) failed();
        return ok;
    }

    static int write(GifFileType* gif, const GifByteType* data, int size) {
        auto* self = static_cast<GifLibFile*>(gif->UserData);
        if (!self->error_.empty() || self->file_ == nullptr || size < 0) return 0;
        errno = 0;
        const auto n = std::fwrite(data, 1, static_cast<std::size_t>(size), self->file_);
        if (n != static_cast<std::size_t>(size)) self->fail(std::strerror(errno != 0 ? errno : EIO));
        return static_cast<int>(n);
    }

    void failed() {
        if (error_.empty()) fail(GifErrorString(gif_ != nullptr ? gif_->Error : 0));
    }
    void fail(const std::string& reason) { error_ = path_ + ": " + reason; }

    std::string path_;
    std::FILE* file_;
    GifFileType* gif_ = nullptr;
    std::array<Rgb, 16> global_{};
    std::string error_;
};

// The encoder on a thread of its own. A queue of frames between; should the encoder fall behind
// by more than a few seconds of frames, the caller waits rather than memory filling up.
class InBackground final : public FrameSink {
public:
    explicit InBackground(std::unique_ptr<FrameSink> inner) : inner_(std::move(inner)), worker_([this] { run(); }) {}
    ~InBackground() override {
        std::string why;
        close(why);
    }
    InBackground(const InBackground&) = delete;
    InBackground& operator=(const InBackground&) = delete;

    void frame(GifFrame& f) override {
        std::unique_lock lock(mutex_);
        roomy_.wait(lock, [this] { return queue_.size() < kMostWaiting; });
        queue_.push_back(std::move(f));
        ready_.notify_one();
    }

    bool close(std::string& why) override {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                why = why_;
                return ok_;
            }
            closed_ = true;
            ready_.notify_one();
        }
        worker_.join();
        ok_ = inner_->close(why_);
        why = why_;
        return ok_;
    }

private:
    static constexpr std::size_t kMostWaiting = 250;  // five seconds at 50 frames a second

    void run() {
        for (;;) {
            GifFrame f;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
                if (queue_.empty()) return;
                f = std::move(queue_.front());
                queue_.pop_front();
                roomy_.notify_one();
            }
            inner_->frame(f);
        }
    }

    std::unique_ptr<FrameSink> inner_;
    std::mutex mutex_;
    std::condition_variable ready_, roomy_;
    std::deque<GifFrame> queue_;
    bool closed_ = false;
    bool ok_ = true;
    std::string why_;
    std::thread worker_;  // last: it starts once everything above is there
};

}  // namespace

std::unique_ptr<FrameSink> openGifFile(const std::string& path, bool inBackground, std::string& why) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        why = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    std::unique_ptr<FrameSink> sink = std::make_unique<GifLibFile>(path, f);
    if (inBackground) sink = std::make_unique<InBackground>(std::move(sink));
    return sink;
}

}  // namespace hosts
