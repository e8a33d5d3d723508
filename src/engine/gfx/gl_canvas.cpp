/*
 * Turns lines, boxes, discs and images into triangles, gathers them in verts_ and sends them to GL
 * in batches. A batch shares one texture and one clip, so changing either flushes what was
 * gathered, and so do material rectangles and pixel reads. begin_frame() comes first, since it
 * sets the sizes that flush() and the clips map through. It also discards leftover vertices, so a
 * frame's last shapes need a flush() before the next one starts. A GL context must be current
 * throughout.
 */
#include "engine/gfx/gl_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/gfx/shader_material.h"

namespace engine {

namespace {

// Positions arrive in logical pixels with y down, while GL's clip space has y up, hence the minus
// sign. In a viewport 800 wide, x = 200 becomes -0.5. Programs from create_shader() use this stage
// too, so their fragment code receives v_uv and v_color.
constexpr const char* VERTEX_SOURCE = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_color;
void main() {
  vec2 ndc = a_pos / u_viewport * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
}
)";

// A one-channel texture acts as a mask: its red value becomes alpha on white, and the vertex
// colour then tints it. Plain shapes sample a white texel, which leaves the vertex colour as it
// is.
constexpr const char* CANVAS_FRAGMENT = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
uniform int u_alpha_only;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 frag_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  if (u_alpha_only == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  frag_color = t * v_color;
}
)";

// Shaders are written to GLES 3.0 rules; on desktop GL the version line becomes 3.30 core.
std::string stage_source(std::string_view src) {
  std::string s(src);
  const auto p = s.find("#version 300 es");
  if (GL_IS_ES) {
    if (p == std::string::npos && s.find("#version") == std::string::npos) s = "#version 300 es\n" + s;
    return s;
  }
  // The 15 characters replaced are exactly "#version 300 es". A source with some other version
  // line is left as it stands.
  if (p != std::string::npos)
    s.replace(p, 15, "#version 330 core");
  else if (s.find("#version") == std::string::npos)
    s = "#version 330 core\n" + s;
  return s;
}

// Returns 0 after logging the compiler's message; otherwise the caller owns the shader object and
// must delete it.
GLuint build_stage(GLenum type, const std::string& src, std::string_view name) {
  GLuint sh = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(sh, 1, &p, nullptr);
  glCompileShader(sh);
  GLint ok = 0;
  glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(sh, sizeof buf, &n, buf);
    log_line("gfx: shader " + std::string(name) +
             " does not compile: " + std::string(buf, static_cast<std::size_t>(n)));
    glDeleteShader(sh);
    return 0;
  }
  return sh;
}

// Rectangles that do not meet give a size of zero, never a negative one: x 0 to 10 against x 20 to
// 30 yields x 20, width 0. As a clip that hides everything.
Rect intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Outline of a rounded rectangle, clockwise from the top-left arc; the same point count for any
// radii, so an inner and an outer outline pair up point by point.
constexpr int ARC_STEPS = 8;
void rounded_outline(Rect r, float tl, float tr, float br, float bl, std::vector<Vec2>& out) {
  out.clear();
  // No radius may exceed half the shorter side, or opposite arcs would cross: in a box of 100 by
  // 20, a radius of 30 becomes 10.
  const float lim = std::max(0.0f, std::min(r.w, r.h) * 0.5f);
  auto arc = [&](float cx, float cy, float rad, float a0) {
    rad = std::clamp(rad, 0.0f, lim);
    // Both ends are included, so an arc has 9 points and the outline 36. A zero radius gives nine
    // equal points, which keeps the count the same.
    for (int i = 0; i <= ARC_STEPS; ++i) {
      const float a = a0 + static_cast<float>(i) / ARC_STEPS * std::numbers::pi_v<float> * 0.5f;
      out.push_back({cx + std::cos(a) * rad, cy + std::sin(a) * rad});
    }
  };
  const float rtl = std::clamp(tl, 0.0f, lim), rtr = std::clamp(tr, 0.0f, lim);
  const float rbr = std::clamp(br, 0.0f, lim), rbl = std::clamp(bl, 0.0f, lim);
  const float pi = std::numbers::pi_v<float>;
  // With y down, growing angles run clockwise on screen: pi starts at the left edge and pi * 1.5
  // at the top.
  arc(r.x + rtl, r.y + rtl, rtl, pi);
  arc(r.x + r.w - rtr, r.y + rtr, rtr, pi * 1.5f);
  arc(r.x + r.w - rbr, r.y + r.h - rbr, rbr, 0.0f);
  arc(r.x + rbl, r.y + r.h - rbl, rbl, pi * 0.5f);
}

}  // namespace

