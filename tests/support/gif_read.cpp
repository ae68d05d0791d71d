// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/gif_read.h"

#include <gif_lib.h>

#include <cstring>

namespace testing_support {

// Decodes a GIF with giflib and replays its frames onto one running canvas, so each frame is seen
// as the full picture it leaves on screen. The file is slurped whole before the first callback, so
// a file giflib can't read yields no frames and leaves `whole` untouched. readGif builds on this
// replay and collects copies of the frames, while gifFramesReadWhole only decodes and counts. Both
// replay and count close the giflib handle on every path after a successful open.
bool forEachGifFrame(const std::string& path, const std::function<void(const GifFrameShown&)>& frame, GifRead* whole) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return false;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return false;
    }
    GifRead out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    hosts::RgbImage screen;
    screen.width = gif->SWidth;
    screen.height = gif->SHeight;
    screen.pixels.assign(static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height), hosts::Rgb{});
    bool ok = true;
    for (int i = 0; i < gif->ImageCount && ok; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        // A frame without a graphics control block keeps this value, which no pixel index equals,
        // so all its pixels are drawn.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            // The loop count is the little-endian pair after the sub-block's first byte, and zero
            // means forever. Both bytes matter: a count of 256 has a low byte of 0 and a high byte
            // of 1.
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 && std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 &&
                e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].ByteCount >= 3)
                out.loopsForever = image.ExtensionBlocks[e + 1].Bytes[1] == 0 && image.ExtensionBlocks[e + 1].Bytes[2] == 0;
        }
        const GifImageDesc& d = image.ImageDesc;
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        if (map == nullptr || d.Left + d.Width > screen.width || d.Top + d.Height > screen.height || d.Interlace) {
            ok = false;
            break;
        }
        for (int y = 0; y < d.Height && ok; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                // Tested before the palette range, so a transparent index may lie beyond the
                // colour map.
                if (index == gcb.TransparentColor) continue;
                if (index >= map->ColorCount) {
                    ok = false;
                    break;
                }
                const GifColorType c = map->Colors[index];
                // The raster is packed by the frame's width, the canvas by the screen's. With a
                // frame 4 wide at (2, 1) on a screen 10 wide, x = 3, y = 2 reads index 11 and
                // writes 35.
                screen.pixels[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(screen.width) +
                              static_cast<std::size_t>(d.Left + x)] = {c.Red, c.Green, c.Blue};
            }
        GifFrameShown f;
        // Lent to the callback by move and taken back after it, which spares a copy of the canvas
        // per frame.
        f.picture = std::move(screen);
        f.delay = gcb.DelayTime;
        f.localPalette = d.ColorMap != nullptr;
        f.left = d.Left;
        f.top = d.Top;
        f.width = d.Width;
        f.height = d.Height;
        frame(f);
        screen = std::move(f.picture);
        // Disposal "leave in place" is all a recording uses; anything else is not ours.
        if (gcb.DisposalMode != DISPOSAL_UNSPECIFIED && gcb.DisposalMode != DISPOSE_DO_NOT) ok = false;
    }
    DGifCloseFile(gif, &error);
    if (whole != nullptr) *whole = std::move(out);
    return ok;
}

std::optional<GifRead> readGif(const std::string& path) {
    GifRead out;
    std::vector<GifFrameShown> frames;
    if (!forEachGifFrame(
            path, [&frames](const GifFrameShown& f) { frames.push_back(f); }, &out))
        return std::nullopt;
    // Put in last, because the call above overwrites all of `out` with a GifRead that has no
    // frames.
    out.frames = std::move(frames);
    return out;
}

std::size_t gifFramesReadWhole(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return 0;
    const bool whole = DGifSlurp(gif) == GIF_OK;
    // Read before the close, which frees `gif`.
    const std::size_t frames = whole ? static_cast<std::size_t>(gif->ImageCount) : 0;
    DGifCloseFile(gif, &error);
    return frames;
}

}  // namespace testing_support
