"""GLSL bodies of the shipped GPU effects and transitions. Each becomes one complete fragment shader
(prelude + helpers + body) in its package folder; the pass runner's vertex stage hands over v_texCoord.
Lengths in pixels are pixels of the project's frame: a body multiplies them by u_renderScale, the pixels of
the picture it draws per project pixel, so a reduced preview render looks like the full-size export."""

EFFECT_PRELUDE = """#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform vec2 u_resolution;
uniform float u_time;
out vec4 fragColor;
"""

TRANSITION_PRELUDE = """#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_fromTexture;
uniform sampler2D u_toTexture;
uniform vec2 u_resolution;
uniform float u_progress;
out vec4 fragColor;
"""

HELPERS = """
float hash12(vec2 p)
{
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

float luma(vec3 c)
{
    return dot(c, vec3(0.2126, 0.7152, 0.0722));
}
"""

# Effects: id -> GLSL body (uniform declarations for the package's parameters, then main).
EFFECTS = {
    "rgb_split": """
uniform float amount;
uniform float angle;
void main()
{
    float a = radians(angle);
    vec2 offset = vec2(cos(a), sin(a)) * amount * 0.02;
    vec4 base = texture(u_currentTexture, v_texCoord);
    float r = texture(u_currentTexture, v_texCoord + offset).r;
    float b = texture(u_currentTexture, v_texCoord - offset).b;
    fragColor = vec4(r, base.g, b, base.a);
}
""",
    "pixel_sort": """
uniform float threshold;
uniform float spread;
uniform float bands;
void main()
{
    float band = floor(v_texCoord.y * max(bands, 1.0));
    float reach = spread * (0.3 + 0.7 * hash12(vec2(band, 7.0)));
    vec4 base = texture(u_currentTexture, v_texCoord);
    vec4 result = base;
    // Bright pixels of a band drag along the row, as if sorted by brightness.
    for (int i = 1; i <= 8; ++i) {
        vec2 at = v_texCoord - vec2(reach * float(i) / 8.0, 0.0);
        vec4 s = texture(u_currentTexture, at);
        if (luma(s.rgb) > threshold && luma(s.rgb) > luma(result.rgb))
            result = vec4(s.rgb, base.a);
    }
    fragColor = result;
}
""",
    "digital_glitch": """
uniform float amount;
uniform float blockSize;
uniform float speed;
uniform float u_renderScale;
void main()
{
    float t = floor(u_time * max(speed, 0.01) + 1.0);
    vec2 block = floor(v_texCoord * u_resolution / (max(blockSize, 2.0) * u_renderScale));
    float n = hash12(block + t * 13.7);
    vec2 uv = v_texCoord;
    if (n < amount)
        uv.x = fract(uv.x + (hash12(block.yy + t) - 0.5) * 0.3);
    vec4 c = texture(u_currentTexture, uv);
    if (n < amount * 0.5)
        c.rgb = c.gbr;
    fragColor = c;
}
""",
    "mirror": """
uniform float horizontal;
uniform float vertical;
void main()
{
    vec2 uv = v_texCoord;
    if (horizontal > 0.5 && uv.x > 0.5)
        uv.x = 1.0 - uv.x;
    if (vertical > 0.5 && uv.y > 0.5)
        uv.y = 1.0 - uv.y;
    fragColor = texture(u_currentTexture, uv);
}
""",
    "scan_lines": """
uniform float intensity;
uniform float lineCount;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    // The wave's mean over the pixel's height, so lines finer than the pixels grey out instead of
    // beating against them.
    float w = lineCount * 6.2831853;
    float h = w / u_resolution.y;
    float wave = h < 0.001 ? 0.5 + 0.5 * sin(v_texCoord.y * w)
        : 0.5 + 0.5 * (cos(v_texCoord.y * w - 0.5 * h) - cos(v_texCoord.y * w + 0.5 * h)) / h;
    c.rgb *= 1.0 - intensity * wave;
    fragColor = c;
}
""",
    "vhs_tracking": """
uniform float amount;
uniform float noise;
uniform float u_renderScale;
void main()
{
    float y = v_texCoord.y;
    float band = fract(y * 1.5 - u_time * 0.25);
    float jitter = smoothstep(0.0, 0.08, band) * (1.0 - smoothstep(0.08, 0.2, band));
    float wobble = sin(y * 40.0 + u_time * 7.0) * 0.003;
    vec2 uv = vec2(v_texCoord.x + wobble * amount + jitter * amount * 0.05, y);
    vec4 c = vec4(texture(u_currentTexture, uv + vec2(0.004 * amount, 0.0)).r,
                  texture(u_currentTexture, uv).g,
                  texture(u_currentTexture, uv - vec2(0.004 * amount, 0.0)).b,
                  texture(u_currentTexture, v_texCoord).a);
    // Grain of one project pixel; a smaller pixel holds the mean of several, which varies less.
    float grain = (hash12(floor(v_texCoord * u_resolution / u_renderScale) + u_time * 60.0) - 0.5)
        * min(u_renderScale, 1.0);
    c.rgb += grain * noise * 0.3 + jitter * amount * 0.15;
    c.rgb = mix(c.rgb, vec3(luma(c.rgb)), 0.25 * amount);
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
}
""",
    "film_grain": """
uniform float amount;
uniform float size;
uniform float u_renderScale;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    float cellSize = max(size, 1.0) * u_renderScale;
    vec2 cell = floor(v_texCoord * u_resolution / cellSize);
    // A pixel larger than a grain holds the mean of several, which varies less.
    float grain = (hash12(cell + floor(u_time * 24.0) * 17.0) - 0.5) * min(cellSize, 1.0);
    c.rgb = clamp(c.rgb + grain * amount * 0.5, 0.0, 1.0);
    fragColor = c;
}
""",
    "sepia": """
uniform float amount;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    vec3 toned = vec3(dot(c.rgb, vec3(0.393, 0.769, 0.189)),
                      dot(c.rgb, vec3(0.349, 0.686, 0.168)),
                      dot(c.rgb, vec3(0.272, 0.534, 0.131)));
    fragColor = vec4(mix(c.rgb, clamp(toned, 0.0, 1.0), amount), c.a);
}
""",
    "vignette": """
uniform float amount;
uniform float softness;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    vec2 d = (v_texCoord - 0.5) * vec2(u_resolution.x / u_resolution.y, 1.0);
    float r = length(d);
    float edge = smoothstep(0.75 - softness, 0.75, r);
    c.rgb *= 1.0 - amount * edge;
    fragColor = c;
}
""",
    "teal_orange": """
uniform float amount;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    float l = luma(c.rgb);
    vec3 shadows = vec3(0.0, 0.45, 0.55);
    vec3 highlights = vec3(1.0, 0.6, 0.25);
    vec3 tint = mix(shadows, highlights, smoothstep(0.15, 0.85, l));
    vec3 graded = clamp(l + (tint - 0.5) * 0.6 + (c.rgb - l) * 1.1, 0.0, 1.0);
    fragColor = vec4(mix(c.rgb, graded, amount), c.a);
}
""",
    "soft_glow": """
uniform float intensity;
uniform float radius;
uniform float u_renderScale;
void main()
{
    vec4 base = texture(u_currentTexture, v_texCoord);
    vec2 stepUv = radius * u_renderScale / u_resolution;
    vec3 sum = vec3(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            sum += texture(u_currentTexture, v_texCoord + vec2(x, y) * stepUv).rgb;
    vec3 blurred = sum / 25.0;
    vec3 glow = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - blurred * intensity);
    fragColor = vec4(clamp(glow, 0.0, 1.0), base.a);
}
""",
    "bloom": """
uniform float threshold;
uniform float intensity;
uniform float radius;
uniform float u_renderScale;
void main()
{
    vec4 base = texture(u_currentTexture, v_texCoord);
    vec2 stepUv = radius * u_renderScale / u_resolution;
    vec3 sum = vec3(0.0);
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) {
            vec3 s = texture(u_currentTexture, v_texCoord + vec2(x, y) * stepUv).rgb;
            sum += max(s - threshold, 0.0);
        }
    fragColor = vec4(clamp(base.rgb + sum / 49.0 * intensity * 2.0, 0.0, 1.0), base.a);
}
""",
    "light_leak": """
uniform float intensity;
uniform float speed;
uniform float hue;
void main()
{
    vec4 base = texture(u_currentTexture, v_texCoord);
    float t = u_time * speed;
    vec2 centre = vec2(0.15 + 0.3 * sin(t * 0.7), 0.2 + 0.2 * cos(t * 0.5));
    float d = distance(v_texCoord, centre);
    float leak = exp(-d * d * 6.0);
    vec3 colour = 0.5 + 0.5 * cos(6.2831853 * (hue + vec3(0.0, 0.33, 0.67)));
    vec3 lit = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - colour * leak * intensity);
    fragColor = vec4(clamp(lit, 0.0, 1.0), base.a);
}
""",
    "zoom_blur": """
uniform float strength;
uniform float zoom;
void main()
{
    vec2 centre = vec2(0.5);
    vec2 uv = centre + (v_texCoord - centre) / max(zoom, 0.01);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 10; ++i) {
        float scale = 1.0 - strength * 0.15 * float(i) / 9.0;
        sum += texture(u_currentTexture, centre + (uv - centre) * scale);
    }
    fragColor = sum / 10.0;
}
""",
    "shake": """
uniform float amount;
uniform float speed;
void main()
{
    float t = floor(u_time * max(speed, 0.1)) + 1.0;
    vec2 offset = (vec2(hash12(vec2(t, 1.0)), hash12(vec2(t, 2.0))) - 0.5) * amount * 0.08;
    float zoom = 1.0 + amount * 0.08;
    vec2 uv = (v_texCoord - 0.5) / zoom + 0.5 + offset;
    fragColor = texture(u_currentTexture, uv);
}
""",
    "flash": """
uniform float amount;
uniform float rate;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    // `rate` flashes a second, each fading out before the next; at rate 0 the wash holds at `amount`.
    float phase = rate > 0.0 ? fract(u_time * rate) : 0.0;
    float flash = amount * (1.0 - phase) * (1.0 - phase);
    fragColor = vec4(mix(c.rgb, vec3(1.0), clamp(flash, 0.0, 1.0)), c.a);
}
""",
    "strobe": """
uniform float rate;
uniform float amount;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    bool lit = mod(floor(u_time * max(rate, 0.01) * 2.0), 2.0) < 0.5;
    vec3 target = lit ? vec3(1.0) : vec3(0.0);
    fragColor = vec4(mix(c.rgb, target, amount), c.a);
}
""",
}

