#pragma once
// The raster types every pixel algorithm works on: 8-bit RGBA with straight alpha and a single-channel
// grey plane, both with a top-left origin and tightly packed rows.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace tarrowind {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// An (R, G, B) colour with components 0..255, as image code and JSON use it.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Leaves the elements of a vector uninitialised when it grows without a value, so a picture that is about
// to be written whole is not cleared first.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});
    // A picture whose bytes are not set: for code that writes every byte before reading any.
    static Image uninitialised(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    bool is_null() const { return w_ == 0 || h_ == 0; }

    // RGBA bytes, row after row, 4 * width bytes per row.
    uint8_t* data() { return px_.data(); }
    const uint8_t* data() const { return px_.data(); }
    uint8_t* row(int y) { return px_.data() + static_cast<size_t>(y) * w_ * 4; }
    const uint8_t* row(int y) const { return px_.data() + static_cast<size_t>(y) * w_ * 4; }
    size_t byte_size() const { return px_.size(); }

    Rgba pixel(int x, int y) const {
        const uint8_t* p = row(y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    void set_pixel(int x, int y, Rgba c) {
        uint8_t* p = row(y) + x * 4;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void fill(Rgba c);

    friend bool operator==(const Image&, const Image&) = default;

  private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> px_;
};

class GreyImage {
  public:
    GreyImage() = default;
    GreyImage(int width, int height, uint8_t fill = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    bool is_null() const { return w_ == 0 || h_ == 0; }

    uint8_t* data() { return px_.data(); }
    const uint8_t* data() const { return px_.data(); }
    uint8_t* row(int y) { return px_.data() + static_cast<size_t>(y) * w_; }
    const uint8_t* row(int y) const { return px_.data() + static_cast<size_t>(y) * w_; }
    size_t byte_size() const { return px_.size(); }

    uint8_t pixel(int x, int y) const { return row(y)[x]; }
    void set_pixel(int x, int y, uint8_t v) { row(y)[x] = v; }

    friend bool operator==(const GreyImage&, const GreyImage&) = default;

  private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

}  // namespace tarrowind
