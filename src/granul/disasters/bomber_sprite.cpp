// The bomber's picture, drawn here in code: a side view of a twin-propeller plane in olive
// paint, built from a few filled shapes, shaded from above and outlined in dark.
#include "granul/disasters/bomber_sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "granul/disasters/disasters.h"

namespace {

struct Rgb {
  int r, g, b;
};

constexpr Rgb OLIVE{106, 122, 74};
constexpr Rgb OLIVE_DARK{70, 82, 48};
constexpr Rgb OLIVE_LIGHT{146, 162, 104};
constexpr Rgb STEEL{64, 68, 74};
constexpr Rgb GLASS{150, 210, 240};
constexpr Rgb GLASS_SHINE{230, 248, 255};
constexpr Rgb OUTLINE{24, 26, 22};
constexpr Rgb MARK_WHITE{236, 236, 226};
constexpr Rgb MARK_RED{196, 40, 36};

class Sprite {
 public:
  explicit Sprite(int side) : img_(side, side), side_(side) {}

  // Shapes are given in units of the picture's side (0-1), so any size draws the same plane.
  void fill(const std::function<bool(double, double)>& inside, const std::function<Rgb(double, double)>& paint,
            int alpha = 255) {
    for (int py = 0; py < side_; ++py)
      for (int px = 0; px < side_; ++px) {
        const double u = (px + 0.5) / side_, v = (py + 0.5) / side_;
        if (!inside(u, v)) continue;
        const Rgb c = paint(u, v);
        std::uint8_t* p = img_.at(px, py);
        const double a = alpha / 255.0, keep = 1.0 - a;
        p[0] = static_cast<std::uint8_t>(std::lround(c.r * a + p[0] * keep));
        p[1] = static_cast<std::uint8_t>(std::lround(c.g * a + p[1] * keep));
        p[2] = static_cast<std::uint8_t>(std::lround(c.b * a + p[2] * keep));
        p[3] = static_cast<std::uint8_t>(std::max<int>(p[3], alpha));
      }
  }
  void fill(const std::function<bool(double, double)>& inside, Rgb c, int alpha = 255) {
    fill(
        inside, [c](double, double) { return c; }, alpha);
  }

  // A one-pixel dark rim around everything drawn so far.
  void outline() {
    engine::Image out = img_;
    for (int py = 0; py < side_; ++py)
      for (int px = 0; px < side_; ++px) {
        if (img_.at(px, py)[3] != 0) continue;
        bool edge = false;
        for (int dy = -1; dy <= 1 && !edge; ++dy)
          for (int dx = -1; dx <= 1 && !edge; ++dx) {
            const int nx = px + dx, ny = py + dy;
            edge = nx >= 0 && ny >= 0 && nx < side_ && ny < side_ && img_.at(nx, ny)[3] == 255;
          }
        if (!edge) continue;
        std::uint8_t* p = out.at(px, py);
        p[0] = OUTLINE.r, p[1] = OUTLINE.g, p[2] = OUTLINE.b, p[3] = 255;
      }
    img_ = std::move(out);
  }

  engine::Image take() { return std::move(img_); }

 private:
  engine::Image img_;
  int side_;
};

bool in_ellipse(double u, double v, double cx, double cy, double rx, double ry) {
  const double a = (u - cx) / rx, b = (v - cy) / ry;
  return a * a + b * b <= 1.0;
}

// Lighter on top, darker underneath, as if lit from the sky.
Rgb shaded(double v, double top, double bottom) {
  const double t = std::clamp((v - top) / std::max(1e-6, bottom - top), 0.0, 1.0);
  if (t < 0.3) return OLIVE_LIGHT;
  if (t < 0.75) return OLIVE;
  return OLIVE_DARK;
}

}  // namespace