# Transitions: id -> GLSL body. Each gives the from picture at progress 0 and the to picture at 1.
TRANSITIONS = {
    "dip_colour": """
uniform vec3 color;
void main()
{
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    vec4 c = vec4(color, 1.0);
    fragColor = u_progress < 0.5 ? mix(a, c, u_progress * 2.0) : mix(c, b, u_progress * 2.0 - 1.0);
}
""",
    "wipe": """
uniform float direction;
uniform float softness;
void main()
{
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    // Distance along the wipe, 0 where it starts: 0 left to right, 1 right to left, 2 top down, 3 bottom up.
    float x = direction < 0.5 ? v_texCoord.x : direction < 1.5 ? 1.0 - v_texCoord.x
            : direction < 2.5 ? v_texCoord.y : 1.0 - v_texCoord.y;
    float s = max(softness, 0.0001);
    float m = clamp((u_progress * (1.0 + s) - x) / s, 0.0, 1.0);
    fragColor = mix(a, b, m);
}
""",
    "push": """
uniform float direction;
void main()
{
    vec2 dir = direction < 0.5 ? vec2(1.0, 0.0) : direction < 1.5 ? vec2(-1.0, 0.0)
             : direction < 2.5 ? vec2(0.0, 1.0) : vec2(0.0, -1.0);
    vec2 uvFrom = v_texCoord + dir * u_progress;
    vec2 uvTo = uvFrom - dir;
    bool inFrom = all(greaterThanEqual(uvFrom, vec2(0.0))) && all(lessThanEqual(uvFrom, vec2(1.0)));
    fragColor = inFrom ? texture(u_fromTexture, uvFrom) : texture(u_toTexture, uvTo);
}
""",
    "slide": """
uniform float direction;
void main()
{
    vec2 dir = direction < 0.5 ? vec2(1.0, 0.0) : direction < 1.5 ? vec2(-1.0, 0.0)
             : direction < 2.5 ? vec2(0.0, 1.0) : vec2(0.0, -1.0);
    vec2 uvTo = v_texCoord + dir * (1.0 - u_progress);
    bool inTo = all(greaterThanEqual(uvTo, vec2(0.0))) && all(lessThanEqual(uvTo, vec2(1.0)));
    fragColor = inTo ? texture(u_toTexture, uvTo) : texture(u_fromTexture, v_texCoord);
}
""",
    "zoom_in": """
uniform float strength;
void main()
{
    float p = u_progress;
    vec2 c = vec2(0.5);
    vec4 a = texture(u_fromTexture, c + (v_texCoord - c) / (1.0 + strength * p));
    vec4 b = texture(u_toTexture, c + (v_texCoord - c) / (1.0 + strength * (1.0 - p)));
    float m = smoothstep(0.3, 0.7, p);
    fragColor = mix(a, b, m);
}
""",
    "iris": """
uniform float softness;
void main()
{
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    vec2 d = (v_texCoord - 0.5) * vec2(u_resolution.x / u_resolution.y, 1.0);
    float reach = length(vec2(u_resolution.x / u_resolution.y, 1.0)) * 0.5;
    float r = length(d) / reach;
    float s = max(softness, 0.0001);
    float m = clamp((u_progress * (1.0 + s) - r) / s, 0.0, 1.0);
    fragColor = mix(a, b, m);
}
""",
    "blur_through": """
uniform float radius;
uniform float u_renderScale;
void main()
{
    float p = u_progress;
    float amount = sin(p * 3.14159265) * radius * u_renderScale;
    vec2 stepUv = amount / u_resolution;
    vec4 a = vec4(0.0);
    vec4 b = vec4(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y) {
            vec2 uv = v_texCoord + vec2(x, y) * stepUv;
            a += texture(u_fromTexture, uv);
            b += texture(u_toTexture, uv);
        }
    fragColor = mix(a, b, p) / 25.0;
}
""",
    "ripple": """
uniform float amplitude;
uniform float waves;
void main()
{
    float p = u_progress;
    // Round ripples, `waves` of them from the centre to the top and bottom edges (radius 0.5 in
    // heights of the frame), moving outwards.
    vec2 aspect = vec2(u_resolution.x / u_resolution.y, 1.0);
    vec2 d = (v_texCoord - 0.5) * aspect;
    float r = length(d);
    float wave = sin(r * waves * 12.5663706 - p * 20.0) * amplitude * sin(p * 3.14159265);
    vec2 uv = v_texCoord + (r > 0.0 ? d / r : vec2(0.0)) / aspect * wave;
    fragColor = mix(texture(u_fromTexture, uv), texture(u_toTexture, uv), smoothstep(0.2, 0.8, p));
}
""",
    "spin": """
uniform float turns;
// Where the picture turned by `angle` radians about the centre shows at this pixel.
vec2 turned(vec2 d, float angle, vec2 aspect)
{
    return clamp(vec2(cos(angle) * d.x - sin(angle) * d.y, sin(angle) * d.x + cos(angle) * d.y) / aspect + 0.5,
                 0.0, 1.0);
}
void main()
{
    float p = u_progress;
    // `turns` whole turns over the transition at an even speed: the first picture starts upright and
    // the second ends upright, also for a fraction of a turn.
    float angle = turns * 6.2831853 * p;
    float zoom = 1.0 + sin(p * 3.14159265);
    vec2 aspect = vec2(u_resolution.x / u_resolution.y, 1.0);
    vec2 d = (v_texCoord - 0.5) * aspect / zoom;
    fragColor = mix(texture(u_fromTexture, turned(d, angle, aspect)),
                    texture(u_toTexture, turned(d, angle - turns * 6.2831853, aspect)), smoothstep(0.35, 0.65, p));
}
""",
    "glitch_cut": """
uniform float amount;
void main()
{
    float p = u_progress;
    float strength = amount * sin(p * 3.14159265);
    float row = floor(v_texCoord.y * 24.0);
    float n = hash12(vec2(row, floor(p * 12.0)));
    vec2 uv = vec2(fract(v_texCoord.x + (n - 0.5) * strength * 0.4), v_texCoord.y);
    vec4 a = texture(u_fromTexture, uv);
    vec4 b = texture(u_toTexture, uv);
    // Rows switch to the incoming picture at their own moment.
    vec4 c = p > n * 0.8 + 0.1 ? b : a;
    c.r = mix(c.r, (p > n * 0.8 + 0.1 ? texture(u_toTexture, uv + vec2(0.02 * strength, 0.0))
                                        : texture(u_fromTexture, uv + vec2(0.02 * strength, 0.0))).r, strength);
    fragColor = c;
}
""",
    "pixelate": """
uniform float maxBlock;
uniform float u_renderScale;
void main()
{
    float p = u_progress;
    float block = 1.0 + (max(maxBlock, 1.0) - 1.0) * sin(p * 3.14159265);
    vec2 cells = u_resolution / (block * u_renderScale);
    vec2 uv = block > 1.001 ? (floor(v_texCoord * cells) + 0.5) / cells : v_texCoord;
    fragColor = mix(texture(u_fromTexture, uv), texture(u_toTexture, uv), step(0.5, p));
}
""",
    "film_burn": """
uniform float heat;
void main()
{
    float p = u_progress;
    vec4 a = texture(u_fromTexture, v_texCoord);
    vec4 b = texture(u_toTexture, v_texCoord);
    float burn = sin(p * 3.14159265);
    float spot = hash12(floor(v_texCoord * vec2(8.0, 5.0)) + 3.0) * 0.5
               + 0.5 * (1.0 - distance(v_texCoord, vec2(0.2, 0.8)));
    vec3 fire = vec3(1.0, 0.55, 0.15) * heat;
    vec4 c = mix(a, b, smoothstep(0.4, 0.6, p));
    vec3 lit = vec3(1.0) - (vec3(1.0) - c.rgb) * (vec3(1.0) - fire * burn * spot);
    fragColor = vec4(clamp(lit + burn * burn * heat * 0.3, 0.0, 1.0), c.a);
}
""",
}

