#version 300 es
// The thank-you popup's frame. main_tex holds the drawn alpha of a white border with its glow
// (red channel); each point is coloured by its angle around the panel centre turned into a hue
// that drifts with time, the bright core is whitened, and the glow fades softly.
precision highp float;

uniform sampler2D main_tex;
uniform float time;    // seconds the popup has been open
uniform float quad_w;  // size of the drawn rectangle, in pixels, so angles are true angles
uniform float quad_h;

in vec2 v_uv;
layout(location = 0) out vec4 frag_color;

const float SPEED = 0.06;
const float TAU = 6.28318530718;

vec3 hue_to_rgb(float h) {
  vec3 k = abs(fract(vec3(h) + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0;
  return clamp(k, 0.0, 1.0);
}

void main() {
  float drawn = texture(main_tex, v_uv).r;
  vec2 p = (v_uv - 0.5) * vec2(quad_w, quad_h);
  float hue = fract(atan(p.y, p.x) / TAU + time * SPEED);
  vec3 color = hue_to_rgb(hue);
  float core = clamp((drawn - 0.7) / 0.3, 0.0, 1.0);
  color = mix(color, vec3(1.0), 0.55 * core);
  frag_color = vec4(color, pow(drawn, 2.2) * 0.95);
}
