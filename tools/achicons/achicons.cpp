// Draws the 22 achievement icons (128 x 128 RGBA PNG) into the folder given on the command
// line: a gold-rimmed medallion in the achievement's colour with a pictogram of flat shapes.
// Every pixel is sampled 4 x 4 times, so edges come out smooth.
//
//   achicons <folder>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/gfx/image.h"

namespace {

// Shapes are given in pixels of this square, with y growing downwards and the centre at (64, 64).
constexpr int SIZE = 128;
// Gives 16 samples per pixel, so an edge pixel is covered in steps of 1/16.
constexpr int SUB = 4;  // samples per pixel along each axis
constexpr double PI = 3.14159265358979323846;

// Channels run from 0 to 1 and the colour is not multiplied by its alpha, which is why fill
// divides by the resulting alpha.
struct Col {
  double r, g, b, a = 1.0;
};
// Takes 0xRRGGBB, with the opacity apart: 0xD4AF37 gives 212, 175 and 55, each divided by 255.
constexpr Col rgb(int hex, double a = 1.0) {
  return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, a};
}

using Inside = std::function<bool(double, double)>;
struct P {
  double x, y;
};

// Holds the picture as doubles while shapes are laid over each other, so rounding to bytes happens
// once, in image(). Later fills cover earlier ones, so the order of the calls is part of each
// drawing.
class Canvas {
 public:
  // Paints colour c over every part of the icon where the shape holds (source-over).
  void fill(const Inside& inside, Col c) {
    // Visits the whole icon whatever the size of the shape: 128 x 128 x 16 makes 262,144 calls of
    // `inside` per fill.
    for (int y = 0; y < SIZE; ++y)
      for (int x = 0; x < SIZE; ++x) {
        int hits = 0;
        // Samples sit at the centres of the 4 x 4 sub-squares, at 0.125, 0.375, 0.625 and 0.875 of
        // the pixel.
        for (int sy = 0; sy < SUB; ++sy)
          for (int sx = 0; sx < SUB; ++sx) hits += inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB);
        if (!hits) continue;
        // Coverage acts as extra transparency: a colour of alpha 0.5 that hits 8 of 16 samples is
        // laid on with 0.25.
        const double a = c.a * hits / (SUB * SUB);
        Col& d = px_[static_cast<std::size_t>(y) * SIZE + x];
        // The new paint hides part of what lies below: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        const double out_a = a + d.a * (1 - a);
        // A fully transparent colour on an empty pixel would otherwise divide zero by zero below.
        if (out_a <= 0) continue;
        // Each colour is weighted by the share of it that shows, then divided by the total:
        // half-opaque white over solid black gives 0.5.
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out_a;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out_a;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out_a;
        d.a = out_a;
      }
  }
  engine::Image image() const {
    engine::Image img(SIZE, SIZE);
    for (int i = 0; i < SIZE * SIZE; ++i) {
      const Col& c = px_[static_cast<std::size_t>(i)];
      auto byte = [](double v) {
        // Clamped before scaling, so a small rounding error cannot wrap round in the byte; 0.5
        // becomes 128.
        return static_cast<std::uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255));
      };
      // Four bytes per pixel in the order red, green, blue, alpha, row after row without gaps.
      std::uint8_t* p = img.pixels.data() + static_cast<std::size_t>(i) * 4;
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a);
    }
    return img;
  }

 private:
  // Starts fully transparent, so the corners outside the medallion stay see-through.
  std::vector<Col> px_ = std::vector<Col>(SIZE * SIZE, Col{0, 0, 0, 0});
};

// ---- shapes ----

