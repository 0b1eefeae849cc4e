#version 330 core
in vec2 v_texCoord;
uniform sampler2D u_currentTexture;
uniform vec2 u_resolution;
uniform float u_time;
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
