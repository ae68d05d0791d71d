/*
 * Encodes a stream of frames into an animated GIF on disk, on the caller's thread or on one of its
 * own. openGifFile opens the file and hands it to a CgifFile; on request that is wrapped in an
 * InBackground, whose queue passes frames to a worker thread. The encoded bytes come back from
 * cgif through a callback that writes them to the file. A failure does not show in frame(): it is
 * remembered, and close() reports it.
 */
#include "hosts/gif_file.h"

#include <cgif.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace hosts {

namespace {

class CgifFile final : public FrameSink {
public:
    CgifFile(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
    ~CgifFile() override {
        // The encoder goes first: closing it can still call write(), which needs the file open.
        if (gif_ != nullptr) cgif_close(gif_);
        if (file_ != nullptr) std::fclose(file_);
    }
    // cgif holds this object's address as its callback context, and a copy would release the same
    // handles twice.
    CgifFile(const CgifFile&) = delete;
    CgifFile& operator=(const CgifFile&) = delete;

    void frame(GifFrame f) override {
        if (!error_.empty()) return;  // a file that failed stays as far as it got
        // The encoder starts with the first frame, whose palette becomes the global table. If no
        // frame comes, close() leaves an empty file and reports success.
        if (gif_ == nullptr) {
            global_ = f.palette;
            std::uint8_t palette[16 * 3];
            pack(f.palette, palette);
            CGIF_Config config{};
            config.pGlobalPalette = palette;
            config.numGlobalPaletteEntries = 16;
            config.attrFlags = CGIF_ATTR_IS_ANIMATED;
            config.numLoops = CGIF_INFINITE_LOOP;  // a slide shows it again and again
            config.width = kGifWidth;
            config.height = kGifHeight;
            config.pWriteFn = &CgifFile::write;
            config.pContext = this;
            gif_ = cgif_newgif(&config);
            if (gif_ == nullptr) {
                fail("the encoder could not start");
                return;
            }
        }
        CGIF_FrameConfig fc{};
        fc.pImageData = f.pixels.data();
        fc.delay = static_cast<std::uint16_t>(f.delay);
        fc.genFlags = CGIF_FRAME_GEN_USE_TRANSPARENCY | CGIF_FRAME_GEN_USE_DIFF_WINDOW;
        // Declared outside the branch because fc still points at it when cgif_addframe runs.
        std::uint8_t local[16 * 3];
        if (f.palette != global_) {
            // SetBkColor changed the colour of index 0: this frame brings its own table.
            pack(f.palette, local);
            fc.attrFlags = CGIF_FRAME_ATTR_USE_LOCAL_TABLE;
            fc.pLocalPalette = local;
            fc.numLocalPaletteEntries = 16;
        }
        const int r = cgif_addframe(gif_, &fc);
        // If write() failed, it has already stored the system's reason, which is kept over cgif's
        // bare number.
        if (r != CGIF_OK && error_.empty()) fail("the encoder failed (" + std::to_string(r) + ")");
    }

    // Each handle is set to null once closed, so a second call only repeats the result and the
    // destructor finds nothing left to release.
    bool close(std::string& why) override {
        if (gif_ != nullptr) {
            const int r = cgif_close(gif_);
            gif_ = nullptr;
            if (r != CGIF_OK && error_.empty()) fail("the encoder failed (" + std::to_string(r) + ")");
        }
        if (file_ != nullptr) {
            errno = 0;
            const bool flushed = std::fflush(file_) == 0;
            // fclose may change errno, so the value left by the flush is saved before it.
            const int saved = errno;
            const bool closed = std::fclose(file_) == 0;
            file_ = nullptr;
            if ((!flushed || !closed) && error_.empty()) fail(std::strerror(saved != 0 ? saved : errno));
        }
        why = error_;
        return error_.empty();
    }

private:
    // Three bytes a colour: colour 2 fills bytes 6 to 8, and all 16 need 48.
    static void pack(const std::array<Rgb, 16>& palette, std::uint8_t* out) {
        for (std::size_t i = 0; i < palette.size(); ++i) {
            out[3 * i] = palette[i].r;
            out[3 * i + 1] = palette[i].g;
            out[3 * i + 2] = palette[i].b;
        }
    }

    // Static because cgif takes a plain function pointer; the object comes back through pContext.
    // A nonzero result reports failure to cgif.
    static int write(void* context, const std::uint8_t* data, const std::size_t size) {
        auto* self = static_cast<CgifFile*>(context);
        if (!self->error_.empty() || self->file_ == nullptr) return -1;
        errno = 0;
        if (std::fwrite(data, 1, size, self->file_) != size) {
            self->fail(std::strerror(errno != 0 ? errno : EIO));
            return -1;
        }
        return 0;
    }

    void fail(const std::string& reason) { error_ = path_ + ": " + reason; }

    std::string path_;
    std::FILE* file_;
    CGIF* gif_ = nullptr;
    std::array<Rgb, 16> global_{};
    std::string error_;
};

// The encoder on a thread of its own. A queue of frames between; should the encoder fall behind
// by more than a few seconds of frames, the caller waits rather than memory filling up.
class InBackground final : public FrameSink {
public:
    explicit InBackground(std::unique_ptr<FrameSink> inner) : inner_(std::move(inner)), worker_([this] { run(); }) {}
    // A thread destroyed while still joinable ends the program, so the worker is joined here
    // unless close() has already done it.
    ~InBackground() override {
        std::string why;
        close(why);
    }
    InBackground(const InBackground&) = delete;
    InBackground& operator=(const InBackground&) = delete;

    void frame(GifFrame f) override {
        std::unique_lock lock(mutex_);
        roomy_.wait(lock, [this] { return queue_.size() < kMostWaiting; });
        queue_.push_back(std::move(f));
        ready_.notify_one();
    }

    // Lets the worker finish the queue, then closes the inner sink on the calling thread, so the
    // two threads never use that sink at once. Later calls return the stored result.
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
        // Joined without holding the mutex, which the worker needs to empty the queue.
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
                // Reached with an empty queue only after closing, so frames queued before close()
                // are all encoded.
                if (queue_.empty()) return;
                f = std::move(queue_.front());
                queue_.pop_front();
                roomy_.notify_one();
            }
            // Encoding happens outside the lock, so the caller can go on queueing meanwhile.
            inner_->frame(std::move(f));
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
    // Cleared so that an older error is not reported; EIO stands in if fopen sets none.
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        why = path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return nullptr;
    }
    std::unique_ptr<FrameSink> sink = std::make_unique<CgifFile>(path, f);
    if (inBackground) sink = std::make_unique<InBackground>(std::move(sink));
    return sink;
}

}  // namespace hosts
