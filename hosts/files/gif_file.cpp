// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/gif_file.h"

#include <gif_lib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hosts {

namespace {

class GifLibFile final : public FrameSink {
public:
    explicit GifLibFile(std::unique_ptr<OutputFile> file) : disk_(std::move(file)) {}
    ~GifLibFile() override {
        if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
    }
    GifLibFile(const GifLibFile&) = delete;
    GifLibFile& operator=(const GifLibFile&) = delete;

    bool frame(GifFrame& f) override {
        if (!error_.empty() || disk_.failed()) return false;
        if (gif_ == nullptr && !begin(f)) return false;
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
        if (ok && !disk_.failed()) {
            disk_.frameDone();  // the last line puts out the whole of the frame's data
            return true;
        }
        failed();
        return false;
    }

    bool close(std::string& why) override {
        if (gif_ != nullptr) {
            int code = 0;
            // Writes the trailer, unless the file has failed already.
            const bool ok = EGifCloseFile(gif_, &code) == GIF_OK;
            gif_ = nullptr;
            if (!ok && error_.empty() && !disk_.failed()) error_ = GifErrorString(code);
        }
        std::string diskWhy;
        const bool written = disk_.close(diskWhy);
        why = !diskWhy.empty() ? diskWhy : error_;
        return written && error_.empty();
    }

    bool kept() const override { return disk_.kept(); }

private:
    static ColorMapObject* colourTable(const std::array<Rgb, 16>& palette) {
        GifColorType colours[32] = {};
        for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        return GifMakeMapObject(32, colours);
    }

    bool begin(const GifFrame& first) {
        const std::array<Rgb, 16>& palette = first.palette;
        int code = 0;
        gif_ = EGifOpen(this, &GifLibFile::write, &code);
        if (gif_ == nullptr) {
            error_ = GifErrorString(code);
            return false;
        }
        EGifSetGifVersion(gif_, true);
        global_ = palette;
        ColorMapObject* table = colourTable(palette);
        static const GifByteType kLoop[3] = {1, 0, 0};  // play again and again, as a slide wants
        // The first frame is the whole screen.
        const bool ok = EGifPutScreenDesc(gif_, first.width, first.height, 8, 0, table) == GIF_OK &&
            EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK &&
            EGifPutExtensionTrailer(gif_) == GIF_OK;
        GifFreeMapObject(table);
        if (!ok || disk_.failed()) {
            failed();
            return false;
        }
        disk_.frameDone();  // the header: a file of no frames yet
        return true;
    }

    static int write(GifFileType* gif, const GifByteType* data, int size) {
        auto* self = static_cast<GifLibFile*>(gif->UserData);
        if (size < 0 || !self->disk_.write(data, static_cast<std::size_t>(size))) return 0;
        return size;
    }

    void failed() {
        if (error_.empty() && !disk_.failed()) error_ = GifErrorString(gif_ != nullptr ? gif_->Error : 0);
    }

    GifOnDisk disk_;
    GifFileType* gif_ = nullptr;
    std::array<Rgb, 16> global_{};
    std::string error_;  // giflib's own, where the file did not fail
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

    bool frame(GifFrame& f) override {
        std::unique_lock lock(mutex_);
        roomy_.wait(lock, [this] { return queue_.size() < kMostWaiting || stopped_; });
        if (stopped_) return false;  // the file failed: the recording stops at once
        queue_.push_back(std::move(f));
        ready_.notify_one();
        return true;
    }

    bool kept() const override { return inner_->kept(); }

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
            if (!inner_->frame(f)) {
                std::lock_guard lock(mutex_);
                stopped_ = true;
                queue_.clear();
                roomy_.notify_one();
            }
        }
    }

    std::unique_ptr<FrameSink> inner_;
    std::mutex mutex_;
    std::condition_variable ready_, roomy_;
    std::deque<GifFrame> queue_;
    bool closed_ = false;
    bool stopped_ = false;  // the file failed: what waits is not written
    bool ok_ = true;
    std::string why_;
    std::thread worker_;  // last: it starts once everything above is there
};

}  // namespace

std::unique_ptr<FrameSink> openGifFile(const std::string& path, bool inBackground, std::string& why, Replace replace, int scale) {
    auto file = OutputFile::open(path, replace, why);
    if (!file) return nullptr;
    // Enlarged on the encoder's thread too.
    std::unique_ptr<FrameSink> sink = enlarged(std::make_unique<GifLibFile>(std::move(file)), scale);
    if (inBackground) sink = std::make_unique<InBackground>(std::move(sink));
    return sink;
}

}  // namespace hosts