# The Gaussian blur's two passes, across and then down: file name -> GLSL body. Pictures carry straight
# alpha, so colours are weighted by their alpha and transparent pixels add no colour to the edges.
BLUR_BODY = """
uniform float u_blurRadius;
uniform float u_renderScale;
void main()
{
    float radius = max(u_blurRadius, 0.0) * u_renderScale;
    if (radius < 0.5) {
        fragColor = texture(u_currentTexture, v_texCoord);
        return;
    }
    // 33 taps over the radius, which holds three standard deviations.
    vec2 step = DIRECTION * radius / 16.0 / u_resolution;
    float spread = 16.0 / 3.0;
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int i = -16; i <= 16; ++i) {
        float w = exp(-float(i * i) / (2.0 * spread * spread));
        vec4 s = texture(u_currentTexture, v_texCoord + step * float(i));
        sum += vec4(s.rgb * s.a, s.a) * w;
        weights += w;
    }
    fragColor = sum.a > 0.0 ? vec4(sum.rgb / sum.a, sum.a / weights) : vec4(0.0);
}
"""

BLUR_PASSES = {
    "blur_across.frag": "#define DIRECTION vec2(1.0, 0.0)\n" + BLUR_BODY,
    "blur_down.frag": "#define DIRECTION vec2(0.0, 1.0)\n" + BLUR_BODY,
}
