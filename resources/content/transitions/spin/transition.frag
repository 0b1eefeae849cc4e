#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_fromTexture;
uniform sampler2D u_toTexture;
uniform vec2 u_resolution;
uniform float u_progress;
out vec4 fragColor;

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
