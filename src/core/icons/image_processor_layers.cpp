// The background stage of the recolour filter: preparing the layer (scale, rotation) and composing.

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

#include "core/icons/image_processor_engine.h"
#include "core/image/image_ops.h"

namespace tarrowind::recolour {

// Sizes and angle are checked first, so a picture is built only when something changes. Resizing
// comes before rotation, so the turn happens in a frame of the new size.
std::shared_ptr<const Image> prepare_background(const Image& bg, double scale, double rotate) {
    const int new_w = static_cast<int>(std::nearbyint(bg.width() * scale));  // halves to even
    const int new_h = static_cast<int>(std::nearbyint(bg.height() * scale));
    if (new_w <= 0 || new_h <= 0) return nullptr;
    const bool resized = new_w != bg.width() || new_h != bg.height();
    // Whole turns such as 360 or -720 leave a remainder of 0 and count as unrotated.
    const bool rotated = std::fmod(rotate, 360.0) != 0.0;
    // The pointer shares no ownership, so the caller must keep `bg` alive while using it.
    if (!resized && !rotated) return std::shared_ptr<const Image>(std::shared_ptr<const Image>(), &bg);
    Image layer = resized ? resize_lanczos(bg, new_w, new_h) : bg;
    if (rotated) layer = tarrowind::rotate(layer, rotate);
    return std::make_shared<const Image>(std::move(layer));
}

std::shared_ptr<const Image> cached_background_layer(const std::shared_ptr<const Image>& bg, double scale,
                                                     double rotate) {
    struct Entry {
        std::weak_ptr<const Image> source;  // keeps the identity without keeping the picture alive
        double scale, rotate;
        std::shared_ptr<const Image> layer;
    };
    constexpr size_t CAPACITY = 8;
    static std::mutex lock;
    static std::list<Entry> entries;  // most recently used first

    // Comparing owners both ways tests for the same control block, so a new picture at a reused
    // address does not match an old entry.
    const auto same_source = [&bg](const Entry& e) {
        return !e.source.expired() && !e.source.owner_before(bg) && !bg.owner_before(e.source);
    };
    {
        std::lock_guard guard(lock);
        // Layers of vanished backgrounds are released here, on the next call, not when the
        // background dies.
        entries.remove_if([](const Entry& e) { return e.source.expired(); });
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (same_source(*it) && it->scale == scale && it->rotate == rotate) {
                entries.splice(entries.begin(), entries, it);
                return entries.front().layer;
            }
        }
    }
    // The slow work runs outside the lock so other threads can use the cache meanwhile; two that
    // miss the same key together each add an entry.
    std::shared_ptr<const Image> layer = prepare_background(*bg, scale, rotate);
    // An unchanged background comes back as `bg` itself, which does own the picture, and neither
    // it nor a null result takes a cache slot.
    if (!layer || layer.get() == bg.get()) return layer ? bg : nullptr;
    std::lock_guard guard(lock);
    entries.push_front({bg, scale, rotate, layer});
    if (entries.size() > CAPACITY) entries.pop_back();
    return layer;
}

void compose_over_background(Image& icon, const Image& layer, double x_offset, double y_offset) {
    const int w = icon.width(), h = icon.height();
    // A layer wider than the icon gives a negative start: widths 80 and 100 with no offset give
    // -10.
    const int px = static_cast<int>(std::nearbyint((w - layer.width()) / 2.0 + x_offset));  // halves to even
    const int py = static_cast<int>(std::nearbyint((h - layer.height()) / 2.0 + y_offset));
    // Clamping keeps x - px inside the layer's row: with px -10 and width 100, columns 0 to 79
    // read layer columns 10 to 89.
    const int x0 = std::clamp(px, 0, w), x1 = std::clamp(px + layer.width(), 0, w);
    // Mixing by 255 keeps a value and mixing by 0 takes the other one exactly, so only partly
    // transparent pixels need the arithmetic; icons are mostly fully opaque or fully clear.
    for (int y = 0; y < h; ++y) {
        uint8_t* o = icon.row(y);
        const int by = y - py;
        const bool bg_row = by >= 0 && by < layer.height();
        const uint8_t* b = bg_row ? layer.row(by) : nullptr;
        for (int x = 0; x < w; ++x, o += 4) {
            const int m = o[3];
            if (m == 255) continue;
            uint8_t under[4] = {0, 0, 0, 0};
            if (bg_row && x >= x0 && x < x1) {
                // The layer is first mixed onto a clear canvas, which scales its alpha too: 128
                // becomes 64.
                const uint8_t* s = b + static_cast<ptrdiff_t>(x - px) * 4;
                const int sm = s[3];
                if (sm == 255)
                    std::copy(s, s + 4, under);
                else if (sm != 0)
                    for (int c = 0; c < 4; ++c) under[c] = div255(s[c] * sm + 128);
            }
            if (m == 0)
                std::copy(under, under + 4, o);
            else
                for (int c = 0; c < 4; ++c) o[c] = div255(under[c] * (255 - m) + o[c] * m + 128);
        }
    }
}

}  // namespace tarrowind::recolour
