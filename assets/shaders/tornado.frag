#version 300 es
// The tornado's funnel, filling the rectangle from the sky (top) down to the ground (bottom):
// a spinning cone, wide under the clouds and thin where it touches down, with a skirt of dust
// at its foot. Its colours follow what it carries.
precision highp float;

uniform sampler2D main_tex;  // a plain white texel; the funnel is drawn from the numbers alone
uniform float intensity;     // tornado level 1-3
uniform float element_type;  // 0 plain, 1 fire, 2 acid, 3 electric
uniform float time;          // seconds the funnel has turned

in vec2 v_uv;
layout(location = 0) out vec4 frag_color;

float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x),
             u.y);
}

float fbm(vec2 p) {
  float v = 0.0;
  float a = 0.5;
  for (int i = 0; i < 4; ++i) {
    v += a * noise(p);
    p = p * 2.03 + vec2(17.0, 9.0);
    a *= 0.5;
  }
  return v;
}

vec3 element_tint(int kind, float band, float glow) {
  if (kind == 1) return mix(vec3(0.55, 0.12, 0.02), vec3(1.0, 0.72, 0.15), band) + glow * vec3(0.6, 0.25, 0.0);
  if (kind == 2) return mix(vec3(0.10, 0.35, 0.05), vec3(0.55, 1.0, 0.25), band) + glow * vec3(0.1, 0.4, 0.0);
  if (kind == 3) return mix(vec3(0.12, 0.16, 0.35), vec3(0.65, 0.8, 1.0), band) + glow * vec3(0.5, 0.6, 1.0);
  return mix(vec3(0.32, 0.31, 0.30), vec3(0.72, 0.70, 0.66), band);
}

void main() {
  float level = clamp(intensity, 1.0, 3.0);
  int kind = int(element_type + 0.5);
  vec2 uv = v_uv;
  float depth = uv.y;  // 0 under the clouds, 1 at the ground

  // The funnel's axis sways a little; its half width narrows towards the ground.
  float sway = (sin(depth * 5.0 + time * 1.7) * 0.04 + sin(depth * 11.0 - time * 2.3) * 0.015) * depth;
  float half_width = mix(0.48, 0.06 + 0.02 * level, pow(depth, 0.55));
  float s = (uv.x - 0.5 - sway) / half_width;  // -1..1 across the funnel

  // Dust skirt at the foot: a churning cloud wider than the funnel.
  float skirt_r = 0.12 + 0.05 * level;
  vec2 foot = vec2((uv.x - 0.5 - sway) / skirt_r, (1.0 - depth) * 6.0);
  float skirt = clamp(1.0 - length(foot), 0.0, 1.0);
  skirt *= 0.6 + 0.6 * fbm(vec2(uv.x * 12.0 + time * 2.0, depth * 8.0));

  float body = 0.0;
  float shade = 0.0;
  float band = 0.0;
  if (abs(s) < 1.0) {
    // The surface of a turning cone: the angle around the axis scrolls with time.
    float angle = asin(s);
    float around = angle * 1.6 + time * (3.0 + level * 1.5) - depth * 9.0;
    band = fbm(vec2(around * 1.3, depth * 14.0 - time * 0.8));
    float streaks = 0.5 + 0.5 * sin(around * 4.0 + band * 6.0);
    band = clamp(band * 0.8 + streaks * 0.35, 0.0, 1.0);
    shade = cos(angle);                       // the rim turns away from the eye
    float edge = smoothstep(1.0, 0.65, abs(s));
    float top = smoothstep(0.0, 0.12, depth);  // merges into the clouds
    body = edge * top;
  }

  float glow = 0.0;
  if (kind == 3) {
    // Electric: short bright crackles running down the funnel.
    float bolt = abs(s - 0.6 * sin(depth * 23.0 + floor(time * 12.0) * 2.1));
    glow = smoothstep(0.08, 0.0, bolt) * step(0.55, hash(vec2(floor(time * 12.0), floor(depth * 6.0))));
  } else if (kind == 1) {
    glow = smoothstep(0.55, 1.0, band) * (0.6 + 0.4 * depth);
  } else if (kind == 2) {
    glow = smoothstep(0.7, 1.0, fbm(vec2(s * 3.0, depth * 20.0 - time * 3.0)));
  }

  vec3 color = element_tint(kind, band, glow) * (0.55 + 0.45 * shade);
  float alpha = body * (0.55 + 0.3 * band) * (0.7 + 0.1 * level);
  if (kind != 0) alpha = max(alpha, body * glow);

  // The dust lies over the funnel's foot.
  vec3 dust = kind == 0 ? vec3(0.45, 0.40, 0.33) : element_tint(kind, 0.4, glow * 0.5);
  float dust_a = skirt * 0.8;
  color = mix(color, dust, dust_a / max(alpha + dust_a, 0.001));
  alpha = clamp(alpha + dust_a * (1.0 - alpha), 0.0, 0.95);

  // Keeps the sampler in use so every driver binds it the same way.
  alpha *= texture(main_tex, vec2(0.5)).a;
  frag_color = vec4(color, alpha);
}