engine::Image draw_bomber_sprite(int side) {
  Sprite s(std::max(8, side));
  // Tail fin, swept back, and the tailplane.
  s.fill(
      [](double u, double v) {
        if (v < 0.3 || v > 0.5) return false;
        return u >= 0.08 + (v - 0.3) * 0.1 && u <= 0.16 + (v - 0.3) * 0.5;
      },
      [](double, double v) { return shaded(v, 0.3, 0.5); });
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.17, 0.52, 0.11, 0.025); }, OLIVE_DARK);
  // Fuselage: a long body, round at the nose, narrowing and rising towards the tail.
  s.fill(
      [](double u, double v) {
        if (u < 0.1 || u > 0.9) return false;
        const double t = (u - 0.1) / 0.8;  // 0 at the tail, 1 at the nose
        const double half = 0.03 + 0.07 * std::sqrt(std::min(1.0, t * 1.6)) *
                                       (t > 0.85 ? std::sqrt(std::max(0.0, (1.0 - t) / 0.15)) : 1.0);
        const double centre = 0.52 - 0.03 * (1.0 - std::min(1.0, t * 2.0));
        return std::abs(v - centre) <= half;
      },
      [](double, double v) { return shaded(v, 0.44, 0.6); });
  // Cockpit glass near the nose, with a glint.
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.76, 0.455, 0.07, 0.035) && v < 0.475; }, GLASS);
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.745, 0.445, 0.025, 0.01); }, GLASS_SHINE);
  // Side windows along the body.
  for (int i = 0; i < 4; ++i) {
    const double cx = 0.38 + i * 0.06;
    s.fill([cx](double u, double v) { return in_ellipse(u, v, cx, 0.5, 0.012, 0.012); }, GLASS);
  }
  // Wing seen edge on, with an engine under it and its spinning propeller.
  s.fill([](double u, double v) { return u > 0.36 && u < 0.66 && v > 0.55 && v < 0.58 + (u - 0.36) * 0.05; },
         OLIVE_DARK);
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.6, 0.6, 0.075, 0.032); },
         [](double, double v) { return shaded(v, 0.57, 0.63); });
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.68, 0.6, 0.008, 0.012); }, STEEL);
  // Bomb-bay doors under the belly.
  s.fill([](double u, double v) { return u > 0.34 && u < 0.54 && v > 0.6 && v < 0.615; }, STEEL);
  // A round mark on the side: white ring, red centre.
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.27, 0.51, 0.035, 0.035); }, MARK_WHITE);
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.27, 0.51, 0.018, 0.018); }, MARK_RED);
  s.outline();
  // Propeller blur at the nose and on the engine, seen through.
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.915, 0.5, 0.012, 0.14); }, STEEL, 110);
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.915, 0.5, 0.012, 0.015); }, STEEL);
  s.fill([](double u, double v) { return in_ellipse(u, v, 0.69, 0.6, 0.008, 0.09); }, STEEL, 90);
  return s.take();
}

void Disasters::_load_bomber_sprite(engine::Canvas& canvas) {
  canvas_ = &canvas;
  if (bomber_.bomber_sprite) return;
  engine::Image img = draw_bomber_sprite(64);
  bomber_.bomber_sprite = canvas.create_texture(img.width, img.height, engine::TextureFormat::RGBA8);
  if (!bomber_.bomber_sprite) {
    engine::log_line("bomber: no texture for the plane; it flies unseen");
    return;
  }
  bomber_.bomber_sprite->upload(img.pixels);
}

void Disasters::_draw_bomber(engine::Canvas& canvas, float g) const {
  const BomberState& b = bomber_;
  if (b.bombardero_intensity <= 0 || !b.bomber_sprite) return;
  const float w = static_cast<float>(b.bomber_sprite->width()), h = static_cast<float>(b.bomber_sprite->height());
  const engine::Rect src = b.bombardero_dir < 0 ? engine::Rect{w, 0.0f, -w, h} : engine::Rect{0.0f, 0.0f, w, h};
  const float side = 32.0f * g;
  canvas.image(*b.bomber_sprite, src, {b.bombardero_x * g - side / 2, b.bombardero_y * g - side / 2, side, side});
}