Inside disc(double cx, double cy, double r) {
  // Captures by value, because the returned function is used after the arguments are gone.
  // Comparing squares avoids a square root.
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Inside ring(double cx, double cy, double r0, double r1) {
  return [=](double x, double y) {
    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= r0 * r0 && d <= r1 * r1;
  };
}
Inside ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; };
}
Inside rect(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
Inside rounded(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // Finds the nearest point of the rectangle shrunk by r, so the distance only matters in the
    // corners. In a 15 x 15 tile with r = 3, the point (1, 1) goes to (3, 3) and is inside, as 8
    // <= 9. r must not exceed half the shorter side.
    const double cx = std::fmin(std::fmax(x, x0 + r), x1 - r), cy = std::fmin(std::fmax(y, y0 + r), y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}
// A thick line with round ends.
Inside stroke(double ax, double ay, double bx, double by, double width) {
  return [=](double x, double y) {
    const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    // t is the place along the line nearest to the point, 0 at a and 1 at b. A line of no length
    // uses t = 0 and becomes a dot.
    double t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0;
    // Holding t within the line is what makes the ends round: beyond an end, the distance is
    // measured from the end point.
    t = std::fmin(1, std::fmax(0, t));
    const double dx = x - (ax + t * vx), dy = y - (ay + t * vy);
    // `width` is the full thickness, so the limit is half of it, squared.
    return dx * dx + dy * dy <= width * width / 4;
  };
}
Inside polygon(std::vector<P> pts) {
  return [pts = std::move(pts)](double x, double y) {
    // Flips for each edge crossed by a ray going right from the point; an odd number means inside.
    // A level edge fails the first test, so the division never meets a zero height.
    bool in = false;
    // j trails i and starts at the last point, which closes the outline without repeating the
    // first one.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        in = !in;
    return in;
  };
}
std::vector<P> star_points(double cx, double cy, double r_out, double r_in, int n, double turn = 0) {
  std::vector<P> pts;
  for (int k = 0; k < 2 * n; ++k) {
    // Outer and inner points alternate, starting straight up because y grows downwards. With n = 5
    // the step is 36 degrees: k = 0 is the top tip and k = 1 the first notch. `turn` is in
    // radians.
    const double a = turn + PI * k / n - PI / 2, r = k % 2 ? r_in : r_out;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return pts;
}
Inside star(double cx, double cy, double r_out, double r_in, int n, double turn = 0) {
  return polygon(star_points(cx, cy, r_out, r_in, n, turn));
}
Inside minus(Inside a, Inside b) {
  // Keeps its own copies of both shapes, so a caller may go on using the ones it passed.
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}
Inside clip(Inside a, Inside b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}
// (x, y) is near the middle of the top edge and k scales the shape, which is 48 * k tall. At y =
// 34 with k = 1.2 the tip lands at 91.6.
Inside bolt(double x, double y, double k) {
  return polygon({{x + 4 * k, y},
                  {x - 10 * k, y + 26 * k},
                  {x - 1 * k, y + 26 * k},
                  {x - 6 * k, y + 48 * k},
                  {x + 12 * k, y + 18 * k},
                  {x + 3 * k, y + 18 * k},
                  {x + 10 * k, y}});
}
Inside drop(double cx, double cy, double r) {
  // (cx, cy) is the centre of the round part and the tip stands 2.1 * r above it. Both shapes are
  // built again for each sample, the polygon only where the disc misses.
  return [=](double x, double y) {
    return disc(cx, cy, r)(x, y) ||
           polygon({{cx - r * 0.92, cy - r * 0.4}, {cx, cy - r * 2.1}, {cx + r * 0.92, cy - r * 0.4}})(x, y);
  };
}

// ---- the medallion every icon stands on ----

constexpr Col GOLD = rgb(0xD4AF37);
constexpr Col GOLD_LIGHT = rgb(0xFFE38A);
constexpr Col WHITE = rgb(0xFFFFFF);
constexpr Col INK = rgb(0x1B1B22);

// Each picture calls this first, since its opaque discs would cover anything drawn before. The
// discs shrink from 62 to 52, and each leaves a rim of the one below.
void medallion(Canvas& c, Col inner, Col outer) {
  c.fill(disc(64, 64, 62), rgb(0x6E5410));
  c.fill(disc(64, 64, 60), GOLD);
  c.fill(ring(64, 64, 52, 56), GOLD_LIGHT);
  c.fill(disc(64, 64, 52), outer);
  // Set up and to the left for a lit look. Its centre is 10 from the middle, so it reaches 50 at
  // most and stays within the face of radius 52.
  c.fill(disc(58, 56, 40), inner);
  c.fill(clip(disc(64, 64, 52), ellipse(64, 30, 44, 20)), rgb(0xFFFFFF, 0.12));
}

// One pixel smaller than the face, so scenery clipped to it stays off the golden rim.
Inside body() { return disc(64, 64, 51); }

// ---- the 22 pictures ----

void massive_fight(Canvas& c) {
  medallion(c, rgb(0xC0392B), rgb(0x7B1E16));
  // `side` mirrors one sword into two: the blades run from x = 34 to 92 and from 94 to 36, and
  // cross near (64, 62), where the star is drawn last.
  for (int side : {-1, 1}) {
    const double x0 = 64 - side * 30, x1 = 64 + side * 28;
    c.fill(stroke(x0, 96, x1, 30, 8), rgb(0xE8E8F0));                 // blade
    c.fill(stroke(x0 + side * 10, 80, x0 + side * 22, 92, 7), GOLD);  // guard
    c.fill(stroke(x0, 96, x0 - side * 6, 104, 7), rgb(0x5A3A1A));     // grip
  }
  c.fill(star(64, 62, 10, 4, 4, PI / 4), WHITE);
}

void electrifying(Canvas& c) {
  medallion(c, rgb(0x2E86DE), rgb(0x153E75));
  c.fill(drop(60, 76, 24), rgb(0x7FC8FF));
  c.fill(ellipse(52, 78, 6, 9), rgb(0xFFFFFF, 0.5));
  c.fill(bolt(70, 34, 1.2), rgb(0xFFE000));
}

void miner_plan(Canvas& c) {
  medallion(c, rgb(0x8D6E63), rgb(0x4E342E));
  c.fill(rect(20, 88, 108, 112), rgb(0x3E2723));
  c.fill(stroke(42, 98, 84, 40, 8), rgb(0xA1887F));                           // handle
  // Cutting away everything below the ring's own centre, y = 58, leaves the upper arc.
  c.fill(minus(ring(84, 58, 20, 28), rect(0, 58, 128, 128)), rgb(0xB0BEC5));  // pick head
  c.fill(disc(84, 40, 6), rgb(0x78909C));
  c.fill(rect(60, 100, 72, 108), rgb(0xE53935));  // the charge under the enemy
  c.fill(stroke(66, 100, 70, 92, 2), rgb(0xFFCC80));
}

void god(Canvas& c) {
  medallion(c, rgb(0x7E57C2), rgb(0x311B92));
  const int colours[9] = {0xE6C229, 0x3FA7F5, 0xFF5722, 0x795548, 0x9E9E9E, 0xFF3D00, 0x8BC34A, 0x6D4C41, 0xB3E5FC};
  for (int k = 0; k < 9; ++k) {
    // Tiles of 15 at steps of 18 leave gaps of 3; k % 3 picks the column and k / 3 the row.
    const double x = 38 + (k % 3) * 18, y = 40 + (k / 3) * 18;
    c.fill(rounded(x, y, x + 15, y + 15, 3), rgb(colours[k]));
  }
  c.fill(star(64, 24, 10, 4, 5), GOLD_LIGHT);
}

void mad_scientist(Canvas& c) {
  medallion(c, rgb(0x26A69A), rgb(0x004D40));
  auto flask = polygon({{56, 30}, {72, 30}, {72, 54}, {92, 94}, {36, 94}, {56, 54}});
  c.fill(flask, rgb(0xE0F2F1, 0.9));
  // Clipping the flask's own outline makes the liquid follow the glass walls from y = 68 down.
  c.fill(clip(flask, rect(0, 68, 128, 128)), rgb(0x76FF03));
  c.fill(rect(52, 26, 76, 32), rgb(0xB2DFDB));
  for (auto [x, y, r] : {std::tuple{58.0, 80.0, 4.0}, {70.0, 86.0, 3.0}, {66.0, 74.0, 2.5}})
    c.fill(disc(x, y, r), rgb(0xCCFF90));
  c.fill(disc(80, 22, 5), rgb(0xCCFF90, 0.8));
  c.fill(disc(88, 14, 3), rgb(0xCCFF90, 0.6));
}

void paint(Canvas& c) {
  medallion(c, rgb(0xF48FB1), rgb(0x880E4F));
  // The thumb hole is cut out rather than painted, so the medallion shows through it.
  c.fill(minus(ellipse(60, 68, 34, 28), disc(70, 82, 7)), rgb(0xFFF3E0));
  const int dots[4] = {0xE53935, 0x1E88E5, 0x43A047, 0xFDD835};
  for (int k = 0; k < 4; ++k) c.fill(disc(42 + k * 10.0, 56 + (k % 2) * 6.0, 5.5), rgb(dots[k]));
  c.fill(stroke(78, 52, 100, 26, 6), rgb(0x8D6E63));
  c.fill(stroke(74, 57, 80, 50, 8), rgb(0x8E24AA));
}

// (x, y) is the centre of the head. The stem ends flush with the head's right edge, 9 * k away,
// and rises 36 * k above the centre.
void note(Canvas& c, double x, double y, double k, Col col) {
  c.fill(ellipse(x, y, 9 * k, 7 * k), col);
  c.fill(rect(x + 6 * k, y - 36 * k, x + 9 * k, y), col);
}

void party_rock(Canvas& c) {
  medallion(c, rgb(0xEC407A), rgb(0x4A148C));
  c.fill(disc(64, 40, 16), rgb(0xCFD8DC));
  for (int k = 0; k < 6; ++k)
    c.fill(rect(50 + (k % 3) * 9.0, 30 + (k / 3) * 10.0, 56 + (k % 3) * 9.0, 36 + (k / 3) * 10.0), rgb(0x90A4AE));
  c.fill(rect(63, 14, 65, 24), rgb(0xCFD8DC));
  for (int k = 0; k < 3; ++k) {
    const double x = 40 + k * 24.0;
    c.fill(disc(x, 72, 6), rgb(0xFFE0B2));                         // head
    c.fill(stroke(x, 78, x, 94, 6), rgb(0xFFE0B2));                // body
    // The arms change with k so the dancers differ: the left hand goes up from 74 to 70 while the
    // right goes down from 72 to 76.
    c.fill(stroke(x, 82, x - 9, 74 - k * 2.0, 4), rgb(0xFFE0B2));  // arms up
    c.fill(stroke(x, 82, x + 9, 72 + k * 2.0, 4), rgb(0xFFE0B2));
  }
}

void wind_master(Canvas& c) {
  medallion(c, rgb(0x81D4FA), rgb(0x01579B));
  const Col colours[4] = {rgb(0xECEFF1), rgb(0xFF7043), rgb(0x9CCC65), rgb(0xFFEE58)};
  for (int k = 0; k < 6; ++k) {
    // Going down, each band is 5 narrower in radius, from 34 to 9. It sways 4 to either side and
    // drifts right by 1.5 per step.
    const double y = 32 + k * 11.0, w = 34 - k * 5.0, x = 64 + (k % 2 ? 4 : -4) + k * 1.5;
    c.fill(ellipse(x, y, w, 5), colours[k % 4]);
  }
  c.fill(ellipse(74, 98, 5, 3), rgb(0xECEFF1));
}

void compositor(Canvas& c) {
  medallion(c, rgb(0xAB47BC), rgb(0x38006B));
  for (int k = 0; k < 5; ++k) c.fill(rect(26, 40 + k * 10.0, 102, 41.5 + k * 10.0), rgb(0xE1BEE7, 0.7));
  note(c, 46, 84, 1.0, WHITE);
  note(c, 80, 76, 1.0, WHITE);
  // The beam joins the stem tops, which the two calls above put at (52, 48) and (86, 40). Moving a
  // note means moving these corners too.
  c.fill(polygon({{52, 48}, {86, 40}, {86, 46}, {52, 54}}), WHITE);
}

void tsunami_master(Canvas& c) {
  medallion(c, rgb(0x4FC3F7), rgb(0x0D47A1));
  const Col bands[4] = {rgb(0x1E88E5), rgb(0x4E342E), rgb(0xFF5722), rgb(0x76FF03)};
  // The radii grow from 19 to 40 as k falls, around one centre. The widest band is painted last,
  // and the smaller ones show through its hole.
  for (int k = 3; k >= 0; --k) {
    const double r = 40 - k * 7.0;
    c.fill(clip(body(), minus(disc(74, 80, r), disc(88, 66, r * 0.55))), bands[k]);
  }
  c.fill(clip(body(), rect(0, 96, 128, 128)), rgb(0x1565C0));
  c.fill(clip(body(), ellipse(40, 96, 30, 6)), rgb(0x90CAF9));
}

void retro_time(Canvas& c) {
  medallion(c, rgb(0x5C6BC0), rgb(0x1A237E));
  c.fill(rounded(24, 48, 104, 86, 16), rgb(0x424242));
  c.fill(rect(34, 63, 52, 69), WHITE);
  c.fill(rect(40, 57, 46, 75), WHITE);
  c.fill(disc(84, 60, 5), rgb(0xE53935));
  c.fill(disc(94, 70, 5), rgb(0xFDD835));
  c.fill(disc(74, 70, 5), rgb(0x43A047));
  c.fill(rect(56, 74, 72, 78), rgb(0x9E9E9E));
}

void good_night(Canvas& c) {
  medallion(c, rgb(0x283593), rgb(0x0B0F3A));
  // The second disc, shifted up and to the right, bites out of the first and leaves a crescent.
  c.fill(minus(disc(58, 62, 28), disc(72, 54, 24)), rgb(0xFFF59D));
  for (auto [x, y, r] : {std::tuple{84.0, 36.0, 6.0}, {92.0, 62.0, 4.0}, {40.0, 30.0, 3.5}, {74.0, 88.0, 3.0}})
    c.fill(star(x, y, r, r * 0.4, 4), WHITE);
  // A single outline of eight points draws a Z, with level bars 3 pixels thick.
  c.fill(polygon({{80, 80}, {94, 80}, {82, 92}, {94, 92}, {94, 95}, {78, 95}, {90, 83}, {80, 83}}), rgb(0xE8EAF6));
}

void volcano(Canvas& c) {
  medallion(c, rgb(0xFF8A65), rgb(0x4E1A0A));
  c.fill(clip(body(), polygon({{14, 110}, {52, 50}, {76, 50}, {114, 110}})), rgb(0x5D4037));
  // Starts on the same two corners as the cone's flat top, so the lava fits the crater.
  c.fill(polygon({{52, 50}, {76, 50}, {70, 62}, {64, 56}, {58, 64}}), rgb(0xFF3D00));
  c.fill(stroke(64, 50, 58, 30, 6), rgb(0xFF6E40));
  c.fill(disc(50, 26, 8), rgb(0x9E9E9E, 0.9));
  c.fill(disc(62, 18, 10), rgb(0xBDBDBD, 0.9));
  c.fill(disc(78, 24, 7), rgb(0x9E9E9E, 0.9));
  c.fill(disc(86, 40, 4), rgb(0xFF3D00));
}

void boom(Canvas& c) {
  medallion(c, rgb(0xFFB300), rgb(0xBF360C));
  c.fill(star(64, 64, 44, 22, 11), rgb(0xFF5722));
  // Nine tips against eleven, and a turn of 0.2 radians, keep the inner spikes from lining up with
  // the outer ones.
  c.fill(star(64, 64, 30, 15, 9, 0.2), rgb(0xFFC107));
  c.fill(disc(64, 64, 12), rgb(0xFFF9C4));
}

void special_boom(Canvas& c) {
  medallion(c, rgb(0x64DD17), rgb(0x1B5E20));
  c.fill(star(64, 64, 44, 22, 11), rgb(0x76FF03));
  c.fill(star(64, 64, 30, 15, 9, 0.2), rgb(0xC6FF00));
  c.fill(bolt(66, 38, 1.05), rgb(0xFFEA00));
  c.fill(stroke(66, 38, 70, 38, 2), INK);
}

void short_circuit(Canvas& c) {
  medallion(c, rgb(0x455A64), rgb(0x101820));
  c.fill(rounded(22, 58, 54, 78, 4), rgb(0xB0BEC5));
  c.fill(rect(10, 64, 22, 72), rgb(0x37474F));
  c.fill(rounded(74, 58, 106, 78, 4), rgb(0xB0BEC5));
  c.fill(rect(62, 61, 74, 64), rgb(0xFFD54F));
  c.fill(rect(62, 72, 74, 75), rgb(0xFFD54F));
  c.fill(bolt(62, 22, 0.8), rgb(0xFFEA00));
  c.fill(bolt(60, 76, 0.6), rgb(0xFFEA00));
  for (auto [x, y] : {std::pair{44.0, 44.0}, {86.0, 46.0}, {42.0, 90.0}, {90.0, 92.0}})
    c.fill(star(x, y, 5, 2, 4), WHITE);
}

void world_war(Canvas& c) {
  medallion(c, rgb(0x66BB6A), rgb(0x0D3B66));
  c.fill(disc(64, 64, 34), rgb(0x1E88E5));
  c.fill(clip(disc(64, 64, 34), polygon({{40, 44}, {62, 38}, {66, 56}, {50, 70}, {36, 60}})), rgb(0x43A047));
  // The corner at (94, 82) lies outside the globe, so the clip rounds the land off along its edge.
  c.fill(clip(disc(64, 64, 34), polygon({{70, 62}, {92, 58}, {94, 82}, {74, 90}})), rgb(0x43A047));
  const int teams[4] = {0xE53935, 0x1E88E5, 0xFDD835, 0x43A047};
  const P spots[4] = {{30, 30}, {98, 30}, {30, 98}, {98, 98}};
  for (int k = 0; k < 4; ++k) {
    c.fill(rect(spots[k].x - 1.5, spots[k].y - 12, spots[k].x + 1.5, spots[k].y + 12), rgb(0x5D4037));
    c.fill(
        polygon(
            {{spots[k].x + 1.5, spots[k].y - 12}, {spots[k].x + 15, spots[k].y - 6}, {spots[k].x + 1.5, spots[k].y}}),
        rgb(teams[k]));
  }
}

void alchemist(Canvas& c) {
  medallion(c, rgb(0xFFCA28), rgb(0x5D4037));
  const int liquids[3] = {0xE91E63, 0x00E5FF, 0xAEEA00};
  const P at[3] = {{64, 44}, {42, 80}, {86, 80}};
  for (int k = 0; k < 3; ++k) {
    c.fill(disc(at[k].x, at[k].y, 14), rgb(0xFFFFFF, 0.85));
    // The liquid starts 2 above the centre of the bulb and takes its round shape from the same
    // disc.
    c.fill(clip(disc(at[k].x, at[k].y, 14), rect(0, at[k].y - 2, 128, 128)), rgb(liquids[k]));
    // The neck reaches 2 pixels into the bulb of radius 14, so no gap shows between them.
    c.fill(rect(at[k].x - 4, at[k].y - 24, at[k].x + 4, at[k].y - 12), rgb(0xFFFFFF, 0.85));
  }
  c.fill(star(64, 70, 7, 3, 4), WHITE);
}

void war_z(Canvas& c) {
  medallion(c, rgb(0x7CB342), rgb(0x1B2E12));
  c.fill(clip(body(), rect(0, 96, 128, 128)), rgb(0x4E342E));
  c.fill(rounded(48, 62, 82, 104, 8), rgb(0x9CCC65));
  // The fingers start 9 apart and end 10 apart, so they spread, and their tips alternate between y
  // = 34 and 40.
  for (int k = 0; k < 4; ++k) c.fill(stroke(52 + k * 9.0, 64, 50 + k * 10.0, 34 + (k % 2) * 6.0, 8), rgb(0x9CCC65));
  c.fill(stroke(80, 76, 94, 62, 8), rgb(0x9CCC65));
  c.fill(rect(48, 84, 82, 90), rgb(0x33691E));
}

void patient_zero(Canvas& c) {
  medallion(c, rgb(0x212121), rgb(0x000000));
  const Col tox = rgb(0xC6FF00);
  for (int k = 0; k < 3; ++k) {
    // Three directions 120 degrees apart, the first straight up.
    const double a = -PI / 2 + k * 2 * PI / 3;
    const double x = 64 + 20 * std::cos(a), y = 66 + 20 * std::sin(a);
    // The cut is centred 8 further out and reaches 39 from the middle, past the blade's 37, so
    // each blade opens outwards.
    c.fill(minus(disc(x, y, 17), disc(64 + 28 * std::cos(a), 66 + 28 * std::sin(a), 11)), tox);
  }
  c.fill(minus(disc(64, 66, 12), disc(64, 66, 6)), tox);
  // Painted last in the medallion's inner colour, to cut a dark gap between the blades and the
  // hub.
  c.fill(ring(64, 66, 14, 17), rgb(0x212121));
}

void dancing_rain(Canvas& c) {
  medallion(c, rgb(0x9CCC65), rgb(0x263238));
  c.fill(minus(disc(64, 66, 32), rect(0, 66, 128, 128)), rgb(0xE53935));
  // Discs in the medallion's outer colour bite into the flat edge of the dome and leave the
  // scalloped rim.
  for (int k = 0; k < 4; ++k) c.fill(disc(40 + k * 16.0, 66, 8), rgb(0x263238));
  c.fill(stroke(64, 60, 64, 94, 4), rgb(0xECEFF1));
  // Keeps the lower half of a small ring. Its left end spans x = 63 to 67 and meets the foot of
  // the handle at 64.
  c.fill(minus(ring(70, 94, 3, 7), rect(0, 80, 128, 94)), rgb(0xECEFF1));
  for (auto [x, y] : {std::pair{30.0, 36.0}, {52.0, 22.0}, {78.0, 24.0}, {98.0, 40.0}, {26.0, 92.0}, {100.0, 88.0}})
    c.fill(drop(x, y, 4.5), rgb(0xB2FF59));
}

void great_bomber(Canvas& c) {
  medallion(c, rgb(0x90A4AE), rgb(0x263238));
  c.fill(ellipse(64, 48, 36, 9), rgb(0x37474F));
  c.fill(polygon({{56, 46}, {76, 46}, {66, 22}, {58, 22}}), rgb(0x455A64));
  c.fill(polygon({{56, 50}, {76, 50}, {66, 74}, {58, 74}}), rgb(0x455A64));
  c.fill(polygon({{28, 48}, {20, 34}, {26, 34}, {36, 46}}), rgb(0x455A64));
  c.fill(ellipse(94, 46, 5, 3), rgb(0x80DEEA));
  for (int k = 0; k < 3; ++k) {
    // Each bomb hangs 16 further right and 6 lower than the one before.
    const double x = 46 + k * 16.0, y = 80 + k * 6.0;
    c.fill(ellipse(x, y, 4, 7), rgb(0x212121));
    c.fill(polygon({{x - 4, y - 9}, {x + 4, y - 9}, {x, y - 4}}), rgb(0x616161));
  }
  c.fill(star(64, 104, 10, 5, 8), rgb(0xFF7043));
}

// The table main walks through: a picture is drawn only if it has a line here, and it is saved
// under the name as spelled.
const std::vector<std::pair<const char*, void (*)(Canvas&)>> ICONS = {
    {"ach_massive_fight.png", massive_fight},
    {"ach_electrifying.png", electrifying},
    {"ach_miner_plan.png", miner_plan},
    {"ach_god.png", god},
    {"ach_mad_scientist.png", mad_scientist},
    {"ach_pain.png", paint},
    {"ach_party_rock.png", party_rock},
    {"ach_wind_master.png", wind_master},
    {"ach_compositor.png", compositor},
    {"ach_tsunami_master.png", tsunami_master},
    {"ach_retro_time.png", retro_time},
    {"ach_good_night.png", good_night},
    {"ach_volcano.png", volcano},
    {"ach_boom.png", boom},
    {"ach_special_boom.png", special_boom},
    {"ach_short_circui.png", short_circuit},
    {"ach_world_war.png", world_war},
    {"ach_alchemist.png", alchemist},
    {"ach_war-z.png", war_z},
    {"ach_patient-zero.png", patient_zero},
    {"ach_dancing-rain.png", dancing_rain},
    {"ach_great-bomber.png", great_bomber},
};

}  // namespace

// Returns 2 for a wrong call, 1 if at least one icon could not be saved and 0 when all were, so a
// build script can tell them apart.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  int failed = 0;
  for (const auto& [name, draw] : ICONS) {
    // A new canvas per icon, because fill blends with whatever is already there.
    Canvas c;
    draw(c);
    // A failed save is counted and the loop goes on, so one bad file does not hold back the
    // others.
    if (!engine::save_png(c.image(), dir + name)) ++failed;
  }
  std::printf("%zu icons drawn into %s\n", ICONS.size() - static_cast<std::size_t>(failed), dir.c_str());
  return failed ? 1 : 0;
}
