// The recolour filter: mode classes, the gradient table, the three stages.

#include "core/icons/image_processor.h"

#include <QHash>
#include <algorithm>

#include "core/icons/image_processor_engine.h"

namespace tarrowind {

using namespace recolour;

namespace {

// Grey value -> mask value.
// Sheen of the metallic modes: ramp from 165, full from 250.
const ToneLut& sheen_lut_metallic() {
    // Built on the first call and shared afterwards; C++ runs the initialiser of a local static
    // once even when several threads arrive together. The clamp makes the flat ends: 165 gives 0,
    // 200 gives 105, 250 gives 255.
    static const ToneLut lut = [] {
        ToneLut t;
        for (int p = 0; p < 256; ++p) t[p] = static_cast<uint8_t>(std::clamp((p - 165) * 3, 0, 255));
        return t;
    }();
    return lut;
}
// Highlight of the metallic modes: steep ramp from 220, full from 246.
const ToneLut& spec_lut_metallic() {
    // Ten levels per grey step: 221 gives 10, 240 gives 200, and 246 would give 260 and is clamped
    // to 255.
    static const ToneLut lut = [] {
        ToneLut t;
        for (int p = 0; p < 256; ++p) t[p] = static_cast<uint8_t>(std::clamp((p - 220) * 10, 0, 255));
        return t;
    }();
    return lut;
}
// Sheen of the other modes: hard threshold above 220.
const ToneLut& sheen_lut_other() {
    static const ToneLut lut = [] {
        ToneLut t;
        for (int p = 0; p < 256; ++p) t[p] = p > 220 ? 255 : 0;
        return t;
    }();
    return lut;
}

// Python's floor division, for gradient ramps that run downwards.
inline int floor_div(int a, int b) {
    // C++ division rounds towards zero, so the quotient is lowered by one when there is a
    // remainder and the signs differ: -100 / 255 gives 0 and becomes -1.
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// colorize(grey, dark, light) for one channel.
ToneLut gradient_ramp(int dark, int light) {
    ToneLut lut;
    // From 60 to 255, i = 128 gives 60 + 24960 / 255, that is 60 + 97 = 157. Downwards from 200 to
    // 100, i = 1 gives 200 - 1 = 199, where truncation would leave 200.
    for (int i = 0; i < 255; ++i) lut[i] = static_cast<uint8_t>(dark + floor_div(i * (light - dark), 255));
    lut[255] = static_cast<uint8_t>(light);
    return lut;
}

// Stage 1 up to the mode's finishing steps, as a colour per stretched grey value n.
ColourTable recolour_table(ModeClass cls, double intensity, Rgb dark, Rgb light) {
    ColourTable table;
    // Grayscale maps each n to itself and returns early, so the intensity and the gradient have no
    // effect on it.
    if (cls == ModeClass::Grayscale) {
        for (int n = 0; n < 256; ++n) table[n] = {uint8_t(n), uint8_t(n), uint8_t(n)};
        return table;
    }
    const ToneLut ramps[3] = {gradient_ramp(dark.r, light.r), gradient_ramp(dark.g, light.g),
                              gradient_ramp(dark.b, light.b)};
    const bool metallic = cls == ModeClass::Metallic;
    // The class bounds the requested intensity: 0.3 becomes 0.65 for a metallic mode and 0.8
    // becomes 0.05 for plastic; the other classes use it as given.
    double t = intensity;
    if (metallic) t = std::max(intensity, 0.65);
    if (cls == ModeClass::Plastic) t = std::min(intensity, 0.05);
    const float tf = static_cast<float>(t);
    const ToneLut& sheen = metallic ? sheen_lut_metallic() : sheen_lut_other();
    for (int n = 0; n < 256; ++n) {
        const int m = sheen[n];
        const int s = spec_lut_metallic()[n];
        for (int c = 0; c < 3; ++c) {
            const int k = ramps[c][n];
            const int b = blend_value(n, k, tf);
            // The sheen m pulls the blended value b towards the pure gradient colour k: m = 0
            // keeps b, m = 255 gives k. With n = 200 in a metallic mode m is 105, so b = 150 and k
            // = 200 give about 171.
            int r = div255(b * (255 - m) + k * m + 128);
            // The highlight comes last and pulls towards white, so from n = 246 on a metallic
            // colour is white whatever the gradient.
            if (metallic) r = div255(r * (255 - s) + 255 * s + 128);
            table[n][c] = static_cast<uint8_t>(r);
        }
    }
    return table;
}

// Appends behind whatever the list already holds, and so serves both the stage 1 factors, placed
// after the mode's own steps, and the separate list of post adjustments.
void add_enhancements(std::vector<Enhancement>& steps, double contrast, double brightness, double saturation,
                      double sharpness) {
    // In this fixed order; a factor of exactly 1.0 is skipped.
    if (contrast != 1.0) steps.push_back({Enhancement::Kind::Contrast, contrast});
    if (brightness != 1.0) steps.push_back({Enhancement::Kind::Brightness, brightness});
    if (saturation != 1.0) steps.push_back({Enhancement::Kind::Color, saturation});
    if (sharpness != 1.0) steps.push_back({Enhancement::Kind::Sharpness, sharpness});
}

// Stage 1: the recoloured icon with the source's alpha, plus the enhancement steps still to run on it.
TonePicture recolour_stage(const Image& src, const RecolourParams& p, ModeClass cls,
                           std::vector<Enhancement>& steps) {
    // The luminance mask (HSV value): only its histograms over all and over the opaque pixels are kept;
    // the value itself is taken again where the colour table is looked up.
    Histogram all{}, opaque{};
    value_histograms(src, all, opaque);
    const double cutoff = cls == ModeClass::Metallic ? 0.0 : 0.5;
    const ToneLut tone = normalize_tone_lut(opaque, all, cutoff);

    const std::optional<GradientColours> mapped = color_map_entry(p.mode);
    // Each end is chosen on its own: a custom colour, else the mode's, else black or white. Gold
    // with only a custom dark colour keeps its light end of 255, 215, 0.
    const Rgb dark = p.custom_dark.value_or(mapped ? mapped->dark : Rgb{0, 0, 0});
    const Rgb light = p.custom_light.value_or(mapped ? mapped->light : Rgb{255, 255, 255});
    const ColourTable by_n = recolour_table(cls, p.intensity, dark, light);
    ColourTable by_grey;
    // Folds the tone stretch and the colour table into one lookup: if tone[90] is 120, grey 90
    // gets the colour of n = 120.
    for (int v = 0; v < 256; ++v) by_grey[v] = by_n[tone[v]];

    // Each case replaces the content of `steps`, so this has to come before the column's factors
    // are appended; the mode's finishing steps then run first.
    switch (cls) {
        case ModeClass::Metallic:
            steps = {{Enhancement::Kind::Contrast, 1.55},
                     {Enhancement::Kind::Color, 0.72},
                     {Enhancement::Kind::Sharpness, 1.5}};
            break;
        case ModeClass::Plastic:
            steps = {{Enhancement::Kind::Color, 2.8}, {Enhancement::Kind::Contrast, 1.6}};
            break;
        case ModeClass::Matte:
            steps = {{Enhancement::Kind::Color, 0.15}};
            break;
        default:
            steps.clear();
            break;
    }
    // Because of the 1.1 a contrast of 1.0 still adds a contrast step, also for grayscale and
    // standard modes, which have no steps of their own.
    add_enhancements(steps, p.contrast * 1.1, p.brightness, p.saturation, p.sharpness);
    return TonePicture(src, all, by_grey);
}

// Every mode name that is rendered other than ModeClass::Standard or has a built-in gradient (COLOR_MAP),
// matched exactly; any other name is a standard mode without one.
struct ModeRow {
    const char* name;
    ModeClass cls;
    std::optional<GradientColours> gradient;
};

// Returns a pointer into the static table, or null for a name that is not listed. Letter case
// counts: "LT" is found, "lt" is not.
const ModeRow* mode_row(const QString& mode) {
    static const ModeRow MODES[] = {
        {"none", ModeClass::None, std::nullopt},
        {"grayscale", ModeClass::Grayscale, std::nullopt},
        {"gold", ModeClass::Metallic, {{{60, 40, 0}, {255, 215, 0}}}},
        {"silver", ModeClass::Metallic, {{{100, 100, 110}, {220, 220, 230}}}},
        {"steel", ModeClass::Metallic, {{{50, 60, 70}, {200, 210, 220}}}},
        {"copper", ModeClass::Metallic, {{{150, 60, 0}, {255, 120, 60}}}},
        {"bronze", ModeClass::Metallic, {{{180, 100, 20}, {255, 175, 100}}}},
        {"chrome", ModeClass::Metallic, {{{70, 70, 70}, {255, 255, 255}}}},
        {"titanium", ModeClass::Metallic, {{{60, 70, 80}, {220, 230, 240}}}},
        {"platinum", ModeClass::Metallic, {{{80, 80, 100}, {220, 220, 240}}}},
        {"gunmetal", ModeClass::Metallic, {{{40, 50, 50}, {150, 160, 160}}}},
        {"rose_gold", ModeClass::Metallic, {{{120, 60, 60}, {255, 192, 203}}}},
        {"metal_dull", ModeClass::Metallic, {{{30, 35, 40}, {140, 145, 150}}}},
        {"metal_shiny", ModeClass::Metallic, {{{10, 10, 15}, {255, 255, 255}}}},
        {"platinum_luxe", ModeClass::Metallic, {{{163, 168, 163}, {229, 228, 226}}}},
        {"mystic_silver", ModeClass::Metallic, {{{168, 179, 176}, {228, 241, 241}}}},
        {"onyx_obsidian", ModeClass::Metallic, {{{53, 56, 57}, {138, 146, 149}}}},
        {"aged_brass", ModeClass::Metallic, {{{80, 60, 20}, {200, 170, 80}}}},
        {"carbon_fibre", ModeClass::Metallic, {{{15, 15, 20}, {70, 75, 85}}}},
        {"LT", ModeClass::Metallic, {{{20, 50, 20}, {80, 200, 80}}}},
        {"MT", ModeClass::Metallic, {{{43, 40, 3}, {173, 161, 13}}}},
        {"HT", ModeClass::Metallic, {{{48, 21, 21}, {194, 83, 84}}}},
        {"TD", ModeClass::Metallic, {{{18, 26, 59}, {73, 104, 236}}}},
        {"SPG", ModeClass::Metallic, {{{44, 25, 59}, {176, 101, 236}}}},
        {"wheeled", ModeClass::Metallic, {{{20, 60, 40}, {100, 220, 140}}}},
        {"collector", ModeClass::Metallic, {{{50, 30, 70}, {200, 150, 220}}}},
        {"camouflage", ModeClass::Standard, {{{40, 50, 20}, {140, 160, 80}}}},
        {"rose_gold_dream", ModeClass::Standard, {{{183, 110, 121}, {247, 211, 211}}}},
        {"iridescent_fantasy", ModeClass::Standard, {{{167, 198, 237}, {232, 244, 252}}}},
        {"emerald_shine", ModeClass::Standard, {{{80, 200, 120}, {178, 242, 199}}}},
        {"amethyst_aura", ModeClass::Standard, {{{153, 102, 204}, {221, 170, 255}}}},
        {"ruby_radiance", ModeClass::Standard, {{{155, 17, 30}, {248, 154, 158}}}},
        {"sapphire_sparkle", ModeClass::Standard, {{{15, 82, 186}, {123, 198, 232}}}},
        {"deep_space", ModeClass::Standard, {{{28, 28, 28}, {160, 160, 160}}}},
        {"plastic", ModeClass::Plastic, {{{20, 30, 60}, {180, 200, 255}}}},
        {"stone", ModeClass::Matte, {{{50, 50, 50}, {200, 200, 200}}}},
        {"concrete", ModeClass::Matte, {{{60, 58, 55}, {190, 185, 178}}}},
        {"rust", ModeClass::Standard, {{{100, 35, 10}, {210, 100, 50}}}},
    };
    static const QHash<QString, const ModeRow*> by_name = [] {
        QHash<QString, const ModeRow*> index;
        // The index stores row addresses, which stay valid because MODES is a static array.
        for (const ModeRow& row : MODES) index.insert(QString::fromLatin1(row.name), &row);
        return index;
    }();
    return by_name.value(mode, nullptr);
}

}  // namespace

ModeClass mode_class(const QString& mode) {
    const ModeRow* row = mode_row(mode);
    return row ? row->cls : ModeClass::Standard;
}

std::optional<GradientColours> color_map_entry(const QString& mode) {
    const ModeRow* row = mode_row(mode);
    // Absent both for an unknown name and for a listed mode without a gradient, such as "none".
    return row ? row->gradient : std::nullopt;
}

namespace {

// The three stages; `layer` is the background already scaled and rotated, or null.
Image run_filter(const Image& img, const RecolourParams& params, const Image* layer,
                 const BackgroundPlacement& placement) {
    if (img.is_null()) return img;
    const ModeClass cls = mode_class(params.mode);
    std::vector<Enhancement> post;
    if (cls != ModeClass::None)
        add_enhancements(post, params.adj_contrast, params.adj_brightness, params.adj_saturation,
                         params.adj_sharpness);

    // This mode ignores the factors altogether; only the background, if there is one, is combined
    // with a copy of the picture.
    if (cls == ModeClass::None) {
        Image out = img;
        if (layer) compose_over_background(out, *layer, placement.x_offset, placement.y_offset);
        return out;
    }

    std::vector<Enhancement> steps;
    TonePicture picture = recolour_stage(img, params, cls, steps);
    if (!layer) {
        // Without a background the post adjustments continue on the same picture.
        steps.insert(steps.end(), post.begin(), post.end());
        picture.apply(steps);
        return picture.take();
    }
    // With a background the two lists must run apart: the stage 1 steps change the icon alone,
    // while the post adjustments run after compositing and so change the background as well.
    picture.apply(steps);
    Image icon = picture.take();
    compose_over_background(icon, *layer, placement.x_offset, placement.y_offset);
    // A new picture is needed because the composited pixels are no longer those `picture` was
    // built from.
    TonePicture composed(std::move(icon));
    composed.apply(post);
    return composed.take();
}

}  // namespace

Image apply_filter(const Image& img, const RecolourParams& params, const Image* bg_img,
                   const BackgroundPlacement& placement) {
    // Scaling and rotation are requested here on each call; the offsets are applied later, when
    // compositing.
    const std::shared_ptr<const Image> layer =
        bg_img ? prepare_background(*bg_img, placement.scale, placement.rotate) : nullptr;
    return run_filter(img, params, layer.get(), placement);
}

Image apply_filter(const Image& img, const RecolourParams& params, const BackgroundPtr& bg_img,
                   const BackgroundPlacement& placement) {
    // Gets the layer through cached_background_layer instead of preparing it directly. The local
    // shared pointer keeps the layer alive while run_filter uses the raw pointer.
    const std::shared_ptr<const Image> layer =
        bg_img ? cached_background_layer(bg_img, placement.scale, placement.rotate) : nullptr;
    return run_filter(img, params, layer.get(), placement);
}

}  // namespace tarrowind
