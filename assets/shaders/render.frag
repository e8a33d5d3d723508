#version 300 es
// The world's cells: the frame image carries raw cell words (id low, id high, 0, variant) or,
// where byte 2 is not 0, a literal spark or rocket colour with byte 3 as its opacity.
precision highp float;
precision highp int;

uniform sampler2D main_tex;           // the frame image, one texel per cell
uniform sampler2D palette_tex;        // 2048 x 3: the three colours of every material id
uniform sampler2D charge_tex;         // glow of electricity and fuses, one byte per cell
uniform sampler2D background_tex;     // background paint, transparent where unpainted
uniform sampler2D element_color_tex;  // element paint per cell, zero where unpainted
uniform float tornado_x;              // funnel axis, in cells
uniform float tornado_ground_y;       // row where the funnel meets the ground
uniform float tornado_intensity;      // level 0-3; 0 leaves the picture untouched

in vec2 v_uv;
layout(location = 0) out vec4 frag_color;

ivec4 bytes_of(vec4 v) { return ivec4(floor(v * 255.0 + 0.5)); }

// Straight-alpha "over": top laid on bottom.
vec4 over(vec4 top, vec4 bottom) {
  float a = top.a + bottom.a * (1.0 - top.a);
  if (a <= 0.0) return vec4(0.0);
  return vec4((top.rgb * top.a + bottom.rgb * bottom.a * (1.0 - top.a)) / a, a);
}

// The base picture of one cell, as the save-slot pictures compose it.
vec4 base_color(ivec2 cell) {
  vec4 bg = texelFetch(background_tex, cell, 0);
  ivec4 w = bytes_of(texelFetch(main_tex, cell, 0));
  if (w.b != 0) {
    float a = float(w.a) / 255.0;
    float out_a = a + bg.a * (1.0 - a);
    if (out_a <= 0.0) return vec4(0.0);
    vec3 rgb = (vec3(w.rgb) / 255.0 * a + bg.rgb * bg.a * (1.0 - a)) / out_a;
    return vec4(rgb, out_a);
  }
  int id = w.r + w.g * 256;
  if (id == 0) return bg;
  vec4 paint = texelFetch(element_color_tex, cell, 0);
  if (any(greaterThan(bytes_of(paint), ivec4(0)))) return paint;
  if (id >= 2048) return vec4(0.0);
  int row = w.a == 1 ? 1 : (w.a == 2 ? 2 : 0);
  return texelFetch(palette_tex, ivec2(id, row), 0);
}

void main() {
  ivec2 size = textureSize(main_tex, 0);
  vec2 pos = v_uv * vec2(size);
  float funnel = 0.0;
  if (tornado_intensity > 0.0 && pos.y < tornado_ground_y) {
    // Inside the funnel the picture twists about the axis, more near the axis and up high.
    float level = tornado_intensity;
    float h = tornado_ground_y > 0.0 ? 1.0 - pos.y / tornado_ground_y : 1.0;
    float radius = (25.0 + 15.0 * level) * 0.5 + 25.0 * level * h;
    float d = abs(pos.x - tornado_x);
    if (d < radius) {
      funnel = 1.0 - d / radius;
      pos.x += sin(pos.y * 0.21 + d * 0.35) * funnel * (1.0 + level);
    }
  }
  ivec2 cell = clamp(ivec2(floor(pos)), ivec2(0), size - 1);
  vec4 color = base_color(cell);

  // Glow of charged cells and the tornado's dust are laid over the cell like thin paint.
  float glow = texelFetch(charge_tex, cell, 0).r;
  if (glow > 0.0) color = over(vec4(0.75, 0.9, 1.0, glow * 0.85), color);
  if (funnel > 0.0) color = over(vec4(0.55, 0.55, 0.6, funnel * 0.35 * min(tornado_intensity, 3.0) / 3.0), color);
  frag_color = color;
}
