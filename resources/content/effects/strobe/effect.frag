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

uniform float rate;
uniform float amount;
void main()
{
    vec4 c = texture(u_currentTexture, v_texCoord);
    bool lit = mod(floor(u_time * max(rate, 0.01) * 2.0), 2.0) < 0.5;
    vec3 target = lit ? vec3(1.0) : vec3(0.0);
    fragColor = vec4(mix(c.rgb, target, amount), c.a);
}