// ---- textures ----

GlTexture::GlTexture(int w, int h, TextureFormat f) : w_(std::max(1, w)), h_(std::max(1, h)), format_(f) {
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's default minifying filter expects mipmaps; without this setting a texture that has only
  // level 0 would be incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const bool r8 = format_ == TextureFormat::R8;
  // The null pointer reserves storage without filling it; the pixels come with a later upload.
  glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, w_, h_, 0, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

GlTexture::~GlTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

void GlTexture::upload(std::span<const std::uint8_t> bytes) { upload_region(0, 0, w_, h_, bytes); }

void GlTexture::set_nearest_filter() {
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GlTexture::upload_region(int x, int y, int w, int h, std::span<const std::uint8_t> bytes) {
  // A region that does not fit, or a buffer too short for it, leaves the image unchanged.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > w_ || y + h > h_) return;
  // The cast comes first so that the product is worked out in size_t rather than int.
  if (bytes.size() < static_cast<std::size_t>(w) * h * channels()) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are tightly packed. Under GL's default alignment of 4, a one-channel row of 5 texels
  // would be read as 8 bytes and the image would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format_ == TextureFormat::R8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                  bytes.data());
}

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

// Remembers the answer for each name, including -1 for one the program does not use, so GL is
// asked once per name.
GLint GlShader::location(const std::string& name) const {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(program_, name.c_str());
  locations_.emplace(name, loc);
  return loc;
}

// ---- canvas ----

GlCanvas::GlCanvas() {
  program_ = compile("canvas", VERTEX_SOURCE, CANVAS_FRAGMENT);
  // Without a program no buffers or white texture are made, and flush() drops whatever is
  // gathered.
  if (!program_) return;
  loc_viewport_ = glGetUniformLocation(program_, "u_viewport");
  loc_tex_ = glGetUniformLocation(program_, "u_tex");
  loc_alpha_only_ = glGetUniformLocation(program_, "u_alpha_only");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The attribute numbers match the layout locations in VERTEX_SOURCE, and the offsets follow
  // Vertex: position at float 0, texture coordinates at 2, colour at 4. Change all three together.
  // The vertex array remembers this setup, so drawing only has to bind it.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // One white texel lets plain shapes go through the same program as images and share a batch with
  // each other.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  verts_.reserve(4096);
}

GlCanvas::~GlCanvas() {
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

GLuint GlCanvas::compile(std::string_view name, std::string_view vertex, std::string_view fragment) {
  const GLuint vs = build_stage(GL_VERTEX_SHADER, stage_source(vertex), name);
  const GLuint fs = build_stage(GL_FRAGMENT_SHADER, stage_source(fragment), name);
  // Both stages are built before this test, so one run logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // An attached shader is only marked for deletion here and goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(prog, sizeof buf, &n, buf);
    log_line("gfx: shader " + std::string(name) + " does not link: " + std::string(buf, static_cast<std::size_t>(n)));
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

void GlCanvas::begin_frame(Vec2 logical_size, int fb_x, int fb_y, int fb_w, int fb_h, int fb_total_h, Rgba clear) {
  // Kept at 1 or more because the vertex stage and apply_clip() divide by it.
  logical_ = {std::max(1.0f, logical_size.x), std::max(1.0f, logical_size.y)};
  fb_x_ = fb_x;
  fb_y_ = fb_y;
  fb_w_ = std::max(1, fb_w);
  fb_h_ = std::max(1, fb_h);
  fb_total_h_ = std::max(1, fb_total_h);
  origin_ = {};
  zoom_ = 1.0f;
  clips_.clear();
  verts_.clear();
  cur_tex_ = 0;
  // A scissor left from the last frame would limit the clear. The viewport does not limit it, so
  // the area around the picture is cleared as well.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(fb_x_, fb_y_, fb_w_, fb_h_);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void GlCanvas::set_view(Vec2 origin, float zoom) {
  // Needs no flush: gathered vertices hold finished positions, so only later shapes are affected.
  origin_ = origin;
  zoom_ = zoom > 0.0f ? zoom : 1.0f;
}

std::unique_ptr<Texture> GlCanvas::create_texture(int width, int height, TextureFormat format) {
  return std::make_unique<GlTexture>(width, height, format);
}

void GlCanvas::use_texture(GLuint tex, bool alpha_only) {
  if (tex == cur_tex_ && alpha_only == cur_alpha_only_) return;
  // Must come before the new values are stored, since the gathered vertices belong to the old
  // texture.
  flush();
  cur_tex_ = tex;
  cur_alpha_only_ = alpha_only;
}

void GlCanvas::push_tri(Vec2 a, Vec2 b, Vec2 c, Rgba col) {
  a = xf(a);
  b = xf(b);
  c = xf(c);
  // All corners sample the middle of the texture, so the caller must have selected white_ first.
  verts_.push_back({a.x, a.y, 0.5f, 0.5f, col.r, col.g, col.b, col.a});
  verts_.push_back({b.x, b.y, 0.5f, 0.5f, col.r, col.g, col.b, col.a});
  verts_.push_back({c.x, c.y, 0.5f, 0.5f, col.r, col.g, col.b, col.a});
}

void GlCanvas::push_quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Rgba col, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud) {
  a = xf(a);
  b = xf(b);
  c = xf(c);
  d = xf(d);
  const Vertex va{a.x, a.y, ua.x, ua.y, col.r, col.g, col.b, col.a};
  const Vertex vb{b.x, b.y, ub.x, ub.y, col.r, col.g, col.b, col.a};
  const Vertex vc{c.x, c.y, uc.x, uc.y, col.r, col.g, col.b, col.a};
  const Vertex vd{d.x, d.y, ud.x, ud.y, col.r, col.g, col.b, col.a};
  // The corners go round the quad, split as a-b-c and a-c-d. Culling is off, so either direction
  // will do.
  verts_.insert(verts_.end(), {va, vb, vc, va, vc, vd});
}

void GlCanvas::line(Vec2 a, Vec2 b, Rgba color, float width) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction to divide by. The negated test also turns away a NaN
  // width.
  if (len <= 0.0f || !(width > 0.0f)) return;
  use_texture(white_, false);
  // The normal scaled to half the width: from (0, 0) to (10, 0) with width 2 it is (0, 1), so the
  // quad covers y from -1 to 1.
  const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  push_quad({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}, color);
}

void GlCanvas::rect(Rect r, Rgba color, bool filled, float width) {
  use_texture(white_, false);
  if (filled) {
    push_quad({r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, color);
    return;
  }
  const float h = width * 0.5f;
  // The horizontal edges reach past the corners and the vertical ones stop short of them, so each
  // corner is painted once and a translucent outline shows no darker squares there.
  line({r.x - h, r.y}, {r.x + r.w + h, r.y}, color, width);
  line({r.x - h, r.y + r.h}, {r.x + r.w + h, r.y + r.h}, color, width);
  line({r.x, r.y + h}, {r.x, r.y + r.h - h}, color, width);
  line({r.x + r.w, r.y + h}, {r.x + r.w, r.y + r.h - h}, color, width);
}

void GlCanvas::style_box(Rect r, const StyleBox& s) {
  use_texture(white_, false);
  std::vector<Vec2> outer, inner;
  // A fan of triangles around the average of the points, which suits convex outlines such as
  // these.
  auto fill = [&](const std::vector<Vec2>& pts, Rgba col) {
    if (pts.size() < 3 || col.a <= 0.0f) return;
    Vec2 c{};
    for (auto p : pts) c = {c.x + p.x, c.y + p.y};
    c = {c.x / pts.size(), c.y / pts.size()};
    for (std::size_t i = 0; i < pts.size(); ++i) push_tri(c, pts[i], pts[(i + 1) % pts.size()], col);
  };
  if (s.shadow_color.a > 0.0f && s.shadow_size > 0.0f) {
    // A few widening layers of falling opacity stand in for a blur.
    constexpr int LAYERS = 4;
    // A shadow_size of 8 gives layers grown by 8, 6, 4 and 2. Each has a quarter of the alpha, so
    // the shadow is strongest where all four overlap: 0.4 becomes 0.1 per layer and about 0.34
    // together.
    for (int i = LAYERS; i >= 1; --i) {
      const float g = s.shadow_size * static_cast<float>(i) / LAYERS;
      Rect sr{r.x + s.shadow_offset.x - g, r.y + s.shadow_offset.y - g, r.w + 2 * g, r.h + 2 * g};
      rounded_outline(sr, s.radius_tl + g, s.radius_tr + g, s.radius_br + g, s.radius_bl + g, outer);
      Rgba c = s.shadow_color;
      c.a /= LAYERS;
      fill(outer, c);
    }
  }
  rounded_outline(r, s.radius_tl, s.radius_tr, s.radius_br, s.radius_bl, outer);
  const bool bordered =
      s.border_color.a > 0.0f && (s.border_left > 0 || s.border_top > 0 || s.border_right > 0 || s.border_bottom > 0);
  if (!bordered) {
    fill(outer, s.bg);
    return;
  }
  // The background fills only the area inside the borders, so a translucent border does not blend
  // over it.
  Rect ir{r.x + s.border_left, r.y + s.border_top, r.w - s.border_left - s.border_right,
          r.h - s.border_top - s.border_bottom};
  ir.w = std::max(0.0f, ir.w);
  ir.h = std::max(0.0f, ir.h);
  const float bmax = std::max({s.border_left, s.border_top, s.border_right, s.border_bottom});
  // Every corner shrinks by the widest border: radius 6 with a border of 2 leaves 4.
  // rounded_outline() raises negative results to 0.
  rounded_outline(ir, s.radius_tl - bmax, s.radius_tr - bmax, s.radius_br - bmax, s.radius_bl - bmax, inner);
  fill(inner, s.bg);
  // Outer and inner points pair up by index to form the border ring, which relies on both outlines
  // having the same number of points.
  for (std::size_t i = 0; i < outer.size(); ++i) {
    const std::size_t j = (i + 1) % outer.size();
    push_quad(outer[i], outer[j], inner[j], inner[i], s.border_color);
  }
}

void GlCanvas::disc(Vec2 c, float radius, Rgba color) {
  if (!(radius > 0.0f)) return;
  use_texture(white_, false);
  // More segments for a disc that appears larger: radius 10 at zoom 3 gets 24. The limits keep
  // small ones round and large ones cheap.
  const int steps = std::clamp(static_cast<int>(radius * zoom_ * 0.8f), 12, 64);
  Vec2 prev{c.x + radius, c.y};
  for (int i = 1; i <= steps; ++i) {
    const float a = static_cast<float>(i) / steps * 2.0f * std::numbers::pi_v<float>;
    const Vec2 p{c.x + std::cos(a) * radius, c.y + std::sin(a) * radius};
    push_tri(c, prev, p, color);
    prev = p;
  }
}

void GlCanvas::image(const Texture& tex, Rect src, Rect dst, Rgba modulate) {
  const auto* gt = dynamic_cast<const GlTexture*>(&tex);
  // A texture from another backend has no GL name to bind, so nothing is drawn.
  if (!gt) return;
  use_texture(gt->id(), tex.format() == TextureFormat::R8);
  const float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
  // Texels become fractions: x 16 in a texture 64 wide is 0.25. The top row was uploaded first and
  // sits at v = 0, so no flip is needed.
  const float u0 = src.x / tw, v0 = src.y / th, u1 = (src.x + src.w) / tw, v1 = (src.y + src.h) / th;
  push_quad({dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x + dst.w, dst.y + dst.h}, {dst.x, dst.y + dst.h}, modulate,
            {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
}

void GlCanvas::push_clip(Rect r) {
  // The scissor applies to a whole draw call, so shapes gathered under the old clip must go out
  // first.
  flush();
  const Vec2 a = xf({r.x, r.y});
  Rect t{a.x, a.y, r.w * zoom_, r.h * zoom_};
  // The rectangle is stored converted, so a later set_view() does not move it. Intersecting with
  // the clip on top means a nested clip can only narrow the area.
  clips_.push_back(clips_.empty() ? t : intersect(clips_.back(), t));
  apply_clip();
}

void GlCanvas::pop_clip() {
  flush();
  // A pop without a matching push is harmless and leaves clipping off.
  if (!clips_.empty()) clips_.pop_back();
  apply_clip();
}

void GlCanvas::apply_clip() {
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect c = clips_.back();
  const float sx = fb_w_ / logical_.x, sy = fb_h_ / logical_.y;
  // Edges round outwards so that partly covered pixels stay visible: at scale 1, 10.3 to 20.6
  // becomes 10 to 21.
  const int x0 = fb_x_ + static_cast<int>(std::floor(c.x * sx));
  const int x1 = fb_x_ + static_cast<int>(std::ceil((c.x + c.w) * sx));
  const int y_top = static_cast<int>(std::floor(c.y * sy));
  const int y_bot = static_cast<int>(std::ceil((c.y + c.h) * sy));
  glEnable(GL_SCISSOR_TEST);
  // GL counts scissor rows from the bottom, so the lower edge becomes the origin: with fb_h_ 600
  // and y_bot 100 it is 500 above fb_y_.
  glScissor(x0, fb_y_ + fb_h_ - y_bot, std::max(0, x1 - x0), std::max(0, y_bot - y_top));
}

void GlCanvas::flush() {
  if (verts_.empty() || !program_) {
    // Cleared even without a program, or the list would grow with every shape.
    verts_.clear();
    return;
  }
  // All state is set again on each flush because material_rect() binds its own program and
  // textures in between.
  glUseProgram(program_);
  glUniform2f(loc_viewport_, logical_.x, logical_.y);
  glUniform1i(loc_tex_, 0);
  glUniform1i(loc_alpha_only_, cur_alpha_only_ ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cur_tex_ ? cur_tex_ : white_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Fresh storage each time lets the driver keep the old data for draws still in progress instead
  // of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  verts_.clear();
}

std::shared_ptr<Shader> GlCanvas::create_shader(std::string_view name, std::string_view fragment_source) {
  const GLuint prog = compile(name, VERTEX_SOURCE, fragment_source);
  if (!prog) return nullptr;
  // The GlShader now owns the program and deletes it when the last reference goes.
  return std::make_shared<GlShader>(prog);
}

void GlCanvas::material_rect(const Texture& tex, Rect dst, const ShaderMaterial& material) {
  const auto* gt = dynamic_cast<const GlTexture*>(&tex);
  const auto* sh = dynamic_cast<const GlShader*>(material.shader());
  if (!gt) return;
  if (!sh) {  // no program: show the raw texture rather than nothing
    image(tex, {0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())}, dst);
    return;
  }
  // Draws the earlier shapes first, which keeps the painting order and leaves verts_ empty for
  // this one quad.
  flush();
  glUseProgram(sh->program());
  glUniform2f(sh->location("u_viewport"), logical_.x, logical_.y);
  int unit = 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gt->id());
  glUniform1i(sh->location("main_tex"), unit++);
  for (const auto& [name, t] : material.textures()) {
    const auto* g = dynamic_cast<const GlTexture*>(t);
    const GLint loc = sh->location(name);
    // Skips foreign textures and names the program does not use. The unit number advances only for
    // those bound, so the named ones take 1, 2 and so on after main_tex.
    if (!g || loc < 0) continue;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, g->id());
    glUniform1i(loc, unit++);
  }
  for (const auto& [name, v] : material.numbers()) {
    const GLint loc = sh->location(name);
    if (loc >= 0) glUniform1f(loc, v);
  }
  // The default colour is opaque white and the coordinates span the whole texture.
  push_quad({dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x + dst.w, dst.y + dst.h}, {dst.x, dst.y + dst.h}, {}, {0, 0},
            {1, 0}, {1, 1}, {0, 1});
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)), verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  verts_.clear();
  glActiveTexture(GL_TEXTURE0);
  cur_tex_ = 0;
}

bool GlCanvas::read_pixels(int width, int height, Image& out) {
  flush();
  // A size that is not positive leaves out untouched.
  if (width <= 0 || height <= 0) return false;
  Image img(width, height);
  std::vector<std::uint8_t> raw(img.pixels.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // GL returns the bottom row first while Image wants the top one, so rows are copied in reverse:
  // with height 3, row 0 comes from raw row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row, img.pixels.data() + y * row);
  out = std::move(img);
  // GL keeps an error until it is asked, so one from an earlier call also gives false here; out
  // has been replaced by then.
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
